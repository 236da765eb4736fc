#include "reports/material_totals/MaterialTotals.h"

#include "platform/db.h"
#include "shared/Dates.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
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
    if (hour < 9)
        return -1;
    if (hour <= 10)
        return 0;
    if (hour <= 20)
        return hour - 10;
    return 11;
}

const QString kUnnamed = QStringLiteral("不明");

} // namespace

const QStringList& BandLabels()
{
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
    QVector<Figures> bands(kBands + 1);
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
    QVector<stockbook::MenuCount> counts = stockbook::menuTotals(Module1::DataFile("USE.dat"), from, to);
    std::sort(counts.begin(), counts.end(),
              [](const stockbook::MenuCount& a, const stockbook::MenuCount& b) { return a.menu < b.menu; });
    QVector<MenuSold> menus;
    menus.reserve(counts.size());
    for (const stockbook::MenuCount& c : counts)
        menus.push_back({QString(), c.menu, numbers::RoundHalfEven(c.quantity)});
    return menus;
}

QVector<MenuGroup> ReadMenuGroups()
{
    QVector<MenuGroup> groups;
    db::Database d(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    for (db::Recordset rs(d, "SELECT MENGRO, MENNAM FROM MENU ORDER BY MENID"); !rs.EOF_(); rs.MoveNext()) {
        const QString name = FieldText(rs, "MENNAM");
        if (!name.isEmpty())
            groups.push_back({FieldText(rs, "MENGRO"), name});
    }
    return groups;
}

QVector<recipes::RecipeLine> ReadRecipeLines()
{
    db::Database d(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    return recipes::readRecipeLines(d);
}

void AssignMenuCategories(QVector<MenuSold>& menus, const QVector<MenuGroup>& groups)
{
    // The texts an order line of each item can carry, in the order of the
    // passes: the plain names, then each noodle variant over all items.
    QHash<QString, QString> categoryOf;
    for (const MenuGroup& g : groups)
        categoryOf.insert(g.menu, g.category);
    for (const QString& variant : recipes::noodleVariants())
        for (const MenuGroup& g : groups)
            categoryOf.insert(g.menu + ">" + variant, g.category);
    for (MenuSold& m : menus) {
        const auto it = categoryOf.constFind(m.menu);
        m.category = it == categoryOf.cend() || it->isEmpty() ? kOtherCategory : *it;
    }
}

recipes::Expansion MaterialUse(const QVector<MenuSold>& menus, const QVector<recipes::RecipeLine>& recipe)
{
    QVector<recipes::OrderedMenu> orders;
    orders.reserve(menus.size());
    for (const MenuSold& m : menus)
        orders.push_back({m.menu, double(m.quantity)});
    return recipes::expand(orders, recipe);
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
    const QString t = monthText.trimmed();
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
    QHash<QString, int> rowOf;
    for (int d = 1; d <= m.days; ++d) {
        const QDate day(firstDay.year(), firstDay.month(), d);
        DayTotals t = TotalDays(day, day, groups, recipe);
        m.bands.push_back(t.bands);
        for (const recipes::MaterialTotal& u : t.use.totals) {
            auto it = rowOf.constFind(u.material);
            int row;
            if (it == rowOf.cend()) {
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
    for (MonthTotals::Material& mat : m.materials)
        if (mat.name.isEmpty())
            mat.name = kUnnamed;
    return m;
}

QStringList MonthsWithOrders()
{
    QStringList months;
    for (const statistics::MonthTotal& m :
         statistics::totalsByMonth(Module1::DataFile("USE.dat"), QDate(1, 1, 1), QDate(9999, 12, 31)))
        months << m.month;
    return months;
}

} // namespace materialtotals
