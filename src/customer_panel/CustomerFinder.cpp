/*
 * Runs each customer search of CustomerLists through the kept connection to the given file. The
 * query gets the open database that KeptConnection::run hands it, rather than opening the file for
 * each search.
 */
#include "customer_panel/CustomerFinder.h"

#include "platform/db.h"

namespace customerpanel {

QVector<Customer> CustomerFinder::byPhone(const QString& systemFile, const QString& digits)
{
    return m_connection.run(systemFile, [&](db::Database& d) { return CustomersByPhone(d, digits); });
}

QVector<Customer> CustomerFinder::byKana(const QString& systemFile, const KanaKey& key)
{
    return m_connection.run(systemFile, [&](db::Database& d) { return CustomersByKana(d, key); });
}

FlexRows CustomerFinder::listByPhone(const QString& systemFile, const QString& digits, const RowMaker& row)
{
    return m_connection.run(systemFile, [&](db::Database& d) {
        // The rows are gathered in a FlexRows made inside the function run is given. If run calls
        // it again on a new connection, rows from a failed attempt are not carried over.
        FlexRows rows;
        ListByPhone(d, digits, [&](std::span<const QByteArrayView> cells) { row(rows, cells); });
        return rows;
    });
}

FlexRows CustomerFinder::listByKana(const QString& systemFile, const KanaKey& key, const RowMaker& row)
{
    return m_connection.run(systemFile, [&](db::Database& d) {
        FlexRows rows;
        ListByKana(d, key, [&](std::span<const QByteArrayView> cells) { row(rows, cells); });
        return rows;
    });
}

std::optional<Customer> CustomerFinder::customer(const QString& systemFile, qint64 id)
{
    return m_connection.run(systemFile, [&](db::Database& d) { return CustomerById(d, id); });
}

} // namespace customerpanel
