/*
 * Builds the SQL for the touch pad's and the search dialog's customer lists from
 * customersearch::Where conditions, and reads the rows back. They come back either as whole
 * Customer values through ReadCustomer or as per-row UTF-8 cells for a ListRow callback. The
 * path-taking overloads open SYSTEM.dat read-only for one call; the others use a connection the
 * caller already holds.
 */
#include "customer_panel/CustomerLists.h"

#include "customer_panel/CustomerSearch.h"
#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/Trim.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <array>

namespace customerpanel {

namespace {

// The order here is the order of the cells ReadPadList hands to row, so a list reading cell n
// depends on it.
constexpr std::array<const char*, 19> kPadFields = {
    "CUSID", "CUSNAM", "CUSTEL1", "CUSNAK",  "CUSMAI", "CUSADD", "CUSBIL", "CUSTEL2", "CUSMAD", "CUSMEM",
    "CUSMAP", "CUSC1", "CUSMEM2", "CUSROO", "CUSBIR", "CUSTI",  "CUSTI3", "CUSTI2",  "CUSBIRF",
};

// The column order of the search dialog's list cells, used by both ListByPhone and ListByKana.
constexpr std::array<const char*, 11> kDialogFields = {
    "CUSID", "CUSNAM", "CUSNAK", "CUSTEL1", "CUSTEL2", "CUSBIL", "CUSROO", "CUSMEM", "CUSC1", "CUSADD", "CUSMEM2",
};

QVector<Customer> readCustomers(db::Database& d, const customersearch::Where& where, const char* order)
{
    // The condition text and its bound values come from the same Where, so each ? in where.sql()
    // lines up with a value in where.params().
    db::Recordset rs(d, "SELECT * FROM CUSTOMER" + where.sql() + order, where.params());
    QVector<Customer> found;
    for (; !rs.EOF_(); rs.MoveNext())
        found.append(ReadCustomer(rs));
    return found;
}

// The fields of the customers where finds, in order, handed to row.
void readList(db::Database& d, std::span<const char* const> fields, const customersearch::Where& where,
              const char* order, const ListRow& row)
{
    // Only the named columns are selected, so the cell indexes follow the fields span rather than
    // the table's own column order.
    QStringList names;
    for (const char* f : fields)
        names << QString::fromLatin1(f);
    db::Reader rs(d, "SELECT " + names.join(", ") + " FROM CUSTOMER" + where.sql() + order, where.params());
    // One spare buffer per column is kept across rows. Each cell view may point into its buffer,
    // which is why the cells are valid only during the row call.
    std::vector<QByteArray> spare(fields.size());
    std::vector<QByteArrayView> cells(fields.size());
    while (rs.next()) {
        for (int c = 0; c < int(fields.size()); ++c)
            cells[size_t(c)] = Module1::FieldUtf8(rs, c, spare[size_t(c)]);
        row(cells);
    }
}

// The search dialog's telephone search: the lookup boxes' rule, every
// customer for blank digits.
customersearch::Where phoneWhere(const QString& digits)
{
    customersearch::Where where;
    // Blank or all-space digits add no condition, so the query has no WHERE clause and lists every
    // customer.
    if (!Module1::Trim(digits).isEmpty())
        where << customersearch::PhoneMatches(digits);
    return where;
}

// The search dialog's kana search: a row key's range, or the beginning of
// the reading or building name.
customersearch::Where kanaWhere(const KanaKey& key)
{
    using namespace customersearch;
    Where where;
    // A range uses the first kana of the reading or building name. A prefix matches from the
    // start, after trimming.
    if (key.range) {
        const auto [first, last] = *key.range;
        where << (key.byReading ? ReadingInitialBetween(first, last) : BuildingInitialBetween(first, last));
    } else {
        const QString prefix = Module1::Trim(key.prefix);
        where << (key.byReading ? ReadingStartsWith(prefix) : BuildingStartsWith(prefix));
    }
    return where;
}

} // namespace

std::span<const char* const> PadListFields()
{
    return kPadFields;
}

void ReadPadList(const QString& systemFile, PadSearch kind, const QString& typed, const ListRow& row)
{
    const QString key = Module1::Trim(typed);
    customersearch::Where where;
    // A blank key adds no condition, so every kind of search lists all customers.
    if (!key.isEmpty()) {
        switch (kind) {
        // An integral number is bound as qint64 and any other as a double, so "12" binds 12 while
        // "1.5" binds 1.5 and matches no whole-number ID.
        case PadSearch::Number: {
            // Letters typed for a number fail the search like any query error.
            const double no = numbers::StrictNumber(key);
            where << customersearch::Clause{
                "CUSID = ?", {no == double(qint64(no)) ? QVariant(qint64(no)) : QVariant(no)}};
            break;
        }
        case PadSearch::Reading:
            where << customersearch::ReadingContains(key);
            break;
        // This search is handed typed as entered, not the trimmed key.
        case PadSearch::Phone:
            where << customersearch::PhoneMatches(typed);
            break;
        }
    }
    // Each pad search opens its own read-only connection to the file and closes it on return.
    db::Database d(systemFile, db::Mode::ReadOnly);
    readList(d, kPadFields, where, customersearch::kByReadingDescending, row);
}

QVector<Customer> CustomersByPhone(const QString& systemFile, const QString& digits)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return CustomersByPhone(d, digits);
}

QVector<Customer> CustomersByPhone(db::Database& system, const QString& digits)
{
    return readCustomers(system, phoneWhere(digits), customersearch::kByReadingDescending);
}

QVector<Customer> CustomersByKana(const QString& systemFile, const KanaKey& key)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return CustomersByKana(d, key);
}

QVector<Customer> CustomersByKana(db::Database& system, const KanaKey& key)
{
    return readCustomers(system, kanaWhere(key), customersearch::kByReadingAscending);
}

std::span<const char* const> DialogListFields()
{
    return kDialogFields;
}

void ListByPhone(db::Database& system, const QString& digits, const ListRow& row)
{
    readList(system, kDialogFields, phoneWhere(digits), customersearch::kByReadingDescending, row);
}

void ListByKana(db::Database& system, const KanaKey& key, const ListRow& row)
{
    readList(system, kDialogFields, kanaWhere(key), customersearch::kByReadingAscending, row);
}

std::optional<Customer> CustomerById(db::Database& system, qint64 id)
{
    db::Recordset rs(system, "SELECT * FROM CUSTOMER WHERE CUSID = ?", {id});
    // An ID with no row gives no customer rather than an empty one.
    if (rs.EOF_())
        return std::nullopt;
    return ReadCustomer(rs);
}

} // namespace customerpanel
