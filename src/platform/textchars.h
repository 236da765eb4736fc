// Characters that carry no text of their own: the control characters
// (C0 U+0000 to U+001F, DEL U+007F, C1 U+0080 to U+009F) and the Unicode
// line and paragraph separators (U+2028, U+2029). No keyboard types one on
// purpose; pasted or sent by a scanner they print as nothing, break a line
// where none is meant, and most of them may not stand in an XML file.
#pragma once

#include <QString>

namespace textchars {

// Whether c is a control character or a line or paragraph separator.
bool isControl(QChar c);

// The text as a file of XML may hold it: a line break ("\r\n", "\r", a line
// or paragraph separator, NEL) becomes "\n", a tab a blank, every other
// control character and the noncharacters U+FFFE and U+FFFF go; all else is
// kept as it is.
QString forXml(const QString& text);

} // namespace textchars
