/*
 * The weekday character comes from a Monday-first table, and the full name is that character plus
 * 曜日. A day outside 1 to 7 gives empty strings.
 */
#include "platform/weekdays.h"

namespace weekdays {

namespace {

// Monday first, as QDate::dayOfWeek counts.
const char16_t kWeekdays[7] = {u'月', u'火', u'水', u'木', u'金', u'土', u'日'};

} // namespace

QString Char(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString(QChar(kWeekdays[dayOfWeek - 1]));
}

QString Name(int dayOfWeek)
{
    const QString c = Char(dayOfWeek);
    return c.isEmpty() ? c : c + QStringLiteral("曜日");
}

} // namespace weekdays
