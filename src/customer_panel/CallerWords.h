// The words the screens show for a call that gives no number: the one-letter
// codes of the caller-ID line for a withheld, refused or public-phone call.
#pragma once

#include <QString>

namespace customerpanel {

// "非通知", "通知拒否" or "公衆電話" for "O", "P" or "C" (upper case only);
// the empty text for anything else.
QString codeWord(const QString& code);
// Whether text is one of those words.
bool isCodeWord(const QString& text);

} // namespace customerpanel
