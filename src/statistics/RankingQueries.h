// The rankings and the hour and area counts of a period, read from the
// order log of USE.dat: order lines (ORD) by menu, order-log rows (USE) by
// customer, by hour of the day and customer kind, and by delivery area.
// Both end days belong to the period; a "from" after the "to" gives
// nothing. A deleted order (status 1) counts nowhere: its order-log row is
// left out, and its order lines were removed when it was deleted. Every
// other status counts (orders, calls, point shares) unless a function says
// otherwise. Sums are whole numbers; a sum over values that are all empty
// is 0.
//
// Every function opens the file read-only for its one query and throws
// db::Error when it cannot be read.
#pragma once

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

namespace statistics {

// The sales of a group of order lines, as an SQL sum: a line stores its
// quantity (ORDNU) and its unit price (ORDMON), so three bowls at 900 yen
// on one line are 2 700 yen.
inline constexpr const char* kMenuSales = "SUM(ORDNU * ORDMON)";

// A menu text of the order lines with its quantity and amount.
struct MenuFigures {
    QString menu;     // ORDMEN; "" for lines without one
    qint64 quantity;  // SUM(ORDNU)
    qint64 amount;    // kMenuSales
    bool operator==(const MenuFigures&) const = default;
};

// Every order line of the period by menu, most sold first; menus sold
// alike in menu order.
QVector<MenuFigures> MenuRanking(const QString& useFile, const QDate& from, const QDate& to);

// The lines of order type 0 of the period by menu, in menu order.
QVector<MenuFigures> PeriodMenuTotals(const QString& useFile, const QDate& from, const QDate& to);

struct CustomerFigures {
    QString customerNo; // USENO as text ("0" no customer)
    QString name;       // USENAM
    qint64 visits;      // SUM(USEC3): orders and point shares
    qint64 amount;      // SUM(USETAX)
    qint64 pointsAdded; // SUM(USEPOI)
    qint64 pointsUsed;  // SUM(USEPOI2)
    qint64 guests;      // SUM(USEPEP)
    bool operator==(const CustomerFigures&) const = default;
};

// The rows of the period by customer number and name together, most
// visits first; equal visits in number and name order.
QVector<CustomerFigures> CustomerRanking(const QString& useFile, const QDate& from, const QDate& to);

// A count in one hour of the day for one group (a customer kind, a menu).
struct HourFigure {
    QString key; // USEC2 or ORDMEN as text; "" when missing
    qint64 value;
    bool operator==(const HourFigure&) const = default;
};
// Indexed by the hour of the day, 0 to 23; each hour's groups in key order.
using ByHour = std::array<QVector<HourFigure>, 24>;

// The guests (SUM(USEPEP)) of the period's rows by hour of their time and
// customer kind. An hour covers h:00:00 to h:59:59 of every day of the
// period; rows without a time belong to no hour.
ByHour GuestsByHour(const QString& useFile, const QDate& from, const QDate& to);

// The menu texts of the period's order lines, in menu order.
QVector<QString> PeriodMenus(const QString& useFile, const QDate& from, const QDate& to);
// The number of order lines (COUNT(ORDMEN)) of the period by hour of their
// time and menu; every order type counts.
ByHour MenuLinesByHour(const QString& useFile, const QDate& from, const QDate& to);

struct AreaFigures {
    QString area;      // USEC1 as stored
    qint64 newRows;    // rows of customer kind 0 (a new caller)
    qint64 repeatRows; // rows of kind 1 (a registered customer)
    qint64 sales;      // SUM(USETAX)
    qint64 rows() const { return newRows + repeatRows; }
    bool operator==(const AreaFigures&) const = default;
};
// The period's rows by delivery area, in area order. Point-share rows
// (kind 2) are no orders and count nowhere, not even in the sales; an area
// that has nothing else gives no group.
QVector<AreaFigures> AreaTotals(const QString& useFile, const QDate& from, const QDate& to);

} // namespace statistics
