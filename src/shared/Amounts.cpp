#include "shared/Amounts.h"

namespace amounts {

namespace {

QString groupedDigits(quint64 magnitude)
{
    QString digits = QString::number(magnitude);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

} // namespace

QString Grouped(qint64 value)
{
    const QString digits = groupedDigits(magnitude(value));
    return value < 0 ? u'-' + digits : digits;
}

QString Yen(qint64 value)
{
    const QString yen = u'¥' + groupedDigits(magnitude(value));
    return value < 0 ? u'-' + yen : yen;
}

} // namespace amounts
