// The search dialog's customer searches on a connection to SYSTEM.dat kept
// from search to search (see KeptConnection).
#pragma once

#include "customer_panel/CustomerLists.h"
#include "customer_panel/KeptConnection.h"
#include "platform/FlexRows.h"

#include <QString>
#include <QVector>
#include <optional>

namespace customerpanel {

class CustomerFinder {
public:
    // CustomersByPhone and CustomersByKana on the file at systemFile.
    // Throw db::Error when the file cannot be read on a new connection either.
    QVector<Customer> byPhone(const QString& systemFile, const QString& digits);
    QVector<Customer> byKana(const QString& systemFile, const KanaKey& key);

    // The rows of a list of what ListByPhone / ListByKana find, each made by
    // row from a customer's fields (DialogListFields); the rows of an
    // attempt that failed are not kept. Throw as byPhone.
    using RowMaker = std::function<void(FlexRows& rows, std::span<const QByteArrayView> cells)>;
    FlexRows listByPhone(const QString& systemFile, const QString& digits, const RowMaker& row);
    FlexRows listByKana(const QString& systemFile, const KanaKey& key, const RowMaker& row);

    // CustomerById on the file at systemFile. Throws as byPhone.
    std::optional<Customer> customer(const QString& systemFile, qint64 id);

    // Whether a connection is kept (for tests).
    bool connected() const { return m_connection.connected(); }

private:
    KeptConnection m_connection;
};

} // namespace customerpanel
