// Writing a text typed on the screen keyboard into the boxes it is meant for
// (see keyboard::DestinationOf): the receiving form calls it on itself with
// what the keyboard's textTyped hands it.
#pragma once

#include <QString>

class QWidget;

namespace keyboard {

// Writes a typed text into the boxes of form that code names, by their
// object names: "1" Text20, "2" Text22, "3" Text23 (the order screen's
// search keys, focus then on Command19); "5" Text17 and Text16, "6" Text15,
// "7" Text33, "8" Text6 (the referrer), "10" Text21, "11" Text11, "12" Text12 (added to a
// memo after one space), "13" Text34, "14" Text16 (customer registration);
// "9" Text2 (building picker, focus then on "Command2(1)"). When form is
// visible the focus moves to the control where the operator goes on.
// Returns false, writing nothing, for a code that names no box or a form
// that lacks the box.
bool WriteTypedText(QWidget* form, int code, const QString& text);

} // namespace keyboard
