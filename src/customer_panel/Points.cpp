/*
 * Computes points in exact units of 10^-9, rounding half to even through numbers::DivideHalfEven.
 * A customer's balance comes either from ReadPointTotals, which sums the order-log columns in SQL,
 * or from PointTally, which sums the same columns row by row as a screen reads them. Both convert
 * their whole-number sums through the same text-to-units step, so they agree while the tally stays
 * exact.
 */
#include "customer_panel/Points.h"

#include "platform/db.h"
#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"

namespace points {

qint64 RoundScaled(qint64 scaled)
{
    return numbers::DivideHalfEven(scaled, kScale);
}

qint64 EarnedPoints(qint64 amount, numbers::Decimal rate)
{
    // The product goes through __int128 because amount times rate units can pass qint64. Rounding
    // happens once, on the whole product: 1250 yen at rate 0.01 is 1250 × 10^7 / 10^9 = 12.5,
    // which rounds to 12.
    return numbers::DivideHalfEven(__int128(amount) * rate.units, kScale);
}

qint64 EvenShare(const QString& pointsText, int parts)
{
    // Zero or negative parts give 0 instead of dividing by zero.
    if (parts <= 0)
        return 0;
    // For example, "10" over 4 parts is 10 × 10^9 / (4 × 10^9) = 2.5, which rounds to 2.
    return numbers::DivideHalfEven(numbers::DecimalUnits(pointsText), __int128(kScale) * parts);
}

qint64 ShareDifference(const QString& toShare, const QStringList& rows)
{
    qint64 shared = 0; // whole points
    for (const QString& row : rows)
        shared = RoundScaled(shared * kScale + numbers::DecimalUnits(row));
    return numbers::DecimalUnits(toShare) - shared * kScale;
}

PointTotals ReadPointTotals(qint64 customerNo, const QString& fromDay, const QString& toDay)
{
    db::Database d(Module1::DataFile("USE.dat"), db::Mode::ReadOnly);
    return ReadPointTotals(d, customerNo, fromDay, toDay);
}

PointTotals ReadPointTotals(db::Database& d, qint64 customerNo, const QString& fromDay, const QString& toDay)
{
    // The engine sums the whole numbers the columns hold exactly; deleted
    // orders (USEJUB = 1) count for neither the points nor the visits.
    QString sql = "SELECT USENO, SUM(USEPOI) AS a, SUM(USEPOI2) AS b, SUM(USEC3) AS c FROM USE"
                  " WHERE USENO = ? AND IFNULL(USEJUB, 0) <> 1";
    db::Params params{customerNo};
    // Either bound given adds the period, with both bounds bound as passed.
    if (!fromDay.isEmpty() || !toDay.isEmpty()) {
        sql += " AND USEDAY BETWEEN ? AND ?";
        params << fromDay << toDay;
    }
    sql += " GROUP BY USENO";
    db::Recordset rs(d, sql, params);
    PointTotals totals;
    // With no counted row for the customer the GROUP BY yields no row, so found stays false and
    // every total 0.
    if (rs.EOF_())
        return totals;
    totals.found = true;
    totals.earned = numbers::DecimalUnits(Module1::FieldText(rs, "a"));
    totals.used = numbers::DecimalUnits(Module1::FieldText(rs, "b"));
    // Visits are summed as units too, then made whole.
    totals.visits = RoundScaled(numbers::DecimalUnits(Module1::FieldText(rs, "c")));
    totals.balance = RoundScaled(totals.earned - totals.used);
    return totals;
}

void PointTally::add(const db::Reader& row, int statusColumn, int earnedColumn, int usedColumn, int visitColumn)
{
    using Kind = db::Reader::Kind;
    // Once one row has stopped the tally, later rows are ignored; the totals are then to come from
    // ReadPointTotals.
    if (!m_exact)
        return;
    // IFNULL(USEJUB, 0) <> 1 on a whole number or an empty status only.
    const Kind status = row.kind(statusColumn);
    if (status == Kind::Integer) {
        if (row.integer(statusColumn) == 1)
            return;
    } else if (status != Kind::Null) {
        m_exact = false;
        return;
    }
    // The row counts as found before its values are checked, since the query's group exists even
    // when every summed value is empty.
    m_found = true;
    for (const auto& [column, sum] : {std::pair{earnedColumn, &m_earned}, std::pair{usedColumn, &m_used},
                                      std::pair{visitColumn, &m_visits}}) {
        const Kind k = row.kind(column);
        if (k == Kind::Null)
            continue; // SUM passes over an empty value
        // A value stored as anything but a whole number, or a sum past qint64, stops the tally,
        // because the engine's SUM would no longer be that whole number.
        if (k != Kind::Integer || __builtin_add_overflow(*sum, row.integer(column), sum)) {
            m_exact = false;
            return;
        }
    }
}

PointTotals PointTally::totals() const
{
    // The sums written as the engine writes them, read back as
    // ReadPointTotals reads its query's.
    PointTotals totals;
    if (!m_found)
        return totals;
    totals.found = true;
    // Writing the sum as text and reading it back converts it exactly as ReadPointTotals converts
    // the query's text.
    totals.earned = numbers::DecimalUnits(QString::number(m_earned));
    totals.used = numbers::DecimalUnits(QString::number(m_used));
    totals.visits = RoundScaled(numbers::DecimalUnits(QString::number(m_visits)));
    totals.balance = RoundScaled(totals.earned - totals.used);
    return totals;
}

} // namespace points
