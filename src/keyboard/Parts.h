// Input-method reconversion: asking the active input method to convert the
// selected text of a text box again (kana into kanji, say). The keyboard's
// text box is the only caller. No input method on this system takes such a
// request, so every way of asking reports that it is not offered and the
// request leaves the text box as it is.
#pragma once

#include <QString>

class QWidget;

namespace Parts {

// The ways an input method can take a reconversion request, in the order
// they are tried: the registered-message protocol, a reconversion string
// handed to the input context, the input method's own library.
enum class ReconversionWay { MessageProtocol = 2, ReconversionString = 1, InputMethodLibrary = 3 };

// Whether the active input method offers that way. None does.
bool InputMethodOffers(ReconversionWay way);

// Asks the active input method to reconvert the text selected in target.
// Returns whether an input method took the request: false, since none
// offers reconversion. The target's text is never changed here.
bool ImeReconvert(QWidget* target);

// The two forms of a reconversion record: byte counts and text of the
// Japanese ANSI code page, or UTF-16 characters.
enum class RecordForm { Ansi, Wide };

// The reconversion record for a selected text, as handed to an input
// method: a header of eight little-endian 32-bit fields (size of the header
// 32, version 0, string length, string offset 32, composition length and
// offset 0, target length and offset 0, the whole selection being both the
// composition and the target), then at byte 32 the selection followed by a
// NUL. Lengths count ANSI bytes or UTF-16 characters by form; the string
// length includes the NUL. The block is 32 + 2 x (characters + 1) + 1
// bytes in either form, zero-filled after the string.
QByteArray ReconversionRecord(const QString& selection, RecordForm form);

// The length of text in bytes of the Japanese ANSI code page (CP932), where
// a full-width character takes two bytes; 0 for an empty text.
int AnsiByteLength(const QString& text);

} // namespace Parts
