// The material totals: the valid orders of one day, a period or every day of
// a month by hour band, the menus sold with their categories, and the
// materials those menus use by their recipes.
//
// Hour bands follow the shop's evening: band 1 "10:00～11:00" takes the
// orders from 9:00:00 to 10:59:59, bands 2 to 11 one hour each, band 12
// "21:00～22:00" everything from 21:00:00 to 23:59:59; orders before 9:00
// belong to no band and not to the total. Menus sold count every order line
// of the days. Material use is recipes::Expand over the menus sold.
//
// The queries read USE.dat and SYSTEM.dat of the data folder read-only and
// throw db::Error when a file cannot be read.
#pragma once

#include "menus/RecipeExpansion.h"
#include "reports/DailyTotals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace materialtotals {

// The twelve band labels, "10:00～11:00" to "21:00～22:00".
const QStringList& BandLabels();
constexpr int kBands = 12;

// Figures of the twelve bands, then their total (13 entries), from the
// figures by hour of dailyreport::TotalByHour.
QVector<dailyreport::Figures> HourBands(const QVector<std::optional<dailyreport::Figures>>& byHour);
// The bands and total of the valid orders of the days from..to.
QVector<dailyreport::Figures> TotalHourBands(const QDate& from, const QDate& to);

// A menu sold: its category, its menu text and the quantity sold.
struct MenuSold {
    QString category;
    QString menu;
    qint64 quantity = 0;
    bool operator==(const MenuSold&) const = default;
};
// Every order line of the days from..to summed by menu text (the stock
// book's menu totals), in menu order. The categories stay empty.
QVector<MenuSold> CountMenusSold(const QDate& from, const QDate& to);

// A menu item and the category it was saved under.
struct MenuGroup {
    QString category; // MENGRO
    QString menu;     // MENNAM
};
// The named menu items of MENU (SYSTEM.dat), in slot order.
QVector<MenuGroup> ReadMenuGroups();
// Every recipe line of MENUMAT (SYSTEM.dat), in key order.
QVector<recipes::RecipeLine> ReadRecipeLines();

// The category every menu sold shows when no menu item has its name.
inline const QString kOtherCategory = QStringLiteral("お好み焼き");
// Gives each menu sold the category of the menu item of the same name, or
// of the item whose name and a noodle variant (">そば", …) make its text;
// a later match wins over an earlier one. A menu no item matches gets
// kOtherCategory.
void AssignMenuCategories(QVector<MenuSold>& menus, const QVector<MenuGroup>& groups);

// The material use of the menus sold.
recipes::Expansion MaterialUse(const QVector<MenuSold>& menus, const QVector<recipes::RecipeLine>& recipe);

// Everything the screen shows for a stretch of days.
struct DayTotals {
    QVector<dailyreport::Figures> bands; // 12 bands and the total
    QVector<MenuSold> menus;
    recipes::Expansion use;
};
DayTotals TotalDays(const QDate& from, const QDate& to, const QVector<MenuGroup>& groups,
                    const QVector<recipes::RecipeLine>& recipe);

// A month text as the month list writes it, "2006/11" (the month of one or
// two digits): the month's first day; nothing for any other text.
std::optional<QDate> MonthFirstDay(const QString& monthText);

// The month run: every day of one month.
struct MonthTotals {
    QString month;   // the month text, as chosen
    int days = 0;    // 28 to 31
    // By day (index day − 1): the 12 bands and the day's total.
    QVector<QVector<dailyreport::Figures>> bands;
    struct Material {
        QString name; // "不明" for a material without a name
        QVector<std::optional<qint64>> byDay; // index day − 1; empty: not used that day
    };
    // Every material used in the month once, in the order of first use.
    QVector<Material> materials;
    DayTotals lastDay; // the month's last day
};
// Totals every day of the month of firstDay. Throws db::Error.
MonthTotals TotalMonth(const QString& monthText, const QDate& firstDay, const QVector<MenuGroup>& groups,
                       const QVector<recipes::RecipeLine>& recipe);

// The months with valid orders, oldest first, as "yyyy/MM".
QStringList MonthsWithOrders();

} // namespace materialtotals
