// The customer table CUSTOMER of SYSTEM.dat: a customer read, added, saved,
// deleted and searched as one Customer (customer_panel/CustomerPanel.h),
// converted to and from the stored values here only. Every outside value is
// a bound parameter.
#pragma once

#include "customer_panel/CustomerPanel.h"
#include "platform/db.h"
#include "shared/Numbers.h"

#include <QString>
#include <optional>
#include <QVector>

namespace customers {

// The AgeBand code of a caption ("10代前半" 1 … "90代後半" 18), 0 for any
// other text.
int AgeBandCode(const QString& caption);
// Year, month and day joined by "/"; empty when any of the three is empty.
QString BirthdayText(const QString& year, const QString& month, const QString& day);

// The next customer number: one above the highest number ever given, kept
// across deletions. Runs inside the write transaction that inserts the row.
qint64 NextCustomerId(db::Database& systemDb);

// The stored row of the customer number; none when there is no such row.
// Throws db::Error when the file cannot be read.
std::optional<customerpanel::Customer> ReadCustomer(const QString& systemFile, qint64 id);

// The first stored customer whose either telephone has the digits of number;
// none when no customer has them. Throws db::Error when the file cannot be read.
std::optional<customerpanel::Customer> FirstCustomerWithPhone(const QString& systemFile, const QString& number);

// Puts the customer's birthday flag down (CUSBIRF 0) once the bonus has
// been given. Throws db::Error; nothing is written then.
void ClearBirthdayFlag(const QString& systemFile, qint64 id);

// Adds the customer with a new number, computed and inserted in one write
// transaction; returns the number. The texts become the stored values:
// address, area and delivery memo without surrounding blanks, the birthday
// flag, referrer, sex and age band as numbers (the referrer's leading
// number), an empty birthday not written. Throws db::Error and stores
// nothing on any failure. With db::Wait::No a file another counter holds
// is not waited for (db::isBusy).
qint64 AddCustomer(const QString& systemFile, const customerpanel::Customer& c, db::Wait wait = db::Wait::Yes);

enum class SaveOutcome {
    Saved,
    Missing,          // no row of that number: nothing written
    ChangedElsewhere, // the row is no longer as loaded: nothing written
};
// Saves the edits of the customer loaded.id, in one write transaction:
// writes, converted as the add does, every field in which edited differs
// both from loaded (the form changed it) and from the row as it is stored
// now; any other field keeps what is stored, so a save without edits leaves
// the row exactly as it was, and an overwrite never takes back another
// counter's change to a field this form did not change. Unless overwrite,
// a row that differs from loaded (changed since the form read it) is left
// alone and reported. Throws db::Error on failure.
SaveOutcome SaveCustomer(const QString& systemFile, const customerpanel::Customer& loaded,
                         const customerpanel::Customer& edited, bool overwrite);
// Whether a customer of that number exists. Throws db::Error on failure.
bool CustomerExists(const QString& systemFile, qint64 id);
// The customer number a referrer box stands for: its leading number, 0
// (no referrer) when it has none.
qint64 ReferrerNumber(const QString& typed);
// Removes the row of that number; false when there was none.
bool DeleteCustomer(const QString& systemFile, qint64 id);

// Writes the customer registered for the caller of the order-log row key
// (USE.dat at useFile) into that row, with kind as its CustomerKind, in one
// write transaction: a call row (status 3 or empty, no point share) takes
// the customer; an order stored without a customer (valid, customer number
// 0) takes the customer and the points its amount earns at pointRate. A
// row with a phone keeps it; one without takes the customer's phone 1, else
// phone 2, as the customer row stores them. False, nothing written, for any
// other row. Throws db::Error on failure.
bool AttachToOrderLogRow(const QString& useFile, qint64 key, const customerpanel::Customer& c, const QString& kind,
                         numbers::Decimal pointRate);

// Search keys of the registration screen; an empty (after trimming) key
// takes no part. Name, kana, address and building match anywhere in the
// field, the kana and the building name in any kana width; a telephone
// matches by its digits, by customersearch::PhoneMatches.
struct SearchKeys {
    QString name, kana, tel, address, building;
};
// The customers found, highest reading first, whatever width each reading
// is stored in.
QVector<customerpanel::Customer> SearchCustomers(const QString& systemFile, const SearchKeys& keys);

// The order screen's search: every key given (trimmed) must match, each
// anywhere inside its field: the reading and the building name in any kana
// width; the telephone as the lookup boxes take it (customersearch::
// PhoneMatches: a whole number equal to either number, a part of one
// anywhere in either). An empty key takes no part.
struct PanelSearchKeys {
    QString kana, tel, building;
};
// One customer the order screen's search found, as its result list shows it.
struct PanelSearchRow {
    QString id, name, tel1, tel2;
    QString address; // address, building and room joined
};
struct PanelSearchResult {
    // Highest reading first, whatever width each reading is stored in.
    QVector<PanelSearchRow> rows;
    // The last customer listed, read whole in the same read transaction;
    // none when nothing was found.
    std::optional<customerpanel::Customer> last;
};
// Throws db::Error when the file cannot be read.
PanelSearchResult SearchForPanel(const QString& systemFile, const PanelSearchKeys& keys);

} // namespace customers
