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

} // namespace customerpanel
