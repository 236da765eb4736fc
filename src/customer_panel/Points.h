// Points: what an order earns at the shop's rate, how points are rounded and
// shared, and a customer's balance from the order log. Exact decimal
// throughout (numbers::DecimalUnits), never a double.
#pragma once

#include "platform/db.h"
#include "shared/Numbers.h"

#include <QString>
#include <QStringList>

namespace points {

// Points are held as exact units of 10^-9 (see numbers::DecimalUnits).
constexpr qint64 kScale = numbers::kDecimalScale;

// A scaled number made whole, a half going to the even neighbour.
qint64 RoundScaled(qint64 scaled);
// The points an amount earns at a rate (points per yen), rounded to the
// nearest whole number, a half to the even neighbour.
qint64 EarnedPoints(qint64 amount, numbers::Decimal rate);
// The number in a points text divided by parts, rounded the same way: the
// even share of each of parts recipients.
qint64 EvenShare(const QString& pointsText, int parts);
// What is left of toShare (a points text) once rows (points texts, a text
// that is no number counting 0) are shared out, in units of 10^-9, as the
// sharing form shows it: the rows are added in turn and the running sum made
// whole, a half to the even neighbour, at every step.
qint64 ShareDifference(const QString& toShare, const QStringList& rows);

// A customer's points from the order log.
struct PointTotals {
    bool found = false; // false when no counted row names the customer
    qint64 earned = 0;  // units of 10^-9
    qint64 used = 0;    // units of 10^-9
    qint64 visits = 0;  // whole
    qint64 balance = 0; // earned minus used, whole (a half to the even neighbour)
};
// Sums the order-log rows of the customer; deleted orders count for neither
// the balance nor the visits. With a period ("yyyy/MM/dd" both), only rows
// whose USEDAY lies in it count. Throws db::Error when USE.dat cannot be read.
PointTotals ReadPointTotals(qint64 customerNo, const QString& fromDay = QString(), const QString& toDay = QString());
// The same on USE.dat opened already (a screen that has just read the
// customer's rows finds them in the connection's cache).
PointTotals ReadPointTotals(db::Database& use, qint64 customerNo, const QString& fromDay = QString(),
                            const QString& toDay = QString());

// The same totals summed row by row while a screen reads the customer's rows
// (USEJUB, USEPOI, USEPOI2 and USEC3 among its columns) instead of by a query
// of their own. The sums are the query's own while every counted value is a
// whole number or empty; a row holding anything else makes exact() false,
// and the totals are then to be read by ReadPointTotals.
class PointTally {
public:
    void add(const db::Reader& row, int statusColumn, int earnedColumn, int usedColumn, int visitColumn);
    bool exact() const { return m_exact; }
    PointTotals totals() const;

private:
    bool m_exact = true;
    bool m_found = false;
    qint64 m_earned = 0, m_used = 0, m_visits = 0; // whole, as stored
};

} // namespace points
