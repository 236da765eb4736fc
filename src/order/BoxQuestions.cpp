#include "order/BoxQuestions.h"

#include "platform/msgbox.h"

void BoxQuestions::tell(const QString& text, msgbox::Style style, const QString& title)
{
    msgbox::show(text, style, title, m_parent);
}

bool BoxQuestions::ask(const QString& text, const QString& title)
{
    return msgbox::show(text, msgbox::Style::YesNoQuestion, title, m_parent) == msgbox::Yes;
}
