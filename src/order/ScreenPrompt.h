// The order screen's side of its flows' questions: message boxes owned by the
// screen, and the busy cursor.
#pragma once

#include "order/StaffPrompt.h"

class QWidget;

namespace order {

class ScreenPrompt final : public StaffPrompt {
public:
    explicit ScreenPrompt(QWidget* owner) : m_owner(owner) {}
    bool ask(const QString& text, msgbox::Style style, const QString& title) override;
    std::shared_ptr<void> busy() override;

private:
    QWidget* m_owner;
};

} // namespace order
