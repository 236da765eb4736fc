#include "shared/Amounts.h"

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

} // namespace amounts
