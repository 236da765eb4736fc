// The order confirmation's reading of one order-log row (USE of USE.dat)
// and the block of text the confirmation window shows for it.
#pragma once

#include <QString>

// Which control of the order screen asked for the confirmation: the 確認
// button of the history view or F4 in the history list. The two lay the text
// out slightly differently.
enum class CheckOpener { Button, Key };

namespace customerpanel {

// The fields of an order-log row the confirmation shows, as FieldText
// reads them.
struct OrderCheckRow {
    QString staff;   // USEACC
    QString time;    // USETI
    QString name;    // USENAM
    QString address; // USEADD
    QString kind;    // USECLA, the order type
    QString summary; // USEORD
    QString amount;  // USETAX
    QString memo;    // USEMEM
    bool operator==(const OrderCheckRow&) const = default;
};

// The row whose USEID is useId in the order log at useFile. Throws db::Error
// when there is no such row or the file cannot be read.
OrderCheckRow ReadOrderCheck(const QString& useFile, qint64 useId);

} // namespace customerpanel

// The confirmation text of a row.
QString OrderCheckText(const customerpanel::OrderCheckRow& row, CheckOpener opener);
