/*
 * Reads and writes printR.dat. Each function opens its own db::Database, read-only for reads and
 * shared for writes, and the database closes when the function returns. Templates move between the
 * screen and the label table as labelstore::Template, whose fields are text; write trims the texts
 * and reads numbers from the start of ry and take. rowOf serves Update, Remove and SaveExpiry, so
 * each of them throws db::Error when the key names no row.
 */
#include "labels/product/LabelStore.h"

#include "labels/product/Ean13.h"
#include "platform/db.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QHash>

using Module1::FieldText;
using Module1::Trim;

namespace labelstore {

namespace {

// Column names of the five raw-material lines, in the order of Template::st.
const char* const kStFields[5] = {"st1", "st2", "st3", "st4", "st5"};

db::Recordset rowOf(db::Database& d, qint64 id)
{
    // Opens the table filtered to the one key. An empty result means the template was deleted or
    // never existed.
    db::Recordset rs = db::Recordset::table(d, "label", "WHERE id = ?", {id});
    if (rs.EOF_())
        throw db::Error(QString("no label template %1").arg(id));
    return rs;
}

void write(db::Recordset& rs, const Template& t)
{
    rs.setValue("name", Trim(t.name));
    for (int i = 0; i < 5; ++i)
        rs.setValue(kStFields[i], Trim(t.st[size_t(i)]));
    // ry and take are stored as numbers read from the start of their text, so "120g" stores 120
    // and "" stores 0.
    rs.setValue("ry", numbers::Val(t.ry));
    rs.setValue("cold", Trim(t.cold));
    rs.setValue("info", Trim(t.info));
    rs.setValue("info1", Trim(t.info1));
    rs.setValue("jan", Trim(t.jan));
    rs.setValue("take", numbers::Val(t.take));
}

} // namespace

QString FileIn(const QString& folder)
{
    return folder + "printR.dat";
}

QVector<ListedTemplate> List(const QString& file)
{
    db::Database d(file, db::Mode::ReadOnly);
    QVector<ListedTemplate> out;
    // Rows come in the order the database returns them, with no ORDER BY.
    for (db::Recordset rs(d, "SELECT id, name FROM label"); !rs.EOF_(); rs.MoveNext())
        out.push_back({FieldText(rs, "id"), FieldText(rs, "name")});
    return out;
}

Template Load(const QString& file, qint64 id)
{
    db::Database d(file, db::Mode::ReadOnly);
    // Unlike rowOf, this runs a read-only query, because Load only reads.
    db::Recordset rs(d, "SELECT * FROM label WHERE id = ?", {id});
    if (rs.EOF_())
        throw db::Error(QString("no label template %1").arg(id));
    Template t;
    t.name = FieldText(rs, "name");
    for (int i = 0; i < 5; ++i)
        t.st[size_t(i)] = FieldText(rs, kStFields[i]);
    t.ry = FieldText(rs, "ry");
    t.cold = FieldText(rs, "cold");
    t.info = FieldText(rs, "info");
    t.info1 = FieldText(rs, "info1");
    t.jan = FieldText(rs, "jan");
    t.take = FieldText(rs, "take");
    return t;
}

qint64 Add(const QString& file, const Template& t)
{
    db::Database d(file, db::Mode::Shared);
    // "WHERE 0" opens the table with no rows, only to gain a recordset that can take AddNew.
    db::Recordset rs = db::Recordset::table(d, "label", "WHERE 0");
    rs.AddNew();
    write(rs, t);
    rs.Update();
    // The key the database gave the inserted row becomes the template's id.
    return rs.lastInsertRowId();
}

void Update(const QString& file, qint64 id, const Template& t)
{
    db::Database d(file, db::Mode::Shared);
    db::Recordset rs = rowOf(d, id);
    rs.Edit();
    // write does not touch rdate and rtime, so an edit keeps the stored expiry.
    write(rs, t);
    rs.Update();
}

void Remove(const QString& file, qint64 id)
{
    db::Database d(file, db::Mode::Shared);
    db::Recordset rs = rowOf(d, id);
    rs.Delete();
}

void SaveExpiry(const QString& file, qint64 id, const QDate& date, const QString& hour)
{
    db::Database d(file, db::Mode::Shared);
    db::Recordset rs = rowOf(d, id);
    rs.Edit();
    // The date is stored as text in the same yyyy/MM/dd form the label prints.
    rs.setValue("rdate", date.toString("yyyy/MM/dd"));
    rs.setValue("rtime", Trim(hour));
    rs.Update();
}

std::array<QString, 3> CompanyTexts(const QString& file)
{
    db::Database d(file, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM kname");
    // Reads the current row right after the query opens, which is the first kname row.
    return {FieldText(rs, "rk_k1"), FieldText(rs, "rk_k2"), FieldText(rs, "rk_k3")};
}

Settings LoadSettings(const QString& file)
{
    db::Database d(file, db::Mode::ReadOnly);
    // Ordered by ls_id, so the first settings row read is the one with the lowest ls_id.
    db::Recordset rs(d, "SELECT * FROM lset ORDER BY ls_id");
    Settings s;
    s.sellerAddress = FieldText(rs, "seller_address");
    s.sellerPhone = FieldText(rs, "seller_phone");
    s.shopAddress = FieldText(rs, "shop_address");
    s.shopPhone = FieldText(rs, "shop_phone");
    for (const char* f : {"jan1", "jan2", "jan3"}) {
        // Codes are trimmed and blank ones skipped. Each of the others goes to exactly one of the
        // two lists, depending on whether ean13::IsValid accepts it.
        const QString code = FieldText(rs, f).trimmed();
        if (code.isEmpty())
            continue;
        if (ean13::IsValid(code))
            s.janCodes << code;
        else
            s.invalidCodes << code;
    }
    return s;
}

QVector<QHash<QString, QString>> ReportRows(const QString& file, qint64 id)
{
    db::Database d(file, db::Mode::ReadOnly);
    QVector<QHash<QString, QString>> rows;
    // Every field of each pr1 row becomes text under its column name. A key with no rows gives an
    // empty vector rather than an error.
    for (db::Recordset rs(d, "SELECT id, name, st, ry, cold, info, take, rdate, rtime FROM pr1 WHERE id = ?", {id});
         !rs.EOF_(); rs.MoveNext()) {
        QHash<QString, QString> row;
        for (const QString& f : rs.fields())
            row.insert(f, FieldText(rs, f));
        rows << row;
    }
    return rows;
}

} // namespace labelstore
