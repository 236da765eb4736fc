// The one trimming rule for text that staff type into a box.
//
// Rule: the blanks a Japanese keyboard types, the half-width space (U+0020)
// and the full-width space (U+3000), are removed from both ends; blanks
// inside the text stay as typed ("　高橋　健一 " is "高橋　健一"). Nothing
// else is removed: a tab, a line break or any other character at either end
// is part of the text.
#pragma once

#include <QString>

namespace Module1 {

// The text without the leading and trailing half-width and full-width
// spaces.
QString Trim(const QString& text);

} // namespace Module1

namespace Module1 {

// Whether staff typed a control character or a line or paragraph separator
// (platform/textchars: C0, DEL, C1, U+2028, U+2029) into a text: no
// keyboard types one on purpose, and it would reach prints and workbooks as
// it is. A box of several lines (multiLine true) keeps its line breaks
// ("\n", as such a box gives them); a tab is refused there too.
bool HasControlCharacter(const QString& text, bool multiLine = false);

// What a box refuses such a text with, the box named by its caption.
QString ControlCharacterMessage(const QString& box);

} // namespace Module1
