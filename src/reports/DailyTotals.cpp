/*
 * Totals the valid orders of USE.dat by hour, by class, by day and class, or by delivery person,
 * using grouped SQL queries. Each group's COUNT and SUMs become Figures through figuresOf. The
 * results are shaped into report columns and rows: NipRows and DeliRows flatten them, RefillNip
 * and RefillDeli replace the NIP and DELI tables of print.dat with them, and ReadPrintRows and
 * ReadDeliRows read such rows back as text. Hour columns go through two steps: HourColumns first
 * makes them empty, then FillHours fills them from TotalByHour.
 */
#include "reports/DailyTotals.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include "shared/Trim.h"
#include <QStringList>
#include <optional>
#include "shared/Numbers.h"


using namespace Module1;

namespace dailyreport {

namespace {

const QString kTotal = QStringLiteral("合計");
const QString kSeparator = QStringLiteral("---------------------");

// A COUNT or SUM read as a whole number: NULL (no values) is 0, a sum that
// came out fractional is rounded half to even.
qint64 whole(const QVariant& v)
{
    // SUM over no rows yields NULL, which becomes 0 here rather than an invalid value.
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Double:
        return numbers::RoundHalfEven(v.toDouble());
    default:
        return numbers::ValWhole(v.toString());
    }
}

Figures figuresOf(const db::Recordset& rs)
{
    // The aliases a, b and c are shared by every query here, so one reader serves them all.
    return {whole(rs.value("a")), whole(rs.value("b")), whole(rs.value("c"))};
}

// The hour of a stored time ("HH:mm:ss"; "H:mm:ss" read alike).
const char* const kHourOf = "CAST(substr(USETI, 1, instr(USETI, ':') - 1) AS INTEGER)";

// The valid orders of the days from..to by hour of their time, or by day and
// hour: each row with an hour of the day handed to take(rs, hour).
template <class Take>
void readHours(const QDate& from, const QDate& to, bool byDay, Take take)
{
    // With byDay set, USEDAY is both selected and grouped on first, so each row is a single day's
    // hour.
    const QString day = byDay ? "USEDAY, " : "";
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    // USEJUB = 0 keeps only valid orders. The instr test drops times that have no colon, or whose
    // colon comes first, since they have no hour.
    db::Recordset rs(d,
                     QString("SELECT %1%2 AS h, COUNT(*) AS a, SUM(USETAX) AS b, SUM(USEDIM) AS c FROM USE"
                             " WHERE USEJUB = 0 AND USEDAY BETWEEN ? AND ? AND instr(USETI, ':') > 1"
                             " GROUP BY %1h")
                         .arg(day, kHourOf),
                     {from, to});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const qint64 h = whole(rs.value("h"));
        // Hours outside 0 to 23 are skipped, so take's index always falls within the 24 slots.
        if (h >= 0 && h < 24)
            take(rs, int(h));
    }
}

} // namespace

QVector<std::optional<Figures>> TotalByHour(const QDate& from, const QDate& to)
{
    // Each of the 24 slots is one hour of the day. An hour with no orders stays nullopt, which is
    // distinct from an hour of zeros.
    QVector<std::optional<Figures>> byHour(24);
    readHours(from, to, false, [&](const db::Recordset& rs, int h) { byHour[h] = figuresOf(rs); });
    return byHour;
}

QHash<QString, QVector<std::optional<Figures>>> TotalByDayAndHour(const QDate& from, const QDate& to)
{
    QHash<QString, QVector<std::optional<Figures>>> byDay;
    readHours(from, to, true, [&](const db::Recordset& rs, int h) {
        // The day as stored: the key matches the text a day's own query binds.
        const QString stored = rs.value("USEDAY").toString();
        // The first row of a day creates its 24 empty hour slots.
        auto day = byDay.find(stored);
        if (day == byDay.end())
            day = byDay.insert(stored, QVector<std::optional<Figures>>(24));
        (*day)[h] = figuresOf(rs);
    });
    return byDay;
}

QVector<ReportColumn> TotalByClass(const QDate& from, const QDate& to)
{
    QVector<ReportColumn> classes;
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    // COALESCE groups orders without a class under '' instead of NULL.
    db::Recordset rs(d,
                     "SELECT COALESCE(USECLA, '') AS k, COUNT(*) AS a, SUM(USETAX) AS b, SUM(USEDIM) AS c FROM USE"
                     " WHERE USEJUB = 0 AND USEDAY BETWEEN ? AND ? GROUP BY k ORDER BY k",
                     {from, to});
    for (; !rs.EOF_(); rs.MoveNext())
        classes.push_back({FieldText(rs, "k"), false, figuresOf(rs)});
    return classes;
}

QVector<ReportColumn> HourColumns(const QStringList& hours)
{
    QVector<ReportColumn> columns;
    for (const QString& h : hours)
        columns.push_back({h, true, std::nullopt});
    return columns;
}

void FillHours(QVector<ReportColumn>& columns, const QVector<std::optional<Figures>>& byHour)
{
    for (ReportColumn& c : columns) {
        // The header is read as the hour, so "09" selects slot 9. Columns that are not hours are
        // left as they are.
        const int h = c.header.toInt();
        if (c.hour && h >= 0 && h < byHour.size())
            c.figures = byHour[h];
    }
}

