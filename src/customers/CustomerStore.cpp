/*
 * Maps customerpanel::Customer records to and from the CUSTOMER table. storedValue converts each
 * text to its stored form, and writeField keeps the folded and digit search columns beside the
 * fields they index. AddCustomer numbers customers with NextCustomerId inside its own write
 * transaction. SaveCustomer re-reads the row in its transaction, compares it with what the form
 * loaded, and writes only the fields the form changed. AttachToOrderLogRow copies a customer onto
 * an order-log row of another file, and the searches build their filters from customersearch
 * clauses ordered by reading.
 */
#include "customers/CustomerStore.h"

#include "customer_panel/CustomerLists.h"
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/CustomerSearch.h"
#include "customer_panel/Points.h"
#include "shared/CustomerCodes.h"
#include "shared/FieldText.h"
#include "shared/TableIds.h"
#include "shared/Trim.h"
#include "platform/db.h"
#include "platform/phone.h"
#include <optional>
#include "shared/Numbers.h"

using namespace Module1;

namespace customers {

int AgeBandCode(const QString& caption)
{
    // A linear search over the eighteen captions; an unknown caption gives 0.
    for (int code = 1; code <= 18; ++code)
        if (caption == customercodes::ageBandCaption(code))
            return code;
    return 0;
}

QString BirthdayText(const QString& year, const QString& month, const QString& day)
{
    // No padding is added: 1980, 5, 3 gives 1980/5/3.
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return {};
    return year + "/" + month + "/" + day;
}

qint64 NextCustomerId(db::Database& systemDb)
{
    // Starts from the table-based next key, then raises it past the AUTOINCREMENT counter. With
    // rows up to 10 and a counter of 15 after 11 to 15 were deleted, the result is 16, so a
    // deleted number is not given again.
    qint64 next = NextTableId(systemDb, "CUSTOMER", "CUSID");
    // The table counts its numbers (AUTOINCREMENT): the highest ever given
    // stays there after that customer is deleted.
    if (systemDb.scalar("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'").isValid()) {
        const QVariant seq = systemDb.scalar("SELECT seq FROM sqlite_sequence WHERE name = 'CUSTOMER'");
        // A NULL or absent counter leaves the table-based value.
        if (seq.isValid() && !seq.isNull())
            next = std::max(next, seq.toLongLong() + 1);
    }
    return next;
}

namespace {

using customerpanel::Customer;

// The stored value of a customer text in its column: the address, area and
// delivery memo without surrounding blanks, the telephones without
// separators, the codes as numbers.
QVariant storedValue(const char* column, const QString& text)
{
    // Columns not named here are stored as the text given.
    const QByteArray c(column);
    if (c == "CUSADD" || c == "CUSC1" || c == "CUSMEM2")
        return Trim(text);
    if (c == "CUSTEL1" || c == "CUSTEL2")
        return phone::withoutSeparators(text);
    if (c == "CUSTI")
        return ReferrerNumber(text);
    if (c == "CUSTI2" || c == "CUSTI3" || c == customerpanel::kBirthdayFlagColumn)
        return numbers::ValInt(text);
    return text;
}

// Writes one field with the folded column that follows it.
void writeField(db::Recordset& rs, const char* column, const QString& text)
{
    // Each named field also rewrites its derived search column from the same text. This keeps
    // name, building and telephone searches matching the value just written.
    rs.setValue(column, storedValue(column, text));
    if (qstrcmp(column, "CUSNAK") == 0)
        rs.setValue("CUSNAKFOLD", customersearch::Folded(text));
    else if (qstrcmp(column, "CUSBIL") == 0)
        rs.setValue("CUSBILFOLD", customersearch::Folded(text));
    else if (qstrcmp(column, "CUSTEL1") == 0)
        rs.setValue("CUSTEL1DIG", customersearch::PhoneDigits(text));
    else if (qstrcmp(column, "CUSTEL2") == 0)
        rs.setValue("CUSTEL2DIG", customersearch::PhoneDigits(text));
}

// Writes the fields of c whose text differs from before (every field when
// before is none) and, when loaded is given, from loaded too: a field the
// form left as it read it is not written. An empty birthday is never
// written.
void writeFields(db::Recordset& rs, const Customer& c, const Customer* before, const Customer* loaded = nullptr)
{
    // The birthday flag follows the loop's rule: written when there is no before, or when it
    // differs from before and is not what the form loaded. Example: loaded 1, stored 0 after
    // another counter cleared it, edited 1. It differs from stored but equals loaded, so 0 stays.
    const QString flag = c.birthdayFlag.value_or(QString());
    const auto flagOf = [](const Customer* other) { return other->birthdayFlag.value_or(QString()); };
    if (!before || (flag != flagOf(before) && !(loaded && flag == flagOf(loaded))))
        writeField(rs, customerpanel::kBirthdayFlagColumn, flag);
    for (const customerpanel::CustomerColumn& column : customerpanel::CustomerColumns()) {
        const QString& text = c.*column.field;
        // The key is never rewritten. A field equal to the stored value needs no write, and one
        // equal to the loaded value is one the form did not change.
        if (column.field == &Customer::id || (before && text == before->*column.field)
            || (loaded && text == loaded->*column.field))
            continue;
        if (column.field == &Customer::birthday && text.isEmpty())
            continue; // an incomplete birthday keeps what is stored
        writeField(rs, column.name, text);
    }
}

} // namespace

std::optional<Customer> ReadCustomer(const QString& systemFile, qint64 id)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return customerpanel::CustomerById(d, id);
}

