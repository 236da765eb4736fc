#include "order/SlipNumber.h"

#include "shared/Module1.h"
#include "shared/Numbers.h"

qint64 AllocateSlipNumber(db::Database& systemDb, const QDate& today)
{
    db::requireWriteTransaction(systemDb, "the slip number");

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
