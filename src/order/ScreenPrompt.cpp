/*
 * Shows the flows' questions as message boxes owned by the screen, and shows a busy cursor while
 * work runs.
 */
#include "order/ScreenPrompt.h"

#include "platform/msgbox.h"
#include "platform/ui.h"

namespace order {

bool ScreenPrompt::ask(const QString& text, msgbox::Style style, const QString& title)
{
    const int answer = msgbox::show(text, style, title, m_owner);
    // A Yes or OK answer counts as agreement; any other button gives false.
    return answer == msgbox::Yes || answer == msgbox::Ok;
}

std::shared_ptr<void> ScreenPrompt::busy()
{
    // The cursor stays busy while the returned object lives.
    return std::make_shared<ui::BusyCursor>();
}

} // namespace order
