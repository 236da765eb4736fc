// One customer's rows of the order log (USE of USE.dat) as the usage history
// lists them, with the customer's point totals. Read only; the customer
// number is a bound parameter.
#pragma once

#include "customer_panel/Points.h"

#include <QString>
#include <QVector>

namespace customers {

// One order-log row: each figure as its cell shows it (the text) and the
// number it reads as.
struct UsageEntry {
    QString day;  // USEDAY, "yyyy/MM/dd"
    QString time; // USETI
    QString slipText, guestsText, amountText, earnedText, usedText, visitText;
    double slip = 0, guests = 0, amount = 0, earned = 0, used = 0, visit = 0;
    QString order; // USEORD, the order's text
    bool deleted = false; // status 1: a deleted (or returned) order
};

struct UsageHistory {
    QVector<UsageEntry> rows; // newest day first
    QString name;             // the customer's name on the last row read
    points::PointTotals totals; // deleted orders count for neither points nor visits
};

// The rows of customerNo in USE.dat at useFile, newest day first, and the
// customer's point totals, read in one pass. Throws db::Error when the file
// cannot be read.
UsageHistory ReadUsageHistory(const QString& useFile, qint64 customerNo);

} // namespace customers
