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

// Consumption tax included in a tax-inclusive total, the one formula for it
// (order totals, receipts and the settings screen's sample):
// floor(total / (rate + 100) * rate), computed exactly in decimal arithmetic.
// Both texts are read as exact decimals (numbers::DecimalUnits: commas
// allowed, an empty rate is 0); a total below 1 gives 0.
qint64 IncludedTax(const QString& totalText, const QString& rateText);

} // namespace amounts
