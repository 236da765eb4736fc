// Time-card arithmetic shared by the time clock and the month view: how a
// stored stamp is shown, and the work hours of one day.
#pragma once

#include <QString>
#include <optional>

namespace worktime {

// The business-day hour: the shop's opening hour setting, 9 when there is none.
int BusinessDayHour(std::optional<int> openHourSetting);

// A stored stamp as the screens show it: hours ":" minutes (a stored 9:05:30
// shows 9:05). The empty text stays empty; a text without ":" throws
// std::invalid_argument.
QString HourMinute(const QString& stored);

// Work hours of one day from its four shown times (hours ":" minutes, or
// empty), in half-hour steps, with openHour the business-day hour B:
// - the stamps count in their order (clock-in, break start, break end,
//   clock-out); a stamp counts 24 hours later, on the night after the shop's
//   day, when it is earlier on the clock than the stamp before it and its
//   hour is before B (17:00 to 2:10 is 9 hours; 8:30 to 17:00 with B 11 is
//   8; 18:00 to 17:00 with B 9 is below zero);
// - clock-in and break start round up (minute 0: +0, 1-29: +0.5, 30-59: +1),
//   break end and clock-out round down (30-59: +0.5, else +0);
// - the break counts only when both its times are there; a lone break time
//   is ignored.
// No value unless both clock-in and clock-out are there. Throws
// std::invalid_argument for a time that is not two whole numbers.
std::optional<double> WorkHours(const QString& clockIn, const QString& breakStart, const QString& breakEnd,
                                const QString& clockOut, int openHour);

// Hours as the month view writes them: "8", "7.5"; "0" for zero or less.
QString HoursText(double hours);

} // namespace worktime
