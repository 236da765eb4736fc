// The customer lists of the touch pad and of the customer search dialog,
// read from CUSTOMER of SYSTEM.dat. The screens call these with the typed
// keys and show what comes back; the conditions are those of
// customer_panel/CustomerSearch, every typed value a bound parameter.
#pragma once

#include "customer_panel/CustomerPanel.h"

#include <QByteArrayView>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace db {
class Database;
}

namespace customerpanel {

// How the touch pad looks a customer up: by customer number, by a part of
// the reading (any kana width), or by telephone (the lookup boxes' rule:
// ten or more characters the whole number, fewer a part of either).
enum class PadSearch { Number = 0, Reading = 1, Phone = 2 };

// One customer of a list, as the list readers hand it over: its fields as
// the texts FieldText shows, in UTF-8; the cells are valid during the call
// only.
using ListRow = std::function<void(std::span<const QByteArrayView> cells)>;

// The CUSTOMER fields of the touch pad's list, in the order ReadPadList
// hands them over: CUSID, CUSNAM, CUSTEL1, CUSNAK, … CUSTI2, CUSBIRF.
std::span<const char* const> PadListFields();

// Reads the customers that typed finds by kind (every customer when typed
// is blank), highest reading first, and calls row once for each with its
// fields (PadListFields). Throws db::Error when the file cannot be read, and
// for a number search whose key is no number.
void ReadPadList(const QString& systemFile, PadSearch kind, const QString& typed, const ListRow& row);

// The search dialog's telephone search: the customers either of whose
// telephones matches the digits by the lookup boxes' rule (every customer
// for blank digits), highest reading first. Throws db::Error.
QVector<Customer> CustomersByPhone(const QString& systemFile, const QString& digits);
QVector<Customer> CustomersByPhone(db::Database& system, const QString& digits);

// The search dialog's kana search, on the reading or on the building name
// (any kana width), lowest reading first: with range, the name's first kana
// lies in it (a row key such as カ to ゴ); without, the name begins with the
// trimmed prefix. Throws db::Error.
struct KanaKey {
    bool byReading = true;
    std::optional<std::pair<QChar, QChar>> range;
    QString prefix;
};
QVector<Customer> CustomersByKana(const QString& systemFile, const KanaKey& key);
// Both on an open connection to SYSTEM.dat.
QVector<Customer> CustomersByKana(db::Database& system, const KanaKey& key);

// The CUSTOMER fields of the search dialog's list, in the order its list
// readers hand them over: CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSBIL,
// CUSROO, CUSMEM, CUSC1, CUSADD, CUSMEM2.
std::span<const char* const> DialogListFields();
// The customers CustomersByPhone / CustomersByKana find, in the same order,
// read with the list's fields only: row is called once for each with its
// fields (DialogListFields). Throw db::Error.
void ListByPhone(db::Database& system, const QString& digits, const ListRow& row);
void ListByKana(db::Database& system, const KanaKey& key, const ListRow& row);

// The customer of that number, read whole; none when there is no such row.
// Throws db::Error.
std::optional<Customer> CustomerById(db::Database& system, qint64 id);

} // namespace customerpanel
