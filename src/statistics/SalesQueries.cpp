#include "statistics/SalesQueries.h"

#include "shared/Module1.h"

#include <QVariant>

namespace statistics {

namespace {

QString dateText(const QDate& d)
{
    return d.toString("yyyy/MM/dd");
}

// A sum as the engine gives it: whole numbers exactly; a fractional value
// (never written by the program) rounded half to even; NULL (no rows) 0.
qint64 wholeSum(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return Module1::RoundHalfEven(v.toDouble());
    return v.toLongLong();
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

QString weekdayChar(const QDate& day)
{
    static const char* const names[] = {"月", "火", "水", "木", "金", "土", "日"};
    return day.isValid() ? QString::fromUtf8(names[day.dayOfWeek() - 1]) : QString();
}

QVector<SaleRow> salesList(const QString& useFile, const QDate& from, const QDate& to)
{
    using Module1::FieldText;
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d,
                     "SELECT USEID, USEDAY, DID, USETI, USENO, USENAM, USEC2, USEPOI, USEPOI2, USEACC, USETAX,"
                     " USEPEP, USEORD, USEC1 FROM USE WHERE USEDAY BETWEEN ? AND ? AND USEC3 = 1 ORDER BY USEID",
                     {dateText(from), dateText(to)});
    QVector<SaleRow> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext()) {
        SaleRow r;
        r.id = FieldText(rs, "USEID");
        r.day = FieldText(rs, "USEDAY");
        r.weekday = weekdayChar(QDate::fromString(r.day, "yyyy/MM/dd"));
        r.slip = FieldText(rs, "DID");
        r.customerNo = FieldText(rs, "USENO");
        r.name = FieldText(rs, "USENAM");
        r.kind = Module1::Val(FieldText(rs, "USEC2")) == 1 ? "RP" : "新規";
        r.pointsAdded = FieldText(rs, "USEPOI");
        r.pointsUsed = FieldText(rs, "USEPOI2");
        r.staff = FieldText(rs, "USEACC");
        r.amount = FieldText(rs, "USETAX");
        r.guests = FieldText(rs, "USEPEP");
        r.order = FieldText(rs, "USEORD");
        r.area = FieldText(rs, "USEC1");
        r.time = hoursMinutes(FieldText(rs, "USETI"));
        rows << r;
    }
    return rows;
}

QVector<DayTotal> totalsByDay(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT USEDAY, " + kSums + kValidInPeriod + "GROUP BY USEDAY ORDER BY USEDAY",
                     {dateText(from), dateText(to)});
    QVector<DayTotal> days;
    days.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext())
        days.push_back({QDate::fromString(Module1::FieldText(rs, "USEDAY"), "yyyy/MM/dd"), readTotals(rs)});
    return days;
}

std::array<Totals, 7> totalsByWeekday(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    // strftime numbers the weekdays from Sunday (0).
    db::Recordset rs(d,
                     "SELECT CAST(strftime('%w', replace(USEDAY, '/', '-')) AS INTEGER) AS w, " + kSums
                         + kValidInPeriod + "GROUP BY w",
                     {dateText(from), dateText(to)});
    std::array<Totals, 7> week{};
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QVariant w = rs.value("w");
        if (w.isNull())
            continue; // a day text that is no date
        week[size_t((w.toInt() + 6) % 7)] += readTotals(rs);
    }
    return week;
}

QVector<MonthTotal> totalsByMonth(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT substr(USEDAY, 1, 7) AS m, " + kSums + kValidInPeriod + "GROUP BY m ORDER BY m",
                     {dateText(from), dateText(to)});
    QVector<MonthTotal> months;
    for (; !rs.EOF_(); rs.MoveNext())
        months.push_back({rs.value("m").toString(), readTotals(rs)});
    return months;
}

void ensureIndexes(const QString& useFile)
{
    db::Database d(useFile, db::Mode::Shared);
    d.exec("CREATE INDEX IF NOT EXISTS USE_DAY_TOTALS ON USE (USEDAY, USEJUB, USETAX, USEPEP)");
    d.exec("CREATE INDEX IF NOT EXISTS ORD_DAY ON ORD (ORDDAY)");
}

} // namespace statistics
