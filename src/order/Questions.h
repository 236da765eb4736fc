// What the order screen's flows say to staff and ask them, in the words the
// flow gives: the screen shows them in its message boxes, a test answers
// them. A flow never shows a box itself.
#pragma once

#include "platform/msgstyle.h"

#include <QString>

namespace order {

class Questions {
public:
    virtual ~Questions() = default;
    // A notice staff read and close; an empty title is the program's.
    virtual void tell(const QString& text, msgbox::Style style, const QString& title) = 0;
    // A yes/no question: true when staff answer はい.
    virtual bool ask(const QString& text, const QString& title) = 0;
};

} // namespace order
