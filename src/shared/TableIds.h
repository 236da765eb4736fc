// The next key of a table, as every writer that adds a row takes it.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace Module1 {

// The next key of a table: the highest key plus one, 1 on an empty table.
// Runs only inside the write transaction that inserts the row (db::Error
// outside one), so that no other program can take the same key. Throws
// db::Error on failure.
qint64 NextTableId(db::Database& database, const QString& table, const QString& keyField);

} // namespace Module1
