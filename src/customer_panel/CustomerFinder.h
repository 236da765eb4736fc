// The search dialog's customer searches on a connection to SYSTEM.dat kept
// from search to search: a search pays for its query, not for opening the
// file, registering the SQL functions and reading the schema.
//
// Each search is a read of its own (its statement is done before it
// returns), so it sees every change that other counters committed before
// it, and it holds no lock between searches. The connection is opened
// afresh when the path changes (another data folder), when the file at the
// path is no longer the one it opened (replaced or removed), and after any
// failure: the failure is logged, the broken connection dropped, and the
// search tried once more on a new one before the failure is reported.
#pragma once

#include "customer_panel/CustomerLists.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace db {
class Database;
}

namespace customerpanel {

class CustomerFinder {
public:
    CustomerFinder();
    ~CustomerFinder();
    CustomerFinder(const CustomerFinder&) = delete;
    CustomerFinder& operator=(const CustomerFinder&) = delete;

    // CustomersByPhone and CustomersByKana on the file at systemFile.
    // Throw db::Error when the file cannot be read on a new connection either.
    QVector<Customer> byPhone(const QString& systemFile, const QString& digits);
    QVector<Customer> byKana(const QString& systemFile, const KanaKey& key);

    // Whether a connection is kept (for tests).
    bool connected() const { return m_db != nullptr; }

private:
    QVector<Customer> run(const QString& path, const std::function<QVector<Customer>(db::Database&)>& search);
    void open(const QString& path);
    void release();
    // Whether the connection is open on the file at path as it is now.
    bool openOn(const QString& path) const;

    std::unique_ptr<db::Database> m_db;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace customerpanel
