// The weekday names the program writes, from one fixed table (日 月 火 水 木
// 金 土), whatever the machine's locale.
#pragma once

#include <QString>

namespace weekdays {

// The one-character name by Qt's day of the week, 1 (Monday) to 7
// (Sunday): "月"; "" for any other number.
QString Char(int dayOfWeek);
// The full name: "月曜日"; "" for any other number.
QString Name(int dayOfWeek);

} // namespace weekdays
