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

constexpr std::array<const char*, 19> kPadFields = {
    "CUSID", "CUSNAM", "CUSTEL1", "CUSNAK",  "CUSMAI", "CUSADD", "CUSBIL", "CUSTEL2", "CUSMAD", "CUSMEM",
    "CUSMAP", "CUSC1", "CUSMEM2", "CUSROO", "CUSBIR", "CUSTI",  "CUSTI3", "CUSTI2",  "CUSBIRF",
};

QVector<Customer> readCustomers(db::Database& d, const customersearch::Where& where, const char* order)
{
    db::Recordset rs(d, "SELECT * FROM CUSTOMER" + where.sql() + order, where.params());
    QVector<Customer> found;
    for (; !rs.EOF_(); rs.MoveNext())
        found.append(ReadCustomer(rs));
    return found;
}

} // namespace

std::span<const char* const> PadListFields()
{
    return kPadFields;
}

void ReadPadList(const QString& systemFile, PadSearch kind, const QString& typed,
                 const std::function<void(std::span<const QByteArrayView> cells)>& row)
{
    const QString key = Module1::Trim(typed);
    customersearch::Where where;
    if (!key.isEmpty()) {
        switch (kind) {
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
        case PadSearch::Phone:
            where << customersearch::PhoneMatches(typed);
            break;
        }
    }
    QStringList fields;
    for (const char* f : kPadFields)
        fields << QString::fromLatin1(f);
    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Reader rs(d, "SELECT " + fields.join(", ") + " FROM CUSTOMER" + where.sql()
                         + customersearch::kByReadingDescending,
                  where.params());
    std::array<QByteArray, kPadFields.size()> spare;
    std::array<QByteArrayView, kPadFields.size()> cells;
    while (rs.next()) {
        for (int c = 0; c < int(kPadFields.size()); ++c)
            cells[c] = Module1::FieldUtf8(rs, c, spare[c]);
        row(cells);
    }
}

QVector<Customer> CustomersByPhone(const QString& systemFile, const QString& digits)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return CustomersByPhone(d, digits);
}

QVector<Customer> CustomersByPhone(db::Database& system, const QString& digits)
{
    customersearch::Where where;
    if (!Module1::Trim(digits).isEmpty())
        where << customersearch::PhoneMatches(digits);
    return readCustomers(system, where, customersearch::kByReadingDescending);
}

QVector<Customer> CustomersByKana(const QString& systemFile, const KanaKey& key)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return CustomersByKana(d, key);
}

QVector<Customer> CustomersByKana(db::Database& system, const KanaKey& key)
{
    using namespace customersearch;
    Where where;
    if (key.range) {
        const auto [first, last] = *key.range;
        where << (key.byReading ? ReadingInitialBetween(first, last) : BuildingInitialBetween(first, last));
    } else {
        const QString prefix = Module1::Trim(key.prefix);
        where << (key.byReading ? ReadingStartsWith(prefix) : BuildingStartsWith(prefix));
    }
    return readCustomers(system, where, kByReadingAscending);
}

} // namespace customerpanel
