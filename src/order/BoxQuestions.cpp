/*
 * Answers the order flows' questions with message boxes over one parent window, and shows a busy
 * cursor on request.
 */
#include "order/BoxQuestions.h"

#include "platform/msgbox.h"
#include "platform/ui.h"

bool BoxQuestions::answer(const QString& text, msgbox::Style style, const QString& title)
{
    const int answer = msgbox::show(text, style, title, m_parent);
    // Yes and Ok both count as assent; any other button counts as refusal.
    return answer == msgbox::Yes || answer == msgbox::Ok;
}

std::shared_ptr<void> BoxQuestions::busy()
{
    return std::make_shared<ui::BusyCursor>();
}

void BoxQuestions::notify(const QString& text, msgbox::Style style, const QString& title, const QString& key)
{
    // Any box posted under the same key is withdrawn before the new one is posted.
    msgbox::withdraw({key});
    msgbox::post({key}, text, style, title, m_parent);
}

void BoxQuestions::withdraw(const QString& key)
{
    msgbox::withdraw({key});
}
