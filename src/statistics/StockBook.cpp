/*
 * Reads order totals per menu from USE.dat and material data from SYSTEM.dat, and computes the
 * figures of a stock load: remaining stock, cost and new stock. A stock load first reads
 * ReadLastUpdate, then passes it with the load moment as a StockPeriod to MenuTotalsSince.
 * ReadMaterialUsage expands those counts into material use. ConfirmReplenishment takes the same
 * LastUpdate back to store the new figures. It refuses when MDAY has moved on since that read.
 * EnsureStockDateTable must have run on SYSTEM.dat before MDAY is read or written.
 */
#include "statistics/StockBook.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/Trim.h"
#include <optional>
#include "shared/Numbers.h"
#include "statistics/RankingQueries.h"

#include <QVariant>
#include <cmath>

namespace stockbook {

namespace {

// Order days are zero-padded text in this form, so BETWEEN on the strings keeps calendar order.
const QString kDay = "yyyy/MM/dd";
const QString kTime = "HH:mm:ss";

// The largest stock or replenishment figure: beyond it a double no longer
// holds the 15 significant digits a figure is carried with.
constexpr double kMostStock = 1e15;

// A figure carried through text keeps at most 15 significant digits.
double significant15(double v)
{
    // For example, 0.1 + 0.2 is held as 0.30000000000000004, and reading it back at 15 digits
    // gives 0.3.
    return QString::number(v, 'g', 15).toDouble();
}

// A menu's text, amount (a) and quantity (b).
const QString kMenuColumns = QString("SELECT ORDMEN, %1 AS a, SUM(ORDNU) AS b").arg(statistics::kMenuSales);

// The time of an order line as "HH:mm:ss", also for a time stored without
// the leading zero of its hour ("9:05:33"); a line without a time counts
// from the start of its day.
const QString kLineTime = "substr('0' || COALESCE(ORDTIME, '00:00:00'), -8)";

// Column b gives the quantity and a gives the amount. A query without rows gives an empty vector.
QVector<MenuCount> readCounts(db::Recordset& rs)
{
    QVector<MenuCount> counts;
    for (; !rs.EOF_(); rs.MoveNext())
        counts.append({Module1::FieldText(rs, "ORDMEN"), rs.value("b").toDouble(), rs.value("a").toDouble()});
    return counts;
}

std::optional<LastUpdate> lastUpdateOf(db::Database& system)
{
    db::Recordset rs(system, "SELECT * FROM MDAY WHERE ID = ?", {1});
    if (rs.EOF_())
        return std::nullopt;
    LastUpdate u{Module1::FieldText(rs, "MDAY"), QString()};
    if (rs.hasField("MTIME") && !rs.value("MTIME").isNull())
        u.time = QTime::fromString(Module1::FieldText(rs, "MTIME"), "H:mm:ss").toString(kTime);
    return u;
}

} // namespace

std::optional<LastUpdate> ReadLastUpdate(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return lastUpdateOf(d);
}

QVector<MenuCount> MenuTotals(const QString& useFile, const QDate& from, const QDate& to)
{
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, kMenuColumns + " FROM ORD WHERE ORDDAY BETWEEN ? AND ? GROUP BY ORDMEN",
                     {from.toString(kDay), to.toString(kDay)});
    return readCounts(rs);
}

QVector<MenuCount> MenuTotalsSince(const QString& useFile, const StockPeriod& period)
{
    const QDate fromDay = QDate::fromString(period.since.day, kDay);
    // The update day is needed as the period's lower bound.
    if (!fromDay.isValid())
        throw db::Error("no stock period: the last update day is '" + period.since.day + "'");
    const QString toDay = period.until.date().toString(kDay);
    const QString toTime = period.until.time().toString(kTime);
    // Lines of the update day count from after the update's load moment
    // (the whole day when the update kept no time); lines of the load day
    // up to the load moment.
    QString sql = kMenuColumns + " FROM ORD WHERE ORDDAY BETWEEN ? AND ?"
                  " AND NOT (ORDDAY = ? AND " + kLineTime + " > ?)";
    // The parameters follow the placeholders in order. kLineTime pads "9:05:33" to "09:05:33" but
    // leaves "14:30:00" unchanged, so the string comparison with toTime holds.
    db::Params params{fromDay.toString(kDay), toDay, toDay, toTime};
    if (!period.since.time.isEmpty()) {
        // This clause is added only when a time was kept. Its two parameters are appended in the
        // same order.
        sql += " AND NOT (ORDDAY = ? AND " + kLineTime + " <= ?)";
        params << fromDay.toString(kDay) << period.since.time;
    }
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql + " GROUP BY ORDMEN", params);
    return readCounts(rs);
}

QVector<recipes::OrderedMenu> OrderedMenus(const QVector<MenuCount>& counts)
{
    QVector<recipes::OrderedMenu> menus;
    menus.reserve(counts.size());
    for (const MenuCount& c : counts)
        menus.append({c.menu, double(numbers::RoundHalfEven(c.quantity))});
    return menus;
}

