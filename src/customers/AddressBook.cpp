/*
 * Reads and writes the address master, the building list, and the prefecture and city lists of two
 * database files; each function opens the file itself. ListLevel builds equality filters from the
 * parts chosen above the requested level and groups the master by that level's column.
 * ComposeAddress then joins the chosen parts into the address text. Number parts go through
 * NumberPart both when stored and when used as filters, so a typed 3丁目 matches a stored 3. Writes
 * that must read before writing, or must land together, run inside a db::Transaction that is
 * committed last.
 */
#include "customers/AddressBook.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/TableIds.h"
#include "shared/Trim.h"

using namespace Module1;

namespace addressbook {

namespace {

// Runs one writing statement in its own write transaction; gives the number
// of rows it touched.
int writeOnce(const QString& file, const QString& sql, const db::Params& params)
{
    // The commit is reached only after exec returns, so a statement that throws never reaches it.
    db::Database d(file, db::Mode::Shared);
    db::Transaction t(d);
    const int n = d.exec(sql, params);
    t.commit();
    return n;
}

// The rows of a query selecting key, name and order (in that column order),
// in its row order.
QVector<AreaRow> readAreaRows(const QString& file, const QString& sql, const db::Params& params = {})
{
    db::Database d(file, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, params);
    QVector<AreaRow> rows;
    // Columns are read by position, so each caller's SELECT must put key, name and order first,
    // second and third.
    for (; !rs.EOF_(); rs.MoveNext())
        rows.push_back({FieldText(rs, 0), FieldText(rs, 1), FieldText(rs, 2)});
    return rows;
}

} // namespace

// Counts only leading ASCII digits and converts them: "12-3" gives 12, "3丁目" gives 3, and "a12" or
// "" give 0. Full-width digits are not counted. A digit run too long for qint64 makes toLongLong
// fail and give 0.
qint64 NumberPart(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] >= u'0' && text[n] <= u'9')
        ++n;
    return n == 0 ? 0 : text.left(n).toLongLong();
}

QVector<LevelValue> ListLevel(const QString& mailFile, int level, const ChosenParts& chosen, bool listZeroNumbers)
{
    // fields[level - 1] is the column a level lists. The switch below adds an equality filter for
    // every column above it.
    static const char* const fields[] = {"YUUSIKU", "YUUTYO", "YUUORD1", "YUUORD2", "YUUORD3"};
    if (level < 1 || level > 5)
        return {};
    const QString field = QLatin1String(fields[level - 1]);
    QString where;
    db::Params params;
    switch (level) {
    // Level 1 has no parent part; its filter keeps only rows whose key is at least 1.
    case 1:
        where = "YUUID >= 1";
        break;
    // Falls through from the deepest level upward, so level 5 filters on banchi, chome, town and
    // city. Placeholders and params are appended in the same order, which keeps them paired. Chome
    // and banchi are compared as numbers because the master stores them through NumberPart.
    case 5:
        where = "YUUORD2 = ? AND ";
        params << NumberPart(chosen.banchi);
        [[fallthrough]];
    case 4:
        where += "YUUORD1 = ? AND ";
        params << NumberPart(chosen.chome);
        [[fallthrough]];
    case 3:
        where += "YUUTYO = ? AND ";
        params << chosen.town;
        [[fallthrough]];
    case 2:
        where += "YUUSIKU = ?";
        params << chosen.city;
        break;
    }
    // Grouping by the level's column lists each distinct value once, with its row count in column
    // a. The column name comes from the fixed table above, never from input.
    const QString sql = QString("SELECT %1, COUNT(%1) AS a FROM MAILNO WHERE %2 GROUP BY %1 ORDER BY %1")
                            .arg(field, where);

    db::Database d(mailFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, params);
    QVector<LevelValue> values;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString v = FieldText(rs, field);
        // Reads as (level <= 2 || listZeroNumbers) ? … : …. Cities and towns, and number parts
        // when zeros are wanted, need only be non-blank. Otherwise a number part needs a non-zero
        // NumberPart, so 0 and blanks are dropped.
        const bool listed = level <= 2 || listZeroNumbers ? !Trim(v).isEmpty() : NumberPart(v) != 0;
        if (listed)
            values.push_back({v, FieldText(rs, "a")});
    }
    return values;
}

QString ComposeAddress(int level, const ChosenParts& chosen, const QString& v)
{
    // Example: city 中央区, town 本町, chome 3丁目, level 4, v 5 gives 中央区本町3丁目5. With chome 3 it gives
    // 中央区本町3-5, and level 5 with banchi 5 and v 2 gives 中央区本町3-5-2.
    const QString sep = chosen.chome.endsWith(u'目') ? QString() : QStringLiteral("-");
    switch (level) {
    case 1:
        return v;
    case 2:
        return chosen.city + v;
    // At level 3, v is the chome itself, so chosen.chome is not read.
    case 3:
        return chosen.city + chosen.town + v;
    case 4:
        return chosen.city + chosen.town + chosen.chome + sep + v;
    case 5:
        return chosen.city + chosen.town + chosen.chome + sep + chosen.banchi + "-" + v;
    default:
        return {};
    }
}

