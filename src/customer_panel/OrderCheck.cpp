/*
 * Reads eight fields of one order-log row by its USEID over a read-only connection opened for that
 * one read, and lays them out as the confirmation text, one field or blank per line.
 */
#include "customer_panel/OrderCheck.h"

#include "platform/db.h"
#include "shared/FieldText.h"

#include <QStringList>

namespace customerpanel {

OrderCheckRow ReadOrderCheck(const QString& useFile, qint64 useId)
{
    db::Database database(useFile, db::Mode::ReadOnly);
    db::Recordset rs(database,
                     "SELECT USEACC, USETI, USENAM, USEADD, USECLA, USEORD, USETAX, USEMEM FROM USE WHERE USEID = ?",
                     {useId});
    // A USEID that matches nothing throws instead of returning an empty row, so a caller never
    // shows a blank confirmation.
    if (rs.EOF_())
        throw db::Error("no such order row");
    using Module1::FieldText;
    return {FieldText(rs, "USEACC"), FieldText(rs, "USETI"),  FieldText(rs, "USENAM"), FieldText(rs, "USEADD"),
            FieldText(rs, "USECLA"), FieldText(rs, "USEORD"), FieldText(rs, "USETAX"), FieldText(rs, "USEMEM")};
}

} // namespace customerpanel

QString OrderCheckText(const customerpanel::OrderCheckRow& row, CheckOpener opener)
{
    QStringList lines;
    lines << QString() << row.staff + " " + row.time + "受付分" << QString();
    if (opener == CheckOpener::Button) {
        lines << row.name + "様" << row.address << QString() << "-オーダー内容-" << row.summary << QString()
              << QString() << QString() << "税込み金額" + row.amount + "円" << QString() << "-メモ-" << row.memo;
    } else {
        // Opened by F4, an empty name gives an empty line rather than a bare 様, and the order type
        // comes before the summary, with a blank line between them.
        lines << (row.name.isEmpty() ? QString() : row.name + "様") << row.address << QString() << "-オーダー内容-"
              << row.kind << QString() << row.summary << QString() << QString() << QString()
              << "税込み金額" + row.amount + "円" << QString() << "-メモ-" << row.memo;
    }
    // The lines are joined with CR LF, with no line end after the memo.
    return lines.join("\r\n");
}
