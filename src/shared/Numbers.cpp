#include "shared/Numbers.h"

#include "platform/db.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace numbers {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The full-width forms of the characters of a number (digits, comma,
// decimal point, signs, the ideographic space) as their ASCII ones:
// "１，２００" reads as "1,200".
QString asciiForm(const QString& text)
{
    const auto wide = [](char16_t u) {
        return (u >= u'０' && u <= u'９') || u == u'，' || u == u'．' || u == u'＋' || u == u'－' || u == u'\u3000';
    };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return wide(c.unicode()); }))
        return text; // shared, not copied
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == u'\u3000')
            c = u' ';
        else if (wide(u))
            c = QChar(char16_t(u - 0xFEE0));
    }
    return out;
}

// A number found in a text by the number syntax: the sign, the whole part as
// written (digits and commas) and the digits after the decimal point.
struct Scanned {
    bool negative = false;
    QStringView whole;
    QStringView fraction;
    bool point = false;
    qsizetype end = 0; // position after the number
    bool hasDigits() const { return !whole.isEmpty() || !fraction.isEmpty(); }
};

// Scans the number that starts at the beginning of text. With leading
// blanks, blanks and tabs may precede and follow the sign (the leading-number
// rule); without, the sign comes first and the digits right after it.
Scanned scan(QStringView text, bool leadingBlanks)
{
    Scanned s;
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (leadingBlanks)
        while (i < n && isBlank(text[i]))
            ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        s.negative = text[i] == u'-';
        ++i;
        if (leadingBlanks)
            while (i < n && isBlank(text[i]))
                ++i;
    }
    const qsizetype wholeFrom = i;
    if (i < n && isDigit(text[i])) {
        ++i;
        while (i < n && (isDigit(text[i]) || text[i] == u','))
            ++i;
    }
    s.whole = text.sliced(wholeFrom, i - wholeFrom);
    if (i < n && text[i] == u'.') {
        s.point = true;
        const qsizetype from = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        s.fraction = text.sliced(from, i - from);
    }
    s.end = i;
    return s;
}

// The whole part's digits: the commas taken out and the leading zeros
// dropped ("0" keeps nothing).
std::string significantDigits(QStringView whole)
{
    std::string digits;
    digits.reserve(size_t(whole.size()));
    for (QChar c : whole)
        if (c != u',' && (!digits.empty() || c != u'0'))
            digits.push_back(char(c.unicode()));
    return digits;
}

// Commas, if any, group the digits by threes: "1,200", not "12,00" or "1,,2".
bool groupedByThrees(QStringView whole)
{
    if (!whole.contains(u','))
        return true;
    qsizetype group = 0;
    bool first = true;
    for (QChar c : whole) {
        if (c == u',') {
            if (first ? (group < 1 || group > 3) : group != 3)
                return false;
            first = false;
            group = 0;
        } else {
            ++group;
        }
    }
    return group == 3;
}

// The scanned number as a double; a number beyond a double is the largest
// double of its sign, and overflow is set.
double toDouble(const Scanned& s, bool* overflow = nullptr)
{
    std::string text = significantDigits(s.whole);
    if (text.empty())
        text.push_back('0');
    if (!s.fraction.isEmpty()) {
        text.push_back('.');
        for (QChar c : s.fraction)
            text.push_back(char(c.unicode()));
    }
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // A whole part beyond a double stops at the largest double; a
        // fraction too small for one is 0.
        const bool tooLarge = text[0] != '0';
        v = tooLarge ? std::numeric_limits<double>::max() : 0.0;
        if (overflow && tooLarge)
            *overflow = true;
    }
    return s.negative ? -v : v;
}

enum class Range { Fits, TooLarge };

// The scanned number made whole, a half going to the even neighbour, exact
// in its digits. Returns TooLarge when it is beyond qint64.
Range toWhole(const Scanned& s, qint64& out)
{
    const std::string digits = significantDigits(s.whole);
    if (digits.size() > 19)
        return Range::TooLarge;
    __int128 v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    // The fraction decides the rounding: above a half up, a half to even.
    if (!s.fraction.isEmpty()) {
        const int first = s.fraction[0].unicode() - u'0';
        bool restZero = true;
        for (qsizetype i = 1; i < s.fraction.size(); ++i)
            if (s.fraction[i] != u'0')
                restZero = false;
        if (first > 5 || (first == 5 && !restZero) || (first == 5 && restZero && v % 2 != 0))
            ++v;
    }
    if (s.negative)
        v = -v;
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return Range::TooLarge;
    out = qint64(v);
    return Range::Fits;
}

