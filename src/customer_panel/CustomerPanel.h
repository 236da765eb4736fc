// How the screens show a customer row and a history row: the small text
// rules of the customer panel, the result lists and the history list, and
// the point totals of a customer (the sex and age-band captions are in
// shared/CustomerCodes.h).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Recordset;
}

namespace customerpanel {

// Every field of the current row, each read as FieldText reads it. This is
// the form in which every screen hands a customer to the order screen's
// panel (FrmMain::FillCustomerPanel).
QHash<QString, QString> RowFields(const db::Recordset& rs);

// Year, month and day of a stored birthday "y/m/d": always three texts,
// the parts the text has and empty texts for the rest.
QStringList BirthdayParts(const QString& birthday);

// A stored time "H:mm:ss" as the history list shows it, "H:mm"; the empty
// text stays empty.
QString HistoryTime(const QString& time);
// An address as the lists show it: one that begins with the shop's city
// "広島市" is trimmed and shown from the ward on; any other as stored.
QString ShortAddress(const QString& address);

// A customer's points from the order log: earned minus used, and visits.
struct PointTotals {
    bool found = false; // false when no counted row names the customer
    qint64 balance = 0;
    qint64 visits = 0;
};
// Sums the order-log rows of the customer; deleted orders (USEJUB = 1)
// count for neither the balance nor the visits. With a period
// ("yyyy/MM/dd" both), only rows whose USEDAY lies in it count. Exact
// decimal; throws db::Error when USE.dat cannot be read.
PointTotals ReadPointTotals(qint64 customerNo, const QString& fromDay = QString(), const QString& toDay = QString());

// The caller look-up: the customers with the number as either telephone,
// the highest reading last (the last row read names the caller).
inline constexpr const char* kCallerLookupSql =
    "SELECT * FROM CUSTOMER WHERE CUSTEL1 = ? OR CUSTEL2 = ? ORDER BY CUSNAK DESC";

} // namespace customerpanel
