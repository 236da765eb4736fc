/*
 * Reads every row of a query as a list of field texts, either opening the file read-only itself or
 * using a connection the caller already has open. Also runs single-row writes that throw unless
 * exactly one row changed.
 */
#include "menus/StoredRows.h"

#include "shared/FieldText.h"
#include "platform/db.h"
#include <QStringList>

namespace menus {

QVector<QStringList> ReadFieldTexts(const QString& file, const QString& sql, const QStringList& fields,
                                    const db::Params& params, db::Wait wait)
{
    db::Database d(file, db::Mode::ReadOnly, wait);
    return ReadFieldTexts(d, sql, fields, params);
}

QVector<QStringList> ReadFieldTexts(db::Database& d, const QString& sql, const QStringList& fields,
                                    const db::Params& params)
{
    db::Recordset rs(d, sql, params);
    QVector<QStringList> rows;
    // RecordCount only sizes the reservation; the loop still reads until EOF_.
    rows.reserve(rs.RecordCount());
    for (; !rs.EOF_(); rs.MoveNext()) {
        QStringList row;
        for (const QString& f : fields)
            row << Module1::FieldText(rs, f);
        rows << row;
    }
    return rows;
}

void ExecOne(db::Database& d, const QString& sql, const db::Params& params, const QString& what)
{
    // A count of 0, or of more than 1, throws with what named.
    if (d.exec(sql, params) != 1)
        throw db::Error(what + " is no longer stored");
}

} // namespace menus
