// How the order screen's flows speak to staff: each question and notice is
// its text, the kind of box and the title; the screen shows it and gives the
// answer. Tests answer from a script instead.
#pragma once

#include "platform/msgstyle.h"

#include <QString>
#include <memory>

namespace order {

class StaffPrompt {
public:
    virtual ~StaffPrompt() = default;
    // Shows text in a box of style under title; true when staff answer Yes
    // (or Ok of a box with no other answer).
    virtual bool ask(const QString& text, msgbox::Style style, const QString& title) = 0;
    // While the object given lives, staff see that the screen is busy.
    virtual std::shared_ptr<void> busy() { return nullptr; }
};

} // namespace order