qint64 AddCustomer(const QString& systemFile, const Customer& c, db::Wait wait)
{
    db::Database d(systemFile, db::Mode::Shared, wait);
    db::Transaction t(d);
    // The number is taken inside the insert's write transaction, so a concurrent add cannot take
    // it too.
    const qint64 id = NextCustomerId(d);
    // WHERE 0 opens the table with no rows, giving a recordset with the table's columns to add the
    // new row to.
    db::Recordset rs = db::Recordset::table(d, "CUSTOMER", "WHERE 0");
    rs.AddNew();
    rs.setValue("CUSID", id);
    // With no before, every field is written except an empty birthday.
    writeFields(rs, c, nullptr);
    rs.Update();
    t.commit();
    return id;
}

SaveOutcome SaveCustomer(const QString& systemFile, const Customer& loaded, const Customer& edited, bool overwrite)
{
    bool ok = false;
    // The key comes from the loaded record; a non-numeric one gives Missing before the file is
    // opened.
    const qint64 id = Trim(loaded.id).toLongLong(&ok);
    if (!ok)
        return SaveOutcome::Missing;
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    db::Recordset rs = db::Recordset::table(d, "CUSTOMER", "WHERE CUSID = ?", {id});
    // Leaves without committing, so the stored row is not changed.
    if (rs.EOF_())
        return SaveOutcome::Missing;
    // Read inside the write transaction, so the comparison and the write see the same stored
    // state.
    const Customer stored = customerpanel::ReadCustomer(rs);
    // With overwrite the comparison is skipped, but writeFields still leaves alone every field the
    // form did not change.
    if (!overwrite && stored != loaded)
        return SaveOutcome::ChangedElsewhere;
    rs.Edit();
    // Only what this form changed: a field another counter changed and
    // this one did not keeps the other counter's value, also on overwrite.
    writeFields(rs, edited, &stored, &loaded);
    rs.Update();
    t.commit();
    return SaveOutcome::Saved;
}

qint64 ReferrerNumber(const QString& typed)
{
    return numbers::ValWhole(typed);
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

bool AttachToOrderLogRow(const QString& useFile, qint64 key, const Customer& c, const QString& kind,
                         numbers::Decimal pointRate)
{
    db::Database d(useFile, db::Mode::Shared);
    db::Transaction t(d);
    db::Recordset rs(d, "SELECT USEJUB, USEC2, USENO, USETAX, USETEL FROM USE WHERE USEID = ?", {key});
    if (rs.EOF_())
        return false;
    const QString status = FieldText(rs, "USEJUB");
    // USEC2 2 marks a point share, which never takes a customer. Status empty or 3 makes a call
    // row; status 0 with customer number 0 is an order stored without a customer. Status 1, or
    // status 0 with a customer, is refused.
    const bool share = numbers::ValInt(FieldText(rs, "USEC2")) == 2;
    const bool callRow = !share && (status.isEmpty() || numbers::ValInt(status) == 3);
    const bool orderWithoutCustomer = !share && !status.isEmpty() && numbers::ValInt(status) == 0
                                      && numbers::ValWhole(FieldText(rs, "USENO")) == 0;
    if (!callRow && !orderWithoutCustomer)
        return false;
    // Number, name, joined address, trimmed area and kind are always written; points and telephone
    // are appended below only when their cases hold.
    QString sql = "UPDATE USE SET USENO = ?, USENAM = ?, USEADD = ?, USEC1 = ?, USEC2 = ?";
    db::Params params{numbers::ValWhole(c.id), c.name, c.address + c.building + c.room, Trim(c.area),
                      numbers::ValWhole(kind)};
    if (orderWithoutCustomer) {
        sql += ", USEPOI = ?";
        // Only an order stored without a customer earns points, from its USETAX amount at
        // pointRate; a call row gets none.
        params << points::EarnedPoints(numbers::ValWhole(FieldText(rs, "USETAX")), pointRate);
    }
    // A row without a phone takes the customer's, as the customer row
    // stores it: phone 1, else phone 2.
    if (Trim(FieldText(rs, "USETEL")).isEmpty()) {
        const QString tel1 = phone::withoutSeparators(c.tel1);
        const QString tel = !tel1.isEmpty() ? tel1 : phone::withoutSeparators(c.tel2);
        if (!tel.isEmpty()) {
            sql += ", USETEL = ?";
            params << tel;
        }
    }
    // The key goes last to match the WHERE placeholder that follows the optional SET items.
    params << key;
    d.exec(sql + " WHERE USEID = ?", params);
    t.commit();
    return true;
}

QVector<customerpanel::Customer> SearchCustomers(const QString& systemFile, const SearchKeys& keys)
{
    using namespace customersearch;
    Where where;
    // Keys are trimmed, and an empty one adds no clause.
    auto contains = [&](const char* field, const QString& key) {
        const QString k = Trim(key);
        if (!k.isEmpty())
            where << FieldContains(field, k);
    };
    contains("CUSNAM", keys.name);
    if (!Trim(keys.kana).isEmpty())
        where << ReadingContains(Trim(keys.kana));
    // The telephone key is passed as typed; trimming only decides whether it takes part.
    if (!Trim(keys.tel).isEmpty())
        where << PhoneMatches(keys.tel);
    contains("CUSADD", keys.address);
    if (!Trim(keys.building).isEmpty())
        where << BuildingContains(Trim(keys.building));
    const QString sql = "SELECT * FROM CUSTOMER" + where.sql() + kByReadingDescending;

    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, where.params());
    QVector<customerpanel::Customer> rows;
    for (; !rs.EOF_(); rs.MoveNext())
        rows << customerpanel::ReadCustomer(rs);
    return rows;
}

