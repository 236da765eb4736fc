/*
 * Totals a stretch of days or a whole month for the material totals screen: hour-band figures,
 * menus sold with their categories, and the material use their recipes give. TotalDays chains the
 * steps for one stretch: TotalHourBands, then CountMenusSold, then AssignMenuCategories, then
 * MaterialUse over those menus. TotalMonth runs two grouped queries for the month and splits them
 * by day. Each day is then totalled in the same way, and the day's material use becomes one column
 * of a table whose rows are added in order of first use.
 */
#include "reports/material_totals/MaterialTotals.h"

#include "platform/db.h"
#include "shared/Dates.h"
#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include <QStringList>
#include <optional>
#include "shared/Numbers.h"
#include "shared/Trim.h"
#include "statistics/SalesQueries.h"
#include "statistics/StockBook.h"

#include <QHash>
#include <algorithm>

using dailyreport::Figures;
using Module1::FieldText;

namespace materialtotals {

namespace {

// The band of an hour of the day, 0 to 11; -1 before the first band.
int bandOf(int hour)
{
    // Hours 9 and 10 share band 0 and 11 to 20 get one band each, so hour 15 gives band 5,
    // labelled "15:00～16:00"; 21 and later all fall into band 11.
    if (hour < 9)
        return -1;
    if (hour <= 10)
        return 0;
    if (hour <= 20)
        return hour - 10;
    return 11;
}

const QString kUnnamed = QStringLiteral("不明");

// The category of every text an order line of an item can carry, in the
// order of the passes: the plain names, then each noodle variant over all
// items; a later entry wins.
QHash<QString, QString> categoryTable(const QVector<MenuGroup>& groups)
{
    // QHash::insert replaces an existing key, which is how a later group or variant pass overrides
    // an earlier one for the same text.
    QHash<QString, QString> categoryOf;
    for (const MenuGroup& g : groups)
        categoryOf.insert(g.menu, g.category);
    for (const QString& variant : recipes::NoodleVariants())
        for (const MenuGroup& g : groups)
            categoryOf.insert(g.menu + ">" + variant, g.category);
    return categoryOf;
}

void assignCategories(QVector<MenuSold>& menus, const QHash<QString, QString>& categoryOf)
{
    for (MenuSold& m : menus) {
        const auto it = categoryOf.constFind(m.menu);
        // A matched item saved with an empty category is treated like no match and also gets
        // kOtherCategory.
        m.category = it == categoryOf.cend() || it->isEmpty() ? kOtherCategory : *it;
    }
}

// Menus sold in menu order, the quantity of each rounded half to even.
void sortByMenu(QVector<MenuSold>& menus)
{
    // Orders by QString's operator<, which compares UTF-16 code units, not a locale's collation.
    std::sort(menus.begin(), menus.end(), [](const MenuSold& a, const MenuSold& b) { return a.menu < b.menu; });
}

// Every order line of the days from..to summed by day and menu text, in one
// query: each day by its stored text, with its menus as CountMenusSold gives
// them for that day alone.
QHash<QString, QVector<MenuSold>> menusSoldByDay(const QDate& from, const QDate& to)
{
    // Keyed by the ORDDAY value as the reader returns it in text form; the quantity sum is rounded
    // half to even into a whole number.
    QHash<QString, QVector<MenuSold>> byDay;
    db::Database d(Module1::DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Reader rs(d, "SELECT ORDDAY, ORDMEN, SUM(ORDNU) AS b FROM ORD WHERE ORDDAY BETWEEN ? AND ?"
                     " GROUP BY ORDDAY, ORDMEN",
                  {from, to});
    const int day = rs.column("ORDDAY"), menu = rs.column("ORDMEN"), quantity = rs.column("b");
    while (rs.next())
        byDay[rs.value(day).toString()].push_back(
            {QString(), FieldText(rs, menu), numbers::RoundHalfEven(rs.value(quantity).toDouble())});
    for (QVector<MenuSold>& menus : byDay)
        sortByMenu(menus);
    return byDay;
}

} // namespace

const QStringList& BandLabels()
{
    // Built once on first call; h runs 10 to 21, giving exactly kBands labels.
    static const QStringList labels = [] {
        QStringList l;
        for (int h = 10; h <= 21; ++h)
            l << QString("%1:00～%2:00").arg(h).arg(h + 1);
        return l;
    }();
    return labels;
}

QVector<Figures> HourBands(const QVector<std::optional<Figures>>& byHour)
{
    // Entries 0 to 11 are the bands and entry kBands (12) is their running total, so hours before
    // 9 or without figures reach neither.
    QVector<Figures> bands(kBands + 1);
    // Only as many hours as byHour holds are read; a shorter vector leaves the later bands
    // untouched.
    for (int h = 0; h < byHour.size(); ++h) {
        const int b = bandOf(h);
        if (b < 0 || !byHour[h])
            continue;
        bands[b] += *byHour[h];
        bands[kBands] += *byHour[h];
    }
    return bands;
}

QVector<Figures> TotalHourBands(const QDate& from, const QDate& to)
{
    return HourBands(dailyreport::TotalByHour(from, to));
}

QVector<MenuSold> CountMenusSold(const QDate& from, const QDate& to)
{
    const QVector<stockbook::MenuCount> counts = stockbook::MenuTotals(Module1::DataFile("USE.dat"), from, to);
    QVector<MenuSold> menus;
    menus.reserve(counts.size());
    for (const stockbook::MenuCount& c : counts)
        menus.push_back({QString(), c.menu, numbers::RoundHalfEven(c.quantity)});
    sortByMenu(menus);
    return menus;
}

QVector<MenuGroup> ReadMenuGroups()
{
    QVector<MenuGroup> groups;
    db::Database d(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    for (db::Recordset rs(d, "SELECT MENGRO, MENNAM FROM MENU ORDER BY MENID"); !rs.EOF_(); rs.MoveNext()) {
        const QString name = FieldText(rs, "MENNAM");
        // Rows without a menu name are dropped, so they never enter the category table.
        if (!name.isEmpty())
            groups.push_back({FieldText(rs, "MENGRO"), name});
    }
    return groups;
}

QVector<recipes::RecipeLine> ReadRecipeLines()
{
    db::Database d(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    return recipes::ReadRecipeLines(d);
}

void AssignMenuCategories(QVector<MenuSold>& menus, const QVector<MenuGroup>& groups)
{
    assignCategories(menus, categoryTable(groups));
}

recipes::Expansion MaterialUse(const QVector<MenuSold>& menus, const QVector<recipes::RecipeLine>& recipe)
{
    QVector<recipes::OrderedMenu> orders;
    orders.reserve(menus.size());
    for (const MenuSold& m : menus)
        orders.push_back({m.menu, double(m.quantity)});
    return recipes::Expand(orders, recipe);
}

DayTotals TotalDays(const QDate& from, const QDate& to, const QVector<MenuGroup>& groups,
                    const QVector<recipes::RecipeLine>& recipe)
{
    DayTotals t;
    t.bands = TotalHourBands(from, to);
    t.menus = CountMenusSold(from, to);
    AssignMenuCategories(t.menus, groups);
    t.use = MaterialUse(t.menus, recipe);
    return t;
}

std::optional<QDate> MonthFirstDay(const QString& monthText)
{
    const QString t = Module1::Trim(monthText);
    // Exactly one slash is required; "2006/11" becomes "2006/11/1", and the result is whatever
    // dates::ParseDate gives for that text.
    if (t.count('/') != 1)
        return std::nullopt;
    return dates::ParseDate(QString(t + "/1"));
}

MonthTotals TotalMonth(const QString& monthText, const QDate& firstDay, const QVector<MenuGroup>& groups,
                       const QVector<recipes::RecipeLine>& recipe)
{
    MonthTotals m;
    m.month = monthText;
    m.days = firstDay.daysInMonth();
    // first and last span the whole month whatever day of it firstDay holds.
    const QDate first(firstDay.year(), firstDay.month(), 1);
    const QDate last(firstDay.year(), firstDay.month(), m.days);
    // Two grouped queries for the month; each day is then totalled as a
    // stretch of that one day would be.
    const QHash<QString, QVector<std::optional<Figures>>> hours = dailyreport::TotalByDayAndHour(first, last);
    QHash<QString, QVector<MenuSold>> menus = menusSoldByDay(first, last);
    const QHash<QString, QString> categoryOf = categoryTable(groups);
    // Twenty-four empty hours stand in for a day without orders, so HourBands still yields 13
    // default entries for it.
    const QVector<std::optional<Figures>> noHours(24);
    QHash<QString, int> rowOf;
    for (int d = 1; d <= m.days; ++d) {
        const QString dayText = QDate(first.year(), first.month(), d).toString("yyyy/MM/dd");
        DayTotals t;
        const auto h = hours.constFind(dayText);
        t.bands = HourBands(h == hours.cend() ? noHours : *h);
        // take removes the day's list from the hash; a day with no orders gets an empty list and
        // thus no material use.
        t.menus = menus.take(dayText);
        assignCategories(t.menus, categoryOf);
        t.use = MaterialUse(t.menus, recipe);
        m.bands.push_back(t.bands);
        for (const recipes::MaterialTotal& u : t.use.totals) {
            auto it = rowOf.constFind(u.material);
            int row;
            if (it == rowOf.cend()) {
                // A material first used on day 3 gets a new row whose days 1 and 2 stay empty;
                // rowOf keeps one row per material name across the month.
                row = int(m.materials.size());
                rowOf.insert(u.material, row);
                m.materials.push_back({u.material, QVector<std::optional<qint64>>(m.days)});
            } else {
                row = *it;
            }
            m.materials[row].byDay[d - 1] = u.used;
        }
        if (d == m.days)
            m.lastDay = std::move(t);
    }
    // Empty names are replaced only after every day is filed, so all nameless materials share the
    // one row keyed by the empty name.
    for (MonthTotals::Material& mat : m.materials)
        if (mat.name.isEmpty())
            mat.name = kUnnamed;
    return m;
}

QStringList MonthsWithOrders()
{
    QStringList months;
    // The range from year 1 to 9999 takes in every stored order, so each month with a total is
    // listed.
    for (const statistics::MonthTotal& m :
         statistics::TotalsByMonth(Module1::DataFile("USE.dat"), QDate(1, 1, 1), QDate(9999, 12, 31)))
        months << m.month;
    return months;
}

} // namespace materialtotals
