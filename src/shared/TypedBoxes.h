// The check a screen makes before it stores what staff typed: no box may
// hold a control character or a line separator (Module1::HasControlCharacter).
// The first box that does is named in the one message for it
// (Module1::ControlCharacterMessage) and gets the focus, and the screen
// stores nothing; every box keeps its text for the correction.
#pragma once

#include <QString>
#include <QVector>

class QWidget;

namespace typedboxes {

// A box as the check reads it.
struct TypedBox {
    QWidget* box;          // focused when refused
    QString text;          // what the box holds
    QString caption;       // the box as the message names it
    bool multiLine = false; // a box of several lines keeps its line breaks
    // A cell of a grid (box a FlexGrid): the cell made current.
    int row = -1, col = -1;
};

// Whether no box holds a control character; else the first that does is
// told over form (入力エラー) and focused, and false.
bool Accepted(QWidget* form, const QVector<TypedBox>& boxes);

} // namespace typedboxes
