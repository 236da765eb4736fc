// Amounts of money and counts as the program writes them, whatever the
// machine's locale: digits grouped by threes with commas ("#,##0"), and yen
// with the yen sign ("¥#,##0") as the prints show them.
#pragma once

#include <QString>

namespace amounts {

// "#,##0": "1,234,567", "0", "-1,200".
QString Grouped(qint64 value);
// "¥#,##0": "¥1,580", "¥0"; a negative amount "-¥1,580".
QString Yen(qint64 value);

} // namespace amounts
