#include "statistics/SalesQueries.h"

#include "shared/Dates.h"
#include "shared/FieldText.h"
#include "platform/db.h"
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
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

// The list's time "H:mm" of a stored "HH:mm:ss" of the day, written into
// out straight from the stored bytes: what hoursMinutes(FieldText) makes of
// it (the hour's leading zero dropped). False for any other stored text.
bool quickHoursMinutes(QByteArrayView stored, char (&out)[5], qsizetype& size)
{
    if (stored.size() != 8 || stored[2] != ':' || stored[5] != ':')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (stored[i] < '0' || stored[i] > '9')
            return false;
    const auto two = [&](int at) { return (stored[at] - '0') * 10 + (stored[at + 1] - '0'); };
    if (two(0) > 23 || two(3) > 59 || two(6) > 59)
        return false;
    const qsizetype from = stored[0] == '0' ? 1 : 0;
    size = 5 - from;
    std::copy(stored.begin() + from, stored.begin() + 5, out);
    return true;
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
                  " USEPEP, USEORD, USEC1, IFNULL(USEJUB, 0) = 1 FROM USE"
                  " WHERE USEID BETWEEN (SELECT MIN(USEID) FROM USE WHERE USEDAY BETWEEN ?1 AND ?2)"
                  " AND (SELECT MAX(USEID) FROM USE WHERE USEDAY BETWEEN ?1 AND ?2)"
                  " AND +USEDAY BETWEEN ?1 AND ?2 AND USEC3 = 1 ORDER BY USEID",
                  {dateText(from), dateText(to)});
    enum { ID, DAY, SLIP, TIME, NO, NAME, KIND, POINTS, POINTS2, STAFF, AMOUNT, GUESTS, ORDER, AREA, DELETED };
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
    // The rows of one day follow each other: a day's text and weekday are
    // made once, for its first row, and kept while the stored day stays.
    QByteArray dayStored, dayShown;
    bool dayKnown = false;
    int weekday = 0;
    char time[5];
    qsizetype timeSize = 0;
    while (rs.next()) {
        FlexRows& out = list.rows;
        // A deleted order is listed with its note and counts in nothing.
        const bool counted = rs.integer(DELETED) == 0;
        if (counted)
            ++list.counted;
        else
            list.deleted << list.rows.rows();
        out << field(ID);
        const std::optional<QByteArrayView> stored =
            rs.kind(DAY) == db::Reader::Kind::Text ? rs.plainText(DAY) : std::nullopt;
        if (!stored || !dayKnown || *stored != QByteArrayView(dayStored)) {
            const QString day = FieldText(rs, DAY);
            const QDate date = dates::ParseDate(day).value_or(QDate());
            weekday = date.isValid() ? date.dayOfWeek() : 0;
            dayShown = day.toUtf8();
            dayKnown = bool(stored);
            if (stored)
                dayStored = stored->toByteArray();
        }
        out << QByteArrayView(dayShown);
        out << QByteArrayView(weekdays[weekday]);
        out << field(SLIP);
        const std::optional<QByteArrayView> storedTime =
            rs.kind(TIME) == db::Reader::Kind::Text ? rs.plainText(TIME) : std::nullopt;
        if (storedTime && quickHoursMinutes(*storedTime, time, timeSize))
            out << QByteArrayView(time, timeSize);
        else
            out << QStringView(hoursMinutes(FieldText(rs, TIME)));
        out << field(NO) << field(NAME);
        const bool registered = plain[KIND] && rs.kind(KIND) == db::Reader::Kind::Integer
                                    ? rs.integer(KIND) == 1
                                    : numbers::Val(FieldText(rs, KIND)) == 1;
        out << QByteArrayView(registered ? repeat : first);
        // A figure cell as listed, added to its sum when the row counts.
        const auto figure = [&](int column, qint64& sum) {
            const QByteArrayView cell = field(column);
            if (counted)
                sum = addField(sum, rs, column, plain[column], cell);
            out << cell;
        };
        figure(POINTS, list.pointsAdded);
        figure(POINTS2, list.pointsUsed);
        out << field(STAFF);
        figure(AMOUNT, list.amount);
        figure(GUESTS, list.guests);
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
