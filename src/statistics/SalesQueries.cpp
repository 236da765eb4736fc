#include "statistics/SalesQueries.h"

#include "shared/Dates.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "statistics/StatSheets.h"

#include <QVariant>

namespace statistics {

namespace {

QString dateText(const QDate& d)
{
    return d.toString("yyyy/MM/dd");
}

Totals readTotals(const db::Recordset& rs)
{
    return {wholeSum(rs.value("a")), wholeSum(rs.value("b")), wholeSum(rs.value("c"))};
}

// The aggregate columns of every view: sales, orders, guests.
const QString kSums = "SUM(USETAX) AS a, COUNT(*) AS b, SUM(USEPEP) AS c";
const QString kValidInPeriod = " FROM USE WHERE USEDAY BETWEEN ? AND ? AND USEJUB = 0 ";

// "9:05:33" → "9:05". A time without seconds or minutes stays as it is.
QString hoursMinutes(const QString& time)
{
    const QStringList parts = time.split(':');
    return parts.size() >= 2 ? parts[0] + ":" + parts[1] : time;
}

} // namespace


QVector<SaleRow> salesList(const QString& useFile, const QDate& from, const QDate& to)
{
    using Module1::FieldText;
    db::Database d(useFile, db::Mode::ReadOnly);
    // Only the fields the list shows, read forward once.
    db::Reader rs(d,
                  "SELECT USEID, USEDAY, DID, USETI, USENO, USENAM, USEC2, USEPOI, USEPOI2, USEACC, USETAX,"
                  " USEPEP, USEORD, USEC1 FROM USE WHERE USEDAY BETWEEN ? AND ? AND USEC3 = 1 ORDER BY USEID",
                  {dateText(from), dateText(to)});
    enum { ID, DAY, SLIP, TIME, NO, NAME, KIND, POINTS, POINTS2, STAFF, AMOUNT, GUESTS, ORDER, AREA };
    QVector<SaleRow> rows;
    while (rs.next()) {
        SaleRow r;
        r.id = FieldText(rs, ID);
        r.day = FieldText(rs, DAY);
        r.weekday = dates::WeekdayChar(dates::ParseDate(r.day).value_or(QDate()));
        r.slip = FieldText(rs, SLIP);
        r.customerNo = FieldText(rs, NO);
        r.name = FieldText(rs, NAME);
        r.kind = numbers::Val(FieldText(rs, KIND)) == 1 ? "RP" : "新規";
        r.pointsAdded = FieldText(rs, POINTS);
        r.pointsUsed = FieldText(rs, POINTS2);
        r.staff = FieldText(rs, STAFF);
        r.amount = FieldText(rs, AMOUNT);
        r.guests = FieldText(rs, GUESTS);
        r.order = FieldText(rs, ORDER);
        r.area = FieldText(rs, AREA);
        r.time = hoursMinutes(FieldText(rs, TIME));
        rows.push_back(std::move(r));
    }
    return rows;
}

// One query grouped by day on the totals index; the weekday and month views
// fold its day rows, which is cheaper than grouping on a computed date part.
QVector<DayTotal> totalsByDay(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT USEDAY, " + kSums + kValidInPeriod + "GROUP BY USEDAY ORDER BY USEDAY",
                     {dateText(from), dateText(to)});
    QVector<DayTotal> days;
    days.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext())
        days.push_back({dates::ParseDate(Module1::FieldText(rs, "USEDAY")).value_or(QDate()), readTotals(rs)});
    return days;
}

std::array<Totals, 7> weekdayTotals(const QVector<DayTotal>& days)
{
    std::array<Totals, 7> week{};
    for (const DayTotal& t : days)
        if (t.day.isValid())
            week[size_t(t.day.dayOfWeek() - 1)] += t.totals;
    return week;
}

QVector<MonthTotal> monthTotals(const QVector<DayTotal>& days)
{
    QVector<MonthTotal> months;
    for (const DayTotal& t : days) {
        if (!t.day.isValid())
            continue;
        const QString month = t.day.toString("yyyy/MM");
        if (months.isEmpty() || months.last().month != month)
            months.push_back({month, {}});
        months.last().totals += t.totals;
    }
    return months;
}

std::array<Totals, 7> totalsByWeekday(const QString& useFile, const QDate& from, const QDate& to)
{
    return weekdayTotals(totalsByDay(useFile, from, to));
}

QVector<MonthTotal> totalsByMonth(const QString& useFile, const QDate& from, const QDate& to)
{
    return monthTotals(totalsByDay(useFile, from, to));
}

void ensureIndexes(db::Database& use)
{
    use.exec("CREATE INDEX IF NOT EXISTS USE_DAY_TOTALS ON USE (USEDAY, USEJUB, USETAX, USEPEP)");
    use.exec("CREATE INDEX IF NOT EXISTS ORD_DAY ON ORD (ORDDAY)");
}

void ensureIndexes(const QString& useFile)
{
    db::Database d(useFile, db::Mode::Shared);
    ensureIndexes(d);
}

} // namespace statistics
