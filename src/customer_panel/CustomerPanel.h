// How the screens show a customer row and a history row: the small text
// rules of the customer panel, the result lists and the history list (the
// sex and age-band captions are in shared/CustomerCodes.h, a customer's
// point totals in customer_panel/Points.h).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace db {
class Recordset;
}

namespace customerpanel {

// A customer as the screens hand it to each other (the order screen's
// panel, the search dialogs, the touch pad, the incoming call, the
// registration screen's search): the CUSTOMER columns, each text as
// FieldText reads it.
// A customer handed between screens: one with a customer row (registered),
// or a caller found in no row (new).
enum class CustomerKind : qint64 { NewCaller = 0, Registered = 1 };

struct Customer {
    QString id;           // CUSID
    QString name;         // CUSNAM
    QString kana;         // CUSNAK
    QString postalCode;   // CUSMAI
    QString building;     // CUSBIL
    QString room;         // CUSROO
    QString tel1;         // CUSTEL1
    QString tel2;         // CUSTEL2
    QString memo;         // CUSMEM
    QString mail;         // CUSMAD
    QString map;          // CUSMAP
    QString address;      // CUSADD
    QString area;         // CUSC1
    QString deliveryMemo; // CUSMEM2
    QString referrer;     // CUSTI
    QString sex;          // CUSTI2
    QString ageBand;      // CUSTI3
    QString birthday;     // CUSBIR
    // CUSBIRF, 1 when the birthday bonus is due; none when the one handing
    // the customer over does not know it (a caller without a customer row).
    std::optional<QString> birthdayFlag;

    bool operator==(const Customer&) const = default;
};

// The CUSTOMER column behind each text field of Customer (the birthday
// flag, CUSBIRF, is not among them: it may be unknown).
struct CustomerColumn {
    const char* name;
    QString Customer::*field;
};
std::span<const CustomerColumn> CustomerColumns();
inline constexpr const char* kBirthdayFlagColumn = "CUSBIRF";

// The customer of the current row of a CUSTOMER query.
Customer ReadCustomer(const db::Recordset& rs);

// Year, month and day of a stored birthday "y/m/d": always three texts,
// the parts the text has and empty texts for the rest.
QStringList BirthdayParts(const QString& birthday);

// A stored time "H:mm:ss" as the history list shows it, "H:mm"; the empty
// text stays empty.
QString HistoryTime(const QString& time);
// An address as the lists show it: one that begins with the shop's city
// "広島市" is trimmed and shown from the ward on; any other as stored.
QString ShortAddress(const QString& address);


} // namespace customerpanel
