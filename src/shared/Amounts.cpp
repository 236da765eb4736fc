#include "shared/Amounts.h"

#include "shared/Numbers.h"

#include <iterator>

namespace amounts {

namespace {

// The digits with a comma before each group of three, prefix first; made
// in place, from the last digit back (lists show thousands of amounts).
QString groupedDigits(quint64 magnitude, QStringView prefix = {})
{
    char16_t buffer[40];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* p = end;
    int inGroup = 0;
    do {
        if (inGroup == 3) {
            *--p = u',';
            inGroup = 0;
        }
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++inGroup;
    } while (magnitude != 0);
    for (qsizetype i = prefix.size(); i-- > 0;)
        *--p = prefix[i].unicode();
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

} // namespace

QString Grouped(qint64 value)
{
    return groupedDigits(magnitude(value), value < 0 ? u"-" : u"");
}

QString Yen(qint64 value)
{
    return groupedDigits(magnitude(value), value < 0 ? u"-¥" : u"¥");
}

namespace {

__int128 floorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

qint64 IncludedTax(const QString& totalText, const QString& rateText)
{
    // Both in exact units of 10^-9: total = T / 10^9, rate = R / 10^9.
    const __int128 total = numbers::DecimalUnits(totalText);
    const __int128 rate = numbers::DecimalUnits(rateText);
    if (total < numbers::kDecimalScale) // total < 1
        return 0;
    // total * rate / (100 + rate) = T * R / (10^9 * (100 * 10^9 + R))
    const __int128 denominator = __int128(numbers::kDecimalScale) * (100 * __int128(numbers::kDecimalScale) + rate);
    if (denominator <= 0)
        return 0;
    return qint64(floorDiv(total * rate, denominator));
}

} // namespace amounts