QVector<Building> ListBuildings(const QString& billFile, const QString& address)
{
    const QString prefix = Trim(address);
    db::Database d(billFile, db::Mode::ReadOnly);
    // Compares the first length(prefix) characters of BADD with the prefix, so 中央区本町 also lists
    // buildings filed under 中央区本町3-5. ?1 binds the one prefix to both places.
    db::Recordset rs(d,
                     "SELECT BID, BMAN, BMEM FROM BILLMENU WHERE substr(BADD, 1, length(?1)) = ?1 "
                     "ORDER BY BMAN, BID",
                     {prefix});
    QVector<Building> list;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString name = FieldText(rs, "BMAN");
        // Blank names are dropped here, after trimming, rather than in SQL. The key becomes a
        // number through NumberPart.
        if (!Trim(name).isEmpty())
            list.push_back({name, FieldText(rs, "BMEM"), NumberPart(FieldText(rs, "BID"))});
    }
    return list;
}

qint64 AddBuilding(const QString& billFile, const QString& address, const QString& name, const QString& memo)
{
    db::Database d(billFile, db::Mode::Shared);
    db::Transaction t(d);
    // The next key is read inside the insert's write transaction, so two counters adding at once
    // cannot be given the same key.
    const qint64 key = NextTableId(d, "BILLMENU", "BID");
    d.exec("INSERT INTO BILLMENU (BID, BADD, BMAN, BMEM) VALUES (?, ?, ?, ?)", {key, address, name, memo});
    t.commit();
    return key;
}

void AddAddress(const QString& mailFile, const AddressParts& parts)
{
    db::Database d(mailFile, db::Mode::Shared);
    db::Transaction t(d);
    // City and town are trimmed and number parts reduced to their leading numbers, the forms
    // ListLevel and DeleteAddresses compare against.
    d.exec("INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3) VALUES (?, ?, ?, ?, ?)",
           {Trim(parts.city), Trim(parts.town), NumberPart(parts.chome), NumberPart(parts.banchi),
            NumberPart(parts.go)});
    t.commit();
}

int DeleteAddresses(const QString& mailFile, const AddressParts& parts)
{
    // City is always a filter; town and each number part join only when non-empty. So {city 中央区,
    // chome 3} deletes every 中央区 row with chome 3, whatever its town. Parts are compared as given
    // here, without trimming.
    QString where = "YUUSIKU = ?";
    db::Params params{parts.city};
    if (!parts.town.isEmpty()) {
        where += " AND YUUTYO = ?";
        params << parts.town;
    }
    const QString* numbers[] = {&parts.chome, &parts.banchi, &parts.go};
    const char* fields[] = {"YUUORD1", "YUUORD2", "YUUORD3"};
    for (int i = 0; i < 3; ++i) {
        if (numbers[i]->isEmpty())
            continue;
        where += QString(" AND %1 = ?").arg(QLatin1String(fields[i]));
        // A non-empty part with no leading digit becomes 0 and matches rows stored with 0.
        params << NumberPart(*numbers[i]);
    }
    db::Database d(mailFile, db::Mode::Shared);
    db::Transaction t(d);
    const int deleted = d.exec("DELETE FROM MAILNO WHERE " + where, params);
    t.commit();
    return deleted;
}

bool UpdateBuilding(const QString& billFile, qint64 id, const QString& name, const QString& memo)
{
    db::Database d(billFile, db::Mode::Shared);
    // A single statement with no explicit transaction; the touched-row count tells whether the key
    // still existed.
    return d.exec("UPDATE BILLMENU SET BMAN = ?, BMEM = ? WHERE BID = ?", {name, memo, id}) > 0;
}

bool DeleteBuilding(const QString& billFile, qint64 id)
{
    db::Database d(billFile, db::Mode::Shared);
    return d.exec("DELETE FROM BILLMENU WHERE BID = ?", {id}) > 0;
}

QVector<AreaRow> ListPrefectures(const QString& mailFile)
{
    return readAreaRows(mailFile, "SELECT KENID, KENNAM, KENORD FROM KEN WHERE KENID >= 1 ORDER BY KENORD, KENID");
}

QVector<AreaRow> ListCities(const QString& mailFile, const QString& prefecture)
{
    return readAreaRows(mailFile,
                        "SELECT ID, YUUSIKU, YORD FROM SIKU WHERE YUUKEN = ? ORDER BY YORD, ID",
                        {prefecture});
}

void AddPrefecture(const QString& mailFile, const QString& name, qint64 order)
{
    writeOnce(mailFile, "INSERT INTO KEN (KENNAM, KENORD) VALUES (?, ?)", {name, order});
}

bool UpdatePrefecture(const QString& mailFile, qint64 id, const QString& name, qint64 order)
{
    return writeOnce(mailFile, "UPDATE KEN SET KENNAM = ?, KENORD = ? WHERE KENID = ?", {name, order, id}) > 0;
}

bool PrefectureExists(const QString& mailFile, qint64 id)
{
    db::Database d(mailFile, db::Mode::ReadOnly);
    // scalar gives a valid value only when a row comes back, which is how presence is tested.
    return d.scalar("SELECT KENID FROM KEN WHERE KENID = ?", {id}).isValid();
}

bool DeletePrefecture(const QString& mailFile, qint64 id)
{
    return writeOnce(mailFile, "DELETE FROM KEN WHERE KENID = ?", {id}) > 0;
}

bool SetCityOrder(const QString& mailFile, qint64 id, qint64 order)
{
    return writeOnce(mailFile, "UPDATE SIKU SET YORD = ? WHERE ID = ?", {order, id}) > 0;
}

} // namespace addressbook