static QVector<Material> ReadMaterials(db::Database& system)
{
    using Module1::FieldText;
    QVector<Material> materials;
    db::Recordset rs(system, "SELECT * FROM MENUSTOCK ORDER BY STID");
    for (; !rs.EOF_(); rs.MoveNext())
        materials.append({FieldText(rs, "STID"), FieldText(rs, "STGR"), FieldText(rs, "STNAM"),
                          numbers::Val(FieldText(rs, "STST")), FieldText(rs, "STUN"), FieldText(rs, "STAM"),
                          FieldText(rs, "STMON")});
    return materials;
}

MaterialUsage ReadMaterialUsage(const QString& systemFile, const QVector<MenuCount>& counts)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    // Recipe lines and materials are read in one transaction, so a write in between cannot make
    // them disagree.
    db::ReadTransaction snapshot(d);
    MaterialUsage usage;
    usage.use = recipes::Expand(OrderedMenus(counts), recipes::ReadRecipeLines(d));
    usage.materials = ReadMaterials(d);
    return usage;
}

double Remaining(double stock, qint64 used)
{
    // Trims the digits beyond 15 that the subtraction of doubles can leave.
    return significant15(stock - double(used));
}

std::optional<qint64> Cost(qint64 used, const QString& purchasePrice, const QString& purchaseQuantity)
{
    const std::optional<double> price = numbers::TypedDecimal(purchasePrice, -1e15, 1e15);
    const std::optional<double> quantity = numbers::TypedDecimal(purchaseQuantity, -1e15, 1e15);
    // A zero quantity gives nothing instead of dividing by zero.
    if (!price || !quantity || *quantity == 0)
        return std::nullopt;
    // For example, used 3, price 100 and quantity 3 give 3 × 33.333…, which is 100 at 15 digits.
    // The cost is 100.
    return numbers::RoundHalfEven(significant15(double(used) * (*price / *quantity)));
}

std::optional<double> Replenishment(const QString& typed)
{
    const std::optional<double> quantity = numbers::LeadingNumber(typed);
    // Figures beyond kMostStock in either direction are refused.
    if (!quantity || std::abs(*quantity) > kMostStock)
        return std::nullopt;
    return *quantity;
}

std::optional<double> NewStockFigure(const QString& remainingText, const QString& replenishmentText)
{
    const std::optional<double> added = Replenishment(replenishmentText);
    if (!added)
        return std::nullopt;
    // Only the leading number of the trimmed remaining text is taken.
    return numbers::Val(Module1::Trim(remainingText)) + *added;
}

bool ConfirmReplenishment(const QString& systemFile, const QVector<NewStock>& stocks, const LastUpdate& since,
                          const QDateTime& loadMoment)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction tx(d);
    // The MDAY row is read inside the write transaction. Another confirmation cannot then slip in
    // between the check and the writes.
    const std::optional<LastUpdate> stored = lastUpdateOf(d);
    if (!stored)
        throw db::Error("no MDAY row in " + systemFile);
    if (stored->day != since.day || stored->time != since.time)
        return false;
    for (const NewStock& s : stocks)
        d.exec("UPDATE MENUSTOCK SET STST = ? WHERE STID = ?", {s.stock, s.id});
    // The next period starts after this moment.
    d.exec("UPDATE MDAY SET MDAY = ?, MTIME = ? WHERE ID = ?", {loadMoment.date(), loadMoment.time(), 1});
    tx.commit();
    return true;
}

bool CorrectPurchaseInfo(const QString& systemFile, qint64 id, const QString& quantity, const QString& price,
                         const QString& unit)
{
    // Both texts are checked before the file is opened, so a bad number leaves nothing written.
    const double q = numbers::StrictNumber(quantity);
    const double p = numbers::StrictNumber(price);
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction tx(d);
    const int changed = d.exec("UPDATE MENUSTOCK SET STAM = ?, STMON = ?, STUN = ? WHERE STID = ?", {q, p, unit, id});
    tx.commit();
    // Zero changed rows means no material has this id.
    return changed == 1;
}

void EnsureStockDateTable(db::Database& system)
{
    enum class Has { Nothing, DayOnly, DayAndTime };
    auto present = [&system] {
        bool table = false, time = false;
        db::Recordset info(system, "PRAGMA table_info(MDAY)");
        for (; !info.EOF_(); info.MoveNext()) {
            table = true;
            time = time || info.value("name").toString().compare("MTIME", Qt::CaseInsensitive) == 0;
        }
        // No rows from table_info means there is no MDAY table.
        return !table ? Has::Nothing : time ? Has::DayAndTime : Has::DayOnly;
    };
    // Takes the common case without the write lock.
    if (present() == Has::DayAndTime)
        return;
    // Looked at again inside the write lock, so two counters starting
    // together add it once.
    db::Transaction tx(system);
    switch (present()) {
    case Has::Nothing:
        system.exec("CREATE TABLE MDAY (ID INTEGER PRIMARY KEY, MDAY DATE, MTIME TIME)");
        // Row 1 starts with no day, so no update is recorded until the first confirmation.
        system.exec("INSERT INTO MDAY (ID, MDAY, MTIME) VALUES (1, NULL, NULL)");
        break;
    case Has::DayOnly:
        // A file made before the time of the load was kept: its day stays,
        // its time is empty until the next confirmation.
        system.exec("ALTER TABLE MDAY ADD COLUMN MTIME TIME");
        break;
    case Has::DayAndTime:
        break;
    }
    tx.commit();
}

} // namespace stockbook
