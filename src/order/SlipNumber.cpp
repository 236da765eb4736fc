#include "order/SlipNumber.h"

#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <sqlite3.h>

qint64 AllocateSlipNumber(db::Database& systemDb, const QDate& today)
{
    // In autocommit mode the read and the write below would be two separate
    // transactions, and another program could take the same number between them.
    if (sqlite3_get_autocommit(systemDb.handle()))
        throw db::Error("the slip number must be taken inside a write transaction");

    auto rs = db::Recordset::table(systemDb, "DID", "WHERE ID = ?", {1});
    if (rs.EOF_())
        throw db::Error("the slip counter row is missing");

    const bool sameDay = Module1::FieldText(rs, "DDAY") == today.toString("yyyy/MM/dd");
    const qint64 last = sameDay ? numbers::ValWhole(Module1::FieldText(rs, "DID")) : 0;
    const qint64 next = last + 1;

    rs.Edit();
    if (!sameDay)
        rs.setValue("DDAY", today);
    rs.setValue("DID", next);
    rs.Update();
    return next;
}
