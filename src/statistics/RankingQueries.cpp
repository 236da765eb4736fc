/*
 * Runs the period's ranking, hour and area queries against the order log, each opening the file
 * read-only for one query and binding the two dates to its placeholders. Two helpers do the
 * reading: menuFigures turns menu-grouped rows into MenuFigures, and byHour spreads rows of hour,
 * key and figure over the 24 slots of a ByHour. Every query on USE adds kNotDeleted to its filter,
 * while the ORD queries read the order lines as they are. hourOf builds the SQL hour of a stored
 * time, and a row whose time gives no hour drops out through HAVING h IS NOT NULL.
 */
#include "statistics/RankingQueries.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "statistics/StatSheets.h"

namespace statistics {

using Module1::FieldText;

namespace {

// Rows of the order log that count: an order deleted from the day history
// (status 1, a returned one too) is left out, as the sales totals and the
// usage history leave it out; orders, calls (status 3 or none) and point
// shares stay.
const QString kNotDeleted = " AND IFNULL(USEJUB, 0) <> 1";

// The hour of a stored time ("HH:mm:ss", "H:mm:ss" read alike); NULL for a
// value that is no time.
QString hourOf(const QString& field)
{
    // The text before the first colon: "9:05:33" gives "9" and "14:00:00" gives "14".
    const QString hour = QString("substr(%1, 1, instr(%1, ':') - 1)").arg(field);
    // The CASE has no ELSE, so anything but one or two digits yields NULL; "24:00:00" passes the
    // GLOB as 24 and is only dropped later by byHour's range check.
    return QString("CASE WHEN %1 GLOB '[0-9]' OR %1 GLOB '[0-9][0-9]' THEN CAST(%1 AS INTEGER) END").arg(hour);
}

// The query must name its columns ORDMEN, a (amount) and b (quantity); b is read first because
// MenuFigures holds the quantity before the amount.
QVector<MenuFigures> menuFigures(const QString& useFile, const QString& sql, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, {from, to});
    QVector<MenuFigures> menus;
    menus.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext())
        menus.push_back({FieldText(rs, "ORDMEN"), wholeSum(rs.value("b")), wholeSum(rs.value("a"))});
    return menus;
}

// A query of columns h (hour), k (key) and v (figure) into its hours.
ByHour byHour(const QString& useFile, const QString& sql, const QDate& from, const QDate& to)
{
    ByHour hours;
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, {from, to});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const qint64 h = wholeSum(rs.value("h"));
        // Guards the array index: an hour outside 0..23, such as 24, is skipped, not stored.
        if (h >= 0 && h < 24)
            hours[size_t(h)].push_back({FieldText(rs, "k"), wholeSum(rs.value("v"))});
    }
    return hours;
}

} // namespace

// ORDMEN breaks ties in the quantity, so menus sold alike keep a fixed order.
QVector<MenuFigures> MenuRanking(const QString& useFile, const QDate& from, const QDate& to)
{
    return menuFigures(useFile,
                       QString("SELECT ORDMEN, %1 AS a, SUM(ORDNU) AS b FROM ORD WHERE ORDDAY BETWEEN ? AND ?"
                               " GROUP BY ORDMEN ORDER BY SUM(ORDNU) DESC, ORDMEN")
                           .arg(kMenuSales),
                       from, to);
}

// Only lines with ORDJUB 0 count here, and the order is by menu alone, not by quantity.
QVector<MenuFigures> PeriodMenuTotals(const QString& useFile, const QDate& from, const QDate& to)
{
    return menuFigures(useFile,
                       QString("SELECT ORDMEN, %1 AS a, SUM(ORDNU) AS b FROM ORD WHERE ORDDAY BETWEEN ? AND ?"
                               " AND ORDJUB = 0 GROUP BY ORDMEN ORDER BY ORDMEN")
                           .arg(kMenuSales),
                       from, to);
}

QVector<CustomerFigures> CustomerRanking(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    // Grouping on number and name together gives one customer number stored under two names two
    // rows.
    db::Recordset rs(d,
                     "SELECT USENO, USENAM, SUM(USETAX) AS AX, SUM(USEC3) AS BX, SUM(USEPOI) AS CX,"
                     " SUM(USEPOI2) AS DX, SUM(USEPEP) AS EX FROM USE WHERE USEDAY BETWEEN ? AND ?"
                         + kNotDeleted + " GROUP BY USENO, USENAM ORDER BY SUM(USEC3) DESC, USENO, USENAM",
                     {from, to});
    QVector<CustomerFigures> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext())
        rows.push_back({FieldText(rs, "USENO"), FieldText(rs, "USENAM"), wholeSum(rs.value("BX")),
                        wholeSum(rs.value("AX")), wholeSum(rs.value("CX")), wholeSum(rs.value("DX")),
                        wholeSum(rs.value("EX"))});
    return rows;
}

ByHour GuestsByHour(const QString& useFile, const QDate& from, const QDate& to)
{
    // kNotDeleted goes in through %2 right after the date placeholders, before the GROUP BY.
    return byHour(useFile,
                  QString("SELECT %1 AS h, USEC2 AS k, SUM(USEPEP) AS v FROM USE WHERE USEDAY BETWEEN ? AND ?"
                          "%2 GROUP BY h, USEC2 HAVING h IS NOT NULL ORDER BY h, USEC2")
                      .arg(hourOf("USETI"), kNotDeleted),
                  from, to);
}

QVector<QString> PeriodMenus(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    // GROUP BY gives each menu text once; ORD has no deletion status to filter.
    db::Recordset rs(d, "SELECT ORDMEN FROM ORD WHERE ORDDAY BETWEEN ? AND ? GROUP BY ORDMEN ORDER BY ORDMEN",
                     {from, to});
    QVector<QString> menus;
    menus.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext())
        menus << FieldText(rs, "ORDMEN");
    return menus;
}

ByHour MenuLinesByHour(const QString& useFile, const QDate& from, const QDate& to)
{
    // COUNT(ORDMEN) skips NULL menus, so lines without a menu count 0 in their group.
    return byHour(useFile,
                  QString("SELECT %1 AS h, ORDMEN AS k, COUNT(ORDMEN) AS v FROM ORD WHERE ORDDAY BETWEEN ? AND ?"
                          " GROUP BY h, ORDMEN HAVING h IS NOT NULL ORDER BY h, ORDMEN")
                      .arg(hourOf("ORDTIME")),
                  from, to);
}

QVector<AreaFigures> AreaTotals(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    // USEC2 IS NOT 2 keeps rows whose kind is NULL: they count in neither AI nor BI but add their
    // USETAX to CI. Kinds 0, 1, NULL and 2 in one area give AI 1, BI 1 and CI the sum of the first
    // three rows.
    db::Recordset rs(d,
                     "SELECT USEC1, COUNT(CASE WHEN USEC2 = 0 THEN 1 END) AS AI,"
                     " COUNT(CASE WHEN USEC2 = 1 THEN 1 END) AS BI, SUM(USETAX) AS CI FROM USE"
                     " WHERE USEDAY BETWEEN ? AND ? AND USEC2 IS NOT 2" + kNotDeleted + " GROUP BY USEC1 ORDER BY USEC1",
                     {from, to});
    QVector<AreaFigures> areas;
    areas.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext())
        areas.push_back({FieldText(rs, "USEC1"), wholeSum(rs.value("AI")), wholeSum(rs.value("BI")),
                         wholeSum(rs.value("CI"))});
    return areas;
}

} // namespace statistics
