/*
 * Reads the taxed amount of one slip and writes the delivery person of one order, each through a
 * database handle opened for that single call.
 */
#include "order/CheckoutRows.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

namespace order {

std::optional<qint64> SlipAmountOfDay(const QString& useFile, qint64 slip, const QDate& day)
{
    // Read-only suffices because this function only selects.
    db::Database d(useFile, db::Mode::ReadOnly);
    db::Recordset rs(d,
                     "SELECT USETAX FROM USE WHERE DID = ? AND USEDAY = ? AND USEJUB = 0"
                     " AND COALESCE(USEC2, 0) <> 2 ORDER BY USEID LIMIT 1",
                     {slip, day});
    if (rs.EOF_())
        return std::nullopt;
    return numbers::ValWhole(Module1::FieldText(rs, "USETAX"));
}

bool StoreDeliveryPerson(const QString& useFile, qint64 useId, const QString& person)
{
    db::Database d(useFile, db::Mode::Shared);
    // The update runs inside a transaction that is committed before the changed-row count is
    // turned into the result.
    db::Transaction t(d);
    const int changed = d.exec("UPDATE USE SET USEACC2 = ? WHERE USEID = ?", {Module1::Trim(person), useId});
    t.commit();
    return changed > 0;
}

} // namespace order
