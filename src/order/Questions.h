// What the order screen's flows say to staff and ask them, in the words the
// flow gives: each notice or question is its text, the kind of box and the
// title. The screen shows it in its message boxes and gives the answer; a
// test answers from a script. A flow never shows a box itself.
#pragma once

#include "platform/msgstyle.h"

#include <QString>
#include <memory>

namespace order {

class Questions {
public:
    virtual ~Questions() = default;
    // Shows text in a box of style under title (an empty title is the
    // program's); true when staff answer はい, or OK of a box that offers
    // nothing else.
    virtual bool answer(const QString& text, msgbox::Style style, const QString& title) = 0;
    // While the object given lives, staff see that the screen is busy.
    virtual std::shared_ptr<void> busy() { return nullptr; }

    // A notice staff read and close.
    void tell(const QString& text, msgbox::Style style, const QString& title) { (void)answer(text, style, title); }
    // A notice that holds nothing up and does not take the keyboard: staff
    // read it when they look; a notice of the same key replaces it, and
    // withdrawn by key it goes. A test records it as a notice told.
    virtual void notify(const QString& text, msgbox::Style style, const QString& title, const QString& key)
    {
        (void)key;
        tell(text, style, title);
    }
    virtual void withdraw(const QString& key) { (void)key; }
    // A yes/no question: true when staff answer はい.
    bool ask(const QString& text, const QString& title) { return answer(text, msgbox::Style::YesNoQuestion, title); }
    bool ask(const QString& text, msgbox::Style style, const QString& title) { return answer(text, style, title); }
};

// Whether a box of this kind asks staff something.
inline bool asks(msgbox::Style style)
{
    return style == msgbox::Style::YesNo || style == msgbox::Style::YesNoQuestion || style == msgbox::Style::OkCancel
           || style == msgbox::Style::YesNoCancelQuestion;
}

} // namespace order
