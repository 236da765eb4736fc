#include "statistics/SalesQueries.h"

#include "shared/Dates.h"
#include "shared/FieldText.h"
#include "platform/db.h"
#include <QStringList>
#include <array>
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

// One step of a column's sum (addCell) for a field of the reader's current
// row whose list text is utf8: a whole number stored as one is added as
// it is, without reading its text back.
qint64 addField(qint64 s, const db::Reader& rs, int column, bool plainType, QByteArrayView utf8)
{
    if (plainType && rs.kind(column) == db::Reader::Kind::Integer)
        return s + rs.integer(column);
    return addCell(s, QString::fromUtf8(utf8));
}

} // namespace


SalesList salesList(const QString& useFile, const QDate& from, const QDate& to)
{
    using Module1::FieldText;
    using Module1::FieldUtf8;
    db::Database d(useFile, db::Mode::ReadOnly);
    // Only the fields the list shows, read forward once, each kept as the
    // UTF-8 text the list shows: a text stored as the list shows it is
    // copied as it is. The rows are read in the table's own order, between
    // the lowest and the highest key of the period (keys grow with the
    // days), so that the engine needs no sort of its own; the day index
    // only finds those two keys.
    db::Reader rs(d,
                  "SELECT USEID, USEDAY, DID, USETI, USENO, USENAM, USEC2, USEPOI, USEPOI2, USEACC, USETAX,"
                  " USEPEP, USEORD, USEC1 FROM USE"
                  " WHERE USEID BETWEEN (SELECT MIN(USEID) FROM USE WHERE USEDAY BETWEEN ?1 AND ?2)"
                  " AND (SELECT MAX(USEID) FROM USE WHERE USEDAY BETWEEN ?1 AND ?2)"
                  " AND +USEDAY BETWEEN ?1 AND ?2 AND USEC3 = 1 ORDER BY USEID",
                  {dateText(from), dateText(to)});
    enum { ID, DAY, SLIP, TIME, NO, NAME, KIND, POINTS, POINTS2, STAFF, AMOUNT, GUESTS, ORDER, AREA };
    bool plain[AREA + 1];
    for (int c = 0; c <= AREA; ++c)
        plain[c] = Module1::IsPlainType(rs.declaredType(c));
    // The weekday and kind texts, made once.
    QByteArray weekdays[8];
    for (int w = 0; w <= 7; ++w)
        weekdays[w] = dates::WeekdayChar(w).toUtf8();
    const QByteArray repeat = QStringLiteral("RP").toUtf8(), first = QStringLiteral("新規").toUtf8();

    SalesList list;
    QByteArray spare;
    const auto field = [&](int column) { return FieldUtf8(rs, column, spare); };
    while (rs.next()) {
        FlexRows& out = list.rows;
        out << field(ID);
        const QString day = FieldText(rs, DAY);
        out << QStringView(day);
        const QDate date = dates::ParseDate(day).value_or(QDate());
        out << QByteArrayView(weekdays[date.isValid() ? date.dayOfWeek() : 0]);
        out << field(SLIP);
        out << QStringView(hoursMinutes(FieldText(rs, TIME)));
        out << field(NO) << field(NAME);
        const bool registered = plain[KIND] && rs.kind(KIND) == db::Reader::Kind::Integer
                                    ? rs.integer(KIND) == 1
                                    : numbers::Val(FieldText(rs, KIND)) == 1;
        out << QByteArrayView(registered ? repeat : first);
        QByteArrayView cell = field(POINTS);
        list.pointsAdded = addField(list.pointsAdded, rs, POINTS, plain[POINTS], cell);
        out << cell;
        cell = field(POINTS2);
        list.pointsUsed = addField(list.pointsUsed, rs, POINTS2, plain[POINTS2], cell);
        out << cell;
        out << field(STAFF);
        cell = field(AMOUNT);
        list.amount = addField(list.amount, rs, AMOUNT, plain[AMOUNT], cell);
        out << cell;
        cell = field(GUESTS);
        list.guests = addField(list.guests, rs, GUESTS, plain[GUESTS], cell);
        out << cell;
        out << field(ORDER) << field(AREA);
        out.endRow();
    }
    list.rows.fit();
    return list;
}

// One query grouped by day on the totals index; the weekday and month views
// fold its day rows, which is cheaper than grouping on a computed date part.
QVector<DayTotal> TotalsByDay(const QString& useFile, const QDate& from, const QDate& to)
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

std::array<Totals, 7> WeekdayTotals(const QVector<DayTotal>& days)
{
    std::array<Totals, 7> week{};
    for (const DayTotal& t : days)
        if (t.day.isValid())
            week[size_t(t.day.dayOfWeek() - 1)] += t.totals;
    return week;
}

QVector<MonthTotal> MonthTotals(const QVector<DayTotal>& days)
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

std::array<Totals, 7> TotalsByWeekday(const QString& useFile, const QDate& from, const QDate& to)
{
    return WeekdayTotals(TotalsByDay(useFile, from, to));
}

QVector<MonthTotal> TotalsByMonth(const QString& useFile, const QDate& from, const QDate& to)
{
    return MonthTotals(TotalsByDay(useFile, from, to));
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
