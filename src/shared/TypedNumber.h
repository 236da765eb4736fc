// Numbers typed by staff into the administration screens: digits with
// optional grouping commas ("1,200"), surrounding blanks ignored. Exponents,
// signs and anything else are refused, so a typed value is stored exactly as
// it reads.
#pragma once

#include <QString>
#include <optional>

namespace typednumber {

// A whole number from min to max; nothing for any other text.
std::optional<qint64> Whole(const QString& text, qint64 min, qint64 max);
// A decimal number (digits, one decimal point) from min to max; nothing for
// any other text.
std::optional<double> Decimal(const QString& text, double min, double max);

} // namespace typednumber