std::optional<Customer> FirstCustomerWithPhone(const QString& systemFile, const QString& number)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    const customersearch::Clause phone = customersearch::PhoneEquals(number);
    // PhoneEquals supplies the clause's SQL and its parameters together, so the number stays a
    // bound parameter.
    db::Recordset rs(d, "SELECT * FROM CUSTOMER WHERE " + phone.sql, phone.params);
    if (rs.EOF_())
        return std::nullopt;
    // Only the first row read is returned.
    return customerpanel::ReadCustomer(rs);
}

void ClearBirthdayFlag(const QString& systemFile, qint64 id)
{
    db::Database d(systemFile, db::Mode::Shared);
    // A missing id touches no row and raises no error.
    d.exec("UPDATE CUSTOMER SET CUSBIRF = 0 WHERE CUSID = ?", {id});
}

PanelSearchResult SearchForPanel(const QString& systemFile, const PanelSearchKeys& keys)
{
    using namespace customersearch;
    const QString k = Trim(keys.kana);
    const QString t = Trim(keys.tel);
    const QString b = Trim(keys.building);
    Where where;
    if (!k.isEmpty())
        where << ReadingContains(k);
    // A whole number is looked up by the digits' indexes, a part of one
    // anywhere in either telephone.
    if (!t.isEmpty())
        where << PhoneMatches(t);
    if (!b.isEmpty())
        where << BuildingContains(b);
    // The list's columns only: the customer shown is read whole.
    const QString sql = "SELECT CUSID, CUSNAM, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO FROM CUSTOMER" + where.sql()
                        + kByReadingDescending;

    PanelSearchResult result;
    db::Database database(systemFile, db::Mode::ReadOnly);
    // The customer shown is read as the list read it.
    const db::ReadTransaction snapshot(database);
    // Ends holding the key of the last row listed, the customer read whole after the loop.
    qint64 last = 0;
    {
        db::Reader rs(database, sql, where.params());
        // Column indexes are looked up once, before the loop.
        const int id = rs.column("CUSID"), name = rs.column("CUSNAM"), tel1 = rs.column("CUSTEL1"),
                  tel2 = rs.column("CUSTEL2"), address = rs.column("CUSADD"), building = rs.column("CUSBIL"),
                  room = rs.column("CUSROO");
        while (rs.next()) {
            PanelSearchRow row;
            row.id = FieldText(rs, id);
            row.name = FieldText(rs, name);
            row.tel1 = FieldText(rs, tel1);
            row.tel2 = FieldText(rs, tel2);
            // Address, building and room are joined without a separator.
            row.address = FieldText(rs, address) + FieldText(rs, building) + FieldText(rs, room);
            last = rs.integer(id);
            result.rows.append(std::move(row));
        }
    }
    if (!result.rows.isEmpty()) {
        // Runs inside the same read transaction, so the last listed customer is still present and
        // is read as the list saw it.
        db::Recordset rs(database, "SELECT * FROM CUSTOMER WHERE CUSID = ?", {last});
        result.last = customerpanel::ReadCustomer(rs);
    }
    return result;
}

} // namespace customers
