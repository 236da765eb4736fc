// How the screens show a customer row and a history row: the small text
// rules of the customer panel, the result lists and the history list (the
// sex and age-band captions are in shared/CustomerCodes.h, a customer's
// point totals in customer_panel/Points.h).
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

// The caller look-up: the customers with the number as either telephone,
// the highest reading last (the last row read names the caller).
inline constexpr const char* kCallerLookupSql =
    "SELECT * FROM CUSTOMER WHERE CUSTEL1 = ? OR CUSTEL2 = ? ORDER BY CUSNAK DESC";

} // namespace customerpanel
