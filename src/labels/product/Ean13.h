// EAN-13 (JAN) codes: the check digit, and the bars drawn with zint.
#pragma once

#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace ean13 {

// The check digit of the first 12 digits of a code: the digits are
// weighted 1, 3, 1, 3, … from the left, and the check digit brings the sum
// up to a multiple of 10. Nothing when the text is not 12 or 13 digits.
std::optional<int> CheckDigit(const QString& digits);

// True for 13 digits whose last is the check digit of the first 12.
bool IsValid(const QString& code);

// Draws the bars of a valid code filling `area` (device units), left guard
// at the left edge, without digits below; every bar edge falls on a whole
// module (a 95th of the area's width), so on whole device units when the
// area's left edge and its module are. Throws std::runtime_error when zint
// refuses the code.
void DrawBars(QPainter& painter, const QString& code, const QRectF& area);

} // namespace ean13
