#include "customers/CustomerStore.h"

#include "customer_panel/CustomerPanel.h"
#include "shared/CustomerCodes.h"
#include "shared/Module1.h"

using namespace Module1;

namespace customers {

int AgeBandCode(const QString& caption)
{
    for (int code = 1; code <= 18; ++code)
        if (caption == customercodes::ageBandCaption(code))
            return code;
    return 0;
}

QString BirthdayText(const QString& year, const QString& month, const QString& day)
{
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return {};
    return year + "/" + month + "/" + day;
}

qint64 NextCustomerId(db::Database& systemDb)
{
    qint64 next = NextTableId(systemDb, "CUSTOMER", "CUSID");
    // The table counts its numbers (AUTOINCREMENT): the highest ever given
    // stays there after that customer is deleted.
    if (systemDb.scalar("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'").isValid()) {
        const QVariant seq = systemDb.scalar("SELECT seq FROM sqlite_sequence WHERE name = 'CUSTOMER'");
        if (seq.isValid() && !seq.isNull())
            next = std::max(next, seq.toLongLong() + 1);
    }
    return next;
}

namespace {

// The fields every writer sets, in the order the add writes them.
void writeFields(db::Recordset& rs, const CustomerRecord& c)
{
    rs.setValue("CUSBIRF", c.birthdayFlag);
    rs.setValue("CUSNAM", c.name);
    rs.setValue("CUSNAK", c.kana);
    rs.setValue("CUSMAI", c.postalCode);
    rs.setValue("CUSBIL", c.building);
    rs.setValue("CUSROO", c.room);
    rs.setValue("CUSTEL1", c.tel1);
    rs.setValue("CUSTEL2", c.tel2);
    rs.setValue("CUSMEM", c.memo);
    rs.setValue("CUSMAD", c.mail);
    rs.setValue("CUSMAP", QString(""));
    rs.setValue("CUSADD", Trim(c.address));
    rs.setValue("CUSC1", Trim(c.area));
    rs.setValue("CUSMEM2", Trim(c.deliveryMemo));
    rs.setValue("CUSTI", c.referrer);
    rs.setValue("CUSTI2", c.sex);
    rs.setValue("CUSTI3", c.ageBand);
    // An incomplete birthday keeps what is stored (nothing, for a new row).
    if (!c.birthday.isEmpty())
        rs.setValue("CUSBIR", c.birthday);
}

} // namespace

qint64 AddCustomer(const QString& systemFile, const CustomerRecord& c)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    const qint64 id = NextCustomerId(d);
    db::Recordset rs = db::Recordset::table(d, "CUSTOMER", "WHERE 0");
    rs.AddNew();
    rs.setValue("CUSID", id);
    writeFields(rs, c);
    rs.Update();
    t.commit();
    return id;
}

bool SaveCustomer(const QString& systemFile, const CustomerRecord& c)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Recordset rs = db::Recordset::table(d, "CUSTOMER", "WHERE CUSID = ?", {c.id});
    if (rs.EOF_())
        return false;
    rs.Edit();
    writeFields(rs, c);
    rs.Update();
    return true;
}

bool CustomerExists(const QString& systemFile, qint64 id)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return d.scalar("SELECT 1 FROM CUSTOMER WHERE CUSID = ?", {id}).isValid();
}

bool DeleteCustomer(const QString& systemFile, qint64 id)
{
    db::Database d(systemFile, db::Mode::Shared);
    return d.exec("DELETE FROM CUSTOMER WHERE CUSID = ?", {id}) > 0;
}

QVector<QHash<QString, QString>> SearchCustomers(const QString& systemFile, const SearchKeys& keys)
{
    QString sql = "SELECT * FROM CUSTOMER";
    db::Params params;
    QStringList where;
    auto contains = [&](const char* field, const QString& key) {
        const QString k = Trim(key);
        if (k.isEmpty())
            return;
        where << QString("%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(field));
        params << db::likePattern(k, true, true);
    };
    contains("CUSNAM", keys.name);
    contains("CUSNAK", keys.kana);
    const QString tel = Trim(keys.tel);
    if (!tel.isEmpty()) {
        if (keys.tel.size() >= 10) {
            where << "(CUSTEL1 = ? OR CUSTEL2 = ?)";
            params << tel << tel;
        } else {
            where << "(CUSTEL1 LIKE ? ESCAPE '\\' OR CUSTEL2 LIKE ? ESCAPE '\\')";
            params << db::likePattern(tel, true, true) << db::likePattern(tel, true, true);
        }
    }
    contains("CUSADD", keys.address);
    contains("CUSBIL", keys.building);
    if (!where.isEmpty())
        sql += " WHERE " + where.join(" AND ");
    sql += " ORDER BY CUSNAK DESC";

    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, params);
    QVector<QHash<QString, QString>> rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
        rows << customerpanel::RowFields(rs);
    }
    return rows;
}

} // namespace customers