// A whole text (blanks around it ignored) scanned strictly; nothing when it
// is not one number.
std::optional<Scanned> scanWhole(const QString& ascii, QStringView& trimmed)
{
    trimmed = QStringView(ascii).trimmed();
    const Scanned s = scan(trimmed, false);
    if (s.end != trimmed.size() || !s.hasDigits() || !groupedByThrees(s.whole))
        return std::nullopt;
    return s;
}

// Typed by staff: no sign, digits before any point and after it.
std::optional<Scanned> scanTyped(const QString& ascii)
{
    QStringView trimmed;
    const auto s = scanWhole(ascii, trimmed);
    if (!s || trimmed.front() == u'+' || trimmed.front() == u'-' || s->whole.isEmpty()
        || (s->point && s->fraction.isEmpty()))
        return std::nullopt;
    return s;
}

} // namespace

// ---------------------------------------------------------------- lenient

std::optional<double> LeadingNumber(const QString& text)
{
    const QString ascii = asciiForm(text);
    const Scanned s = scan(ascii, true);
    if (!s.hasDigits())
        return std::nullopt;
    return toDouble(s);
}

double Val(const QString& text)
{
    return LeadingNumber(text).value_or(0.0);
}

qint64 ValWhole(const QString& text)
{
    const QString ascii = asciiForm(text);
    const Scanned s = scan(ascii, true);
    if (!s.hasDigits())
        return 0;
    qint64 v = 0;
    if (toWhole(s, v) == Range::TooLarge)
        return s.negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return v;
}

int ValInt(const QString& text)
{
    return int(std::clamp<qint64>(ValWhole(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------- exact decimal

qint64 DecimalUnits(const QString& text)
{
    const QString ascii = asciiForm(text);
    const Scanned s = scan(ascii, true);
    if (!s.hasDigits())
        return 0;
    const std::string digits = significantDigits(s.whole);
    qint64 whole = 0;
    if (digits.size() > 9) {
        whole = kDecimalMaxWhole;
    } else {
        for (char c : digits)
            whole = whole * 10 + (c - '0');
    }
    qint64 fraction = 0;
    for (qsizetype i = 0; i < 9; ++i)
        fraction = fraction * 10 + (i < s.fraction.size() ? s.fraction[i].unicode() - u'0' : 0);
    const qint64 units = whole * kDecimalScale + fraction;
    return s.negative ? -units : units;
}

QString DecimalText(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString s = QString::number(magnitude / quint64(kDecimalScale));
    if (const quint64 frac = magnitude % quint64(kDecimalScale); frac != 0) {
        QString f = QString::number(frac).rightJustified(9, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

qint64 DivideHalfEven(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    // now n = q*d + r with 0 <= r < d
    const __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        ++q;
    return qint64(q);
}

// ---------------------------------------------------------------- strict

double StrictNumber(const QString& text)
{
    const QString ascii = asciiForm(text);
    QStringView trimmed;
    const auto s = scanWhole(ascii, trimmed);
    if (!s)
        throw db::Error("Type mismatch: " + text);
    bool overflow = false;
    const double v = toDouble(*s, &overflow);
    if (overflow)
        throw db::Error("Overflow: " + text);
    return v;
}

qint64 StrictWhole(const QString& text, qint64 min, qint64 max)
{
    const QString ascii = asciiForm(text);
    QStringView trimmed;
    const auto s = scanWhole(ascii, trimmed);
    if (!s)
        throw db::Error("Type mismatch: " + text);
    qint64 v = 0;
    if (toWhole(*s, v) == Range::TooLarge || v < min || v > max)
        throw db::Error("Overflow: " + text);
    return v;
}

int StrictInt(const QString& text)
{
    return int(StrictWhole(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------- typed

std::optional<qint64> TypedWhole(const QString& text, qint64 min, qint64 max)
{
    const QString ascii = asciiForm(text);
    const auto s = scanTyped(ascii);
    qint64 v = 0;
    if (!s || s->point || toWhole(*s, v) == Range::TooLarge || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<double> TypedDecimal(const QString& text, double min, double max)
{
    const QString ascii = asciiForm(text);
    const auto s = scanTyped(ascii);
    if (!s)
        return std::nullopt;
    bool overflow = false;
    const double v = toDouble(*s, &overflow);
    if (overflow || v < min || v > max)
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- rounding

qint64 RoundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    if (r >= kTwoTo63)
        return std::numeric_limits<qint64>::max();
    if (r < -kTwoTo63)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

QString NumberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'f', 10);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s;
}

} // namespace numbers
