// The search dialog's customer searches on a connection to SYSTEM.dat kept
// from search to search (see KeptConnection).
#pragma once

#include "customer_panel/CustomerLists.h"
#include "customer_panel/KeptConnection.h"

#include <QString>
#include <QVector>

namespace customerpanel {

class CustomerFinder {
public:
    // CustomersByPhone and CustomersByKana on the file at systemFile.
    // Throw db::Error when the file cannot be read on a new connection either.
    QVector<Customer> byPhone(const QString& systemFile, const QString& digits);
    QVector<Customer> byKana(const QString& systemFile, const KanaKey& key);

    // Whether a connection is kept (for tests).
    bool connected() const { return m_connection.connected(); }

private:
    KeptConnection m_connection;
};

} // namespace customerpanel
