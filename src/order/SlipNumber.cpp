/*
 * Hands out the day's slip numbers from the counter row, and keeps the last number given out in a
 * process-wide value for the main menu.
 */
#include "order/SlipNumber.h"

#include "shared/FieldText.h"
#include "platform/db.h"
#include "shared/Numbers.h"

qint64 AllocateSlipNumber(db::Database& systemDb, const QDate& today)
{
    db::requireWriteTransaction(systemDb, "the slip number");

    bool sameDay = false;
    qint64 last = 0;
    {
        db::Reader rs(systemDb, "SELECT DDAY, DID FROM DID WHERE ID = ?", {1});
        if (!rs.next())
            throw db::Error("the slip counter row is missing");
        // The stored day is compared as text: a stored 41 under today's date gives 42, and any
        // other day gives 1.
        sameDay = Module1::FieldText(rs, 0) == today.toString("yyyy/MM/dd");
        last = sameDay ? numbers::ValWhole(Module1::FieldText(rs, 1)) : 0;
    }
    const qint64 next = last + 1;
    // The day is written only when it moves on.
    if (sameDay)
        systemDb.exec("UPDATE DID SET DID = ? WHERE ID = ?", {next, 1});
    else
        systemDb.exec("UPDATE DID SET DDAY = ?, DID = ? WHERE ID = ?", {today, next, 1});
    return next;
}

namespace {
// A function-local static, made on the first call and shared by both accessors.
int& lastSlipNumber()
{
    static int last = 0;
    return last;
}
} // namespace

int LastSlipNumber()
{
    return lastSlipNumber();
}

void SetLastSlipNumber(int last)
{
    lastSlipNumber() = last;
}