QVector<ReportRow> TotalByDeliveryPerson(const QDate& day)
{
    QVector<ReportRow> rows;
    Figures total;
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d,
                     "SELECT USEACC2, COUNT(USEACC2) AS a, SUM(USETAX) AS b, 0 AS c FROM USE"
                     " WHERE USEDAY = ? AND IFNULL(USEJUB, 0) <> 1 GROUP BY USEACC2 ORDER BY USEACC2",
                     {day});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString name = FieldText(rs, "USEACC2");
        // Orders with a blank name are left out of both the rows and the total.
        if (Trim(name).isEmpty())
            continue;
        const Figures f = figuresOf(rs);
        rows.push_back({name, f});
        total += f;
    }
    // The total row is always added, so a day with no deliveries yields one row of zeros.
    rows.push_back({kTotal, total});
    return rows;
}

QVector<ReportRow> TotalByDayAndClass(const QDate& from, const QDate& to)
{
    QVector<ReportRow> rows;
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d,
                     "SELECT USEDAY, COALESCE(USECLA, '') AS k, COUNT(*) AS a, SUM(USETAX) AS b, SUM(USEDIM) AS c"
                     " FROM USE WHERE USEJUB = 0 AND USEDAY BETWEEN ? AND ? GROUP BY USEDAY, k ORDER BY USEDAY, k",
                     {from, to});
    QString day;
    Figures dayTotal;
    // Closes the current day with its "<day>合計" row and a separator. Before the first row it does
    // nothing, so an empty range gives no rows at all. For day A with classes x and y, the rows
    // are x, y, A合計, then the separator.
    auto closeDay = [&] {
        if (day.isEmpty())
            return;
        rows.push_back({day + kTotal, dayTotal});
        rows.push_back({kSeparator, std::nullopt});
    };
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString e = FieldText(rs, "USEDAY");
        if (e != day) {
            closeDay();
            day = e;
            dayTotal = Figures();
        }
        const Figures f = figuresOf(rs);
        rows.push_back({FieldText(rs, "k"), f});
        dayTotal += f;
    }
    closeDay();
    return rows;
}

QVector<NipRow> NipRows(const QVector<ReportColumn>& columns, const QString& subject)
{
    QVector<NipRow> rows;
    Figures total;
    for (const ReportColumn& c : columns) {
        // Columns without figures are skipped, such as hours with no orders.
        if (!c.figures)
            continue;
        // Only hour rows add to the total; class rows are listed but not summed. Hour "09" is
        // labelled "09:00～".
        if (c.hour) {
            rows.push_back({c.header + QStringLiteral(":00～"), *c.figures});
            total += *c.figures;
        } else {
            rows.push_back({Trim(c.header), *c.figures});
        }
    }
    rows.push_back({Trim(subject) + "  " + kTotal, total});
    return rows;
}

QVector<DeliRow> DeliRows(const QVector<ReportRow>& persons)
{
    QVector<DeliRow> rows;
    for (const ReportRow& r : persons) {
        // A row without figures prints count and amount as 0.
        const Figures f = r.figures.value_or(Figures());
        rows.push_back({Trim(r.label), QString::number(f.count), QString::number(f.amount)});
    }
    return rows;
}

QString PrintFile()
{
    return paths::programFolder() + "/print.dat";
}

void RefillNip(const QVector<NipRow>& rows)
{
    db::Database d(PrintFile(), db::Mode::Shared);
    // The delete and every insert are committed together, and only once all rows are written.
    db::Transaction tx(d);
    d.exec("DELETE FROM NIP");
    for (const NipRow& r : rows)
        d.exec("INSERT INTO NIP (PID, P1, P2, P3) VALUES (?, ?, ?, ?)",
               {r.label, r.figures.count, r.figures.amount, r.figures.sheets});
    tx.commit();
}

void RefillDeli(const QVector<DeliRow>& rows)
{
    db::Database d(PrintFile(), db::Mode::Shared);
    db::Transaction tx(d);
    d.exec("DELETE FROM DELI");
    for (const DeliRow& r : rows)
        d.exec("INSERT INTO DELI (DNA, DMA, DTO) VALUES (?, ?, ?)", {r.name, r.count, r.amount});
    tx.commit();
}

namespace {
// Every column of every row is read as text through FieldText and keyed by its field name.
QVector<QHash<QString, QString>> readRows(const QString& sql)
{
    QVector<QHash<QString, QString>> rows;
    db::Database d(PrintFile(), db::Mode::ReadOnly);
    db::Recordset rs(d, sql);
    for (; !rs.EOF_(); rs.MoveNext()) {
        QHash<QString, QString> row;
        for (const QString& f : rs.fields())
            row.insert(f, FieldText(rs, f));
        rows.push_back(row);
    }
    return rows;
}
} // namespace

QVector<QHash<QString, QString>> ReadPrintRows()
{
    // Reads the print table rather than NIP, which RefillNip fills.
    return readRows("SELECT PID, P1, P2, P3 FROM print");
}

QVector<QHash<QString, QString>> ReadDeliRows()
{
    return readRows("SELECT DNA, DMA, DTO FROM DELI ORDER BY DELIID");
}

} // namespace dailyreport
