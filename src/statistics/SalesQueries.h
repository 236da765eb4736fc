// The sales statistics of a period, read from the order log (USE of
// USE.dat): the orders one by one, and the valid orders totalled per day,
// per weekday and per calendar month. The day totals are one grouped query
// on the USEDAY index; the weekday and month totals are folded from them. Both end days belong to the period; a "from" after the "to"
// gives nothing. Sums of yen and guests are exact 64-bit integers.
//
// Every function opens the file read-only for its one query and throws
// db::Error when it cannot be read.
#pragma once

#include "platform/FlexRows.h"
#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

namespace statistics {

// The sales list's columns, in the order the list shows them.
enum SaleColumn {
    kSaleId,          // USEID
    kSaleDay,         // yyyy/MM/dd
    kSaleWeekday,     // 日 … 土
    kSaleSlip,        // DID
    kSaleTime,        // H:mm
    kSaleCustomerNo,  // USENO
    kSaleName,        // USENAM
    kSaleKind,        // "RP" registered customer, else "新規"
    kSalePointsAdded, // USEPOI
    kSalePointsUsed,  // USEPOI2
    kSaleStaff,       // USEACC
    kSaleAmount,      // USETAX
    kSaleGuests,      // USEPEP
    kSaleOrder,       // USEORD
    kSaleArea,        // USEC1
    kSaleColumns
};

// Order and point-share rows of the period (visit flag 1), in key order,
// each row its kSaleColumns cells as the list shows them, kept as plain
// UTF-8 rows. Deleted orders are listed (amount 0, the deletion text); call
// rows are not. The count and the sums leave the deleted rows (status 1)
// out, as every other statistic does; the sums are those of the figure
// columns' texts, each text read as its leading number and each addition
// rounded half to even.
struct SalesList {
    FlexRows rows;
    qint64 counted = 0;  // the rows listed that are not deleted
    QList<int> deleted; // the deleted rows' indexes in rows, ascending
    qint64 pointsAdded = 0, pointsUsed = 0, amount = 0, guests = 0;
};
SalesList salesList(const QString& useFile, const QDate& from, const QDate& to);

// Valid orders (USEJUB 0) summed.
struct Totals {
    qint64 sales = 0;  // SUM(USETAX)
    qint64 orders = 0; // number of orders
    qint64 guests = 0; // SUM(USEPEP)
    Totals& operator+=(const Totals& o)
    {
        sales += o.sales;
        orders += o.orders;
        guests += o.guests;
        return *this;
    }
    bool operator==(const Totals&) const = default;
};

struct DayTotal {
    QDate day;
    Totals totals;
};
struct MonthTotal {
    QString month; // "yyyy/MM"
    Totals totals;
};

// Days with valid orders, in date order.
QVector<DayTotal> TotalsByDay(const QString& useFile, const QDate& from, const QDate& to);
// Indexed by weekday, Monday first (0 Monday … 6 Sunday); days without
// orders are zero.
std::array<Totals, 7> TotalsByWeekday(const QString& useFile, const QDate& from, const QDate& to);
// Months with valid orders, in date order.
QVector<MonthTotal> TotalsByMonth(const QString& useFile, const QDate& from, const QDate& to);

// The same two views folded from day totals already read (in date order);
// a day that is no date belongs to no weekday and no month.
std::array<Totals, 7> WeekdayTotals(const QVector<DayTotal>& days);
QVector<MonthTotal> MonthTotals(const QVector<DayTotal>& days);

// The indexes the period totals read, added to an older USE.dat when
// missing: into the order log open in `use`, or into the file at useFile.
// Throws db::Error.
void ensureIndexes(db::Database& use);
void ensureIndexes(const QString& useFile);

} // namespace statistics
