/*
 * Finds the next key of a table by reading its current highest key inside the caller's write
 * transaction.
 */
#include "shared/TableIds.h"

#include "platform/db.h"

namespace Module1 {

qint64 NextTableId(db::Database& database, const QString& table, const QString& keyField)
{
    db::requireWriteTransaction(database, "the next key of " + table);
    const QString key = db::identifier(keyField);
    const QVariant top = database.scalar("SELECT " + key + " FROM " + db::identifier(table) + " ORDER BY " + key
                                         + " DESC LIMIT 1");
    // A table with no rows, or a NULL top key, gives 1.
    if (!top.isValid() || top.isNull())
        return 1;
    bool ok = false;
    // The key is parsed through its text, so a stored "41" gives 42.
    const qint64 k = top.toString().toLongLong(&ok);
    if (!ok)
        throw db::Error("key is not a number: " + top.toString());
    return k + 1;
}

} // namespace Module1
