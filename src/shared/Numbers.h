// Reading numbers from text: the one place where a text becomes a number.
//
// Three ways to read, all on one syntax (the number syntax below):
//   - leniently, as the screens always have: the leading number of a text,
//     0 when there is none (Val, ValWhole, DecimalUnits);
//   - strictly, for a value that must be a number: the whole text, or an
//     error (StrictNumber, StrictWhole);
//   - as staff type a setting or a price on the administration screens: the
//     whole text, nothing for anything else (TypedWhole, TypedDecimal).
//
// The number syntax: an optional sign, digits with optional grouping commas,
// an optional decimal point and digits. Full-width digits, commas, points,
// signs and blanks read as their ASCII forms ("１，２００" is 1,200, as staff
// type it with the input method on); exponents, currency signs and other
// digits are no number.
// No reader wraps on overflow: the lenient ones clamp, the strict ones refuse.
#pragma once

#include <QString>
#include <limits>
#include <optional>

namespace numbers {

// ---- lenient: the leading number of a text

// The leading number of a text: blanks and tabs, a sign, blanks and tabs,
// digits (the first a digit, then digits and commas, the commas ignored),
// a decimal point and digits. Whatever follows is ignored ("12ab" is 12,
// "10:00:00" is 10); 0 when the text does not begin with a number. A number
// beyond the range of a double reads as the largest double of its sign.
double Val(const QString& text);

// The same, nothing when the text does not begin with a number ("10kg" is
// 10, "-3" is -3, "kg" and "" are nothing).
std::optional<double> LeadingNumber(const QString& text);

// The leading number made whole, a half going to the even neighbour
// ("2.5" is 2, "3.5" is 4); beyond the range of qint64 it stops at the
// largest of its sign.
qint64 ValWhole(const QString& text);
// The same for a value that must fit an int (a code, a count, a switch).
int ValInt(const QString& text);

// ---- exact decimal: points and tax

// Exact decimal numbers are held as whole numbers of units of 10^-9, so a
// rate such as 0.07 is exact and a half is really a half.
constexpr qint64 kDecimalScale = 1000000000;
// The largest whole part a decimal text can hold: nine digits.
constexpr qint64 kDecimalMaxWhole = 999999999;

// The leading number of a text (as Val reads it) as exact units of 10^-9.
// Digits beyond the ninth decimal place are dropped; a whole part beyond
// kDecimalMaxWhole stops at it (leading zeros do not count: "0000000005"
// is 5).
qint64 DecimalUnits(const QString& text);
// Units of 10^-9 as text: whole values without a fraction, fractions
// without trailing zeros ("1200.5", "-0.25", "0").
QString DecimalText(qint64 units);
// n / d rounded to the nearest whole number, a half to the even neighbour.
// d must not be 0.
qint64 DivideHalfEven(__int128 n, __int128 d);

// An exact decimal value (a tax or point rate) as units of 10^-9.
struct Decimal {
    qint64 units = 0;

    // The leading number of a text, as DecimalUnits reads it.
    static Decimal fromText(const QString& text) { return {DecimalUnits(text)}; }
    // As DecimalText writes it ("8", "0.05").
    QString text() const { return DecimalText(units); }
    bool operator==(const Decimal&) const = default;
};

// ---- strict: the whole text must be a number

// The number a whole text holds (blanks around it ignored, the number
// syntax above); throws db::Error "Type mismatch: <text>" when it is empty
// or not a number, and "Overflow: <text>" when it is beyond a double.
double StrictNumber(const QString& text);
// The same made whole, a half going to the even neighbour; throws
// db::Error "Overflow: <text>" when the whole number is outside min..max.
qint64 StrictWhole(const QString& text, qint64 min = std::numeric_limits<qint64>::min(),
                   qint64 max = std::numeric_limits<qint64>::max());
// The same for a value that must fit an int.
int StrictInt(const QString& text);

// ---- typed by staff on the administration screens

// A whole number written as digits, plain or grouped by threes with commas
// ("1200", "1,200"; not "12,00"), blanks around it ignored, from min to max;
// nothing for any other text (a sign, a fraction, an exponent).
std::optional<qint64> TypedWhole(const QString& text, qint64 min, qint64 max);
// The same with an optional fraction ("0.07"), from min to max.
std::optional<double> TypedDecimal(const QString& text, double min, double max);

// ---- rounding and writing back

// Rounds half to even; a value beyond qint64 stops at the largest of its
// sign, NaN is 0.
qint64 RoundHalfEven(double v);
// A number written back as text: whole values without a fraction,
// fractions without trailing zeros.
QString NumberText(double v);

} // namespace numbers
