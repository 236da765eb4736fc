// Dates and times as the program writes and reads them, whatever the
// machine's locale: the weekday names from one fixed table (日 月 火 水 木
// 金 土), the long date "yyyy年M月d日", and stored dates and times read by a
// plain scan of their characters.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace dates {

// The one-character weekday name of a date ("月"); "" for an invalid date.
QString WeekdayChar(const QDate& d);
// The full weekday name of a date ("月曜日"); "" for an invalid date.
QString WeekdayName(const QDate& d);
// The weekday names by Qt's day of the week, 1 (Monday) to 7 (Sunday).
QString WeekdayChar(int dayOfWeek);
QString WeekdayName(int dayOfWeek);

// "yyyy年M月d日".
QString LongDate(const QDate& d);
// "yyyy年M月d日(月曜日)".
QString LongDateWithWeekday(const QDate& d);

// A stored date "yyyy/MM/dd" (month and day of one or two digits, blanks
// around it ignored), or the ISO form "yyyy-MM-dd" with anything after it
// ignored (a time of day); nothing for any other text or a day that does
// not exist.
std::optional<QDate> ParseDate(QStringView text);
// A stored time "H:mm:ss" or "HH:mm:ss" (blanks around it ignored);
// nothing for any other text or a time that does not exist.
std::optional<QTime> ParseTime(QStringView text);

// "yyyy/MM/dd".
QString DateText(const QDate& d);
// "H:mm:ss".
QString TimeText(const QTime& t);

} // namespace dates
