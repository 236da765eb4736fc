/*
 * Checks the boxes in the given order and stops at the first one holding a control character,
 * showing its message and focusing it.
 */
#include "shared/TypedBoxes.h"

#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include "shared/Trim.h"

namespace typedboxes {

bool Accepted(QWidget* form, const QVector<TypedBox>& boxes)
{
    for (const TypedBox& b : boxes) {
        if (!Module1::HasControlCharacter(b.text, b.multiLine))
            continue;
        msgbox::show(Module1::ControlCharacterMessage(b.caption), msgbox::Style::Exclamation, msgbox::kInputError,
                     form);
        // The grid cell is made current before the focus moves, so the cell the message names is
        // the one shown.
        if (auto* grid = qobject_cast<FlexGrid*>(b.box); grid && b.row >= 0)
            grid->setCurrentCell(b.row, b.col);
        b.box->setFocus();
        return false;
    }
    return true;
}

} // namespace typedboxes
