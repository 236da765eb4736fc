#include "customers/AddressBook.h"

#include "platform/db.h"
#include "shared/Module1.h"

using namespace Module1;

namespace AddressBook {

namespace {

// A number part as the table compares it.
qint64 partNumber(const QString& text)
{
    return RoundHalfEven(Val(text));
}

} // namespace

QVector<LevelValue> LevelValues(Level level, const ChosenParts& chosen)
{
    QString field;
    QString where;
    db::Params params;
    switch (level) {
    case CityLevel:
        field = "YUUSIKU";
        where = "YUUID >= 1";
        break;
    case TownLevel:
        field = "YUUTYO";
        where = "YUUSIKU = ?";
        params = {chosen.city};
        break;
    case ChomeLevel:
        field = "YUUORD1";
        where = "YUUTYO = ? AND YUUSIKU = ?";
        params = {chosen.town, chosen.city};
        break;
    case BanchiLevel:
        field = "YUUORD2";
        where = "YUUORD1 = ? AND YUUTYO = ? AND YUUSIKU = ?";
        params = {partNumber(chosen.chome), chosen.town, chosen.city};
        break;
    case GoLevel:
        field = "YUUORD3";
        where = "YUUORD2 = ? AND YUUORD1 = ? AND YUUTYO = ? AND YUUSIKU = ?";
        params = {partNumber(chosen.banchi), partNumber(chosen.chome), chosen.town, chosen.city};
        break;
    default:
        throw db::Error("no such address level");
    }
    db::Database d(DataFile("MAIL.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d,
                     "SELECT " + field + ", COUNT(" + field + ") AS a FROM MAILNO WHERE " + where + " GROUP BY "
                         + field + " ORDER BY " + field,
                     params);
    QVector<LevelValue> values;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString v = FieldText(rs, field);
        if (Trim(v).isEmpty())
            continue;
        values.append({v, qint64(Val(FieldText(rs, "a")))});
    }
    return values;
}

QString ComposeAddress(const QString& city, const QString& town, const QString& chome, const QString& banchi,
                       const QString& go)
{
    QString address = city + town + chome;
    if (!banchi.isEmpty())
        address += "-" + banchi;
    if (!go.isEmpty())
        address += "-" + go;
    return address;
}

void AddAddress(const AddressParts& parts)
{
    db::Database d(DataFile("MAIL.dat"), db::Mode::Shared);
    db::Transaction t(d);
    d.exec("INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3) VALUES (?, ?, ?, ?, ?)",
           {Trim(parts.city), Trim(parts.town), partNumber(parts.chome), partNumber(parts.banchi),
            partNumber(parts.go)});
    t.commit();
}

int DeleteAddresses(const AddressParts& parts)
{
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
        params << partNumber(*numbers[i]);
    }
    db::Database d(DataFile("MAIL.dat"), db::Mode::Shared);
    db::Transaction t(d);
    const int deleted = d.exec("DELETE FROM MAILNO WHERE " + where, params);
    t.commit();
    return deleted;
}

QVector<Building> BuildingsUnder(const QString& address)
{
    db::Database d(DataFile("BILL.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM BILLMENU WHERE BADD LIKE ? ESCAPE '\\' ORDER BY BMAN, BID",
                     {db::likePattern(Trim(address), false, true)});
    QVector<Building> buildings;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString name = FieldText(rs, "BMAN");
        if (Trim(name).isEmpty())
            continue;
        buildings.append({qint64(Val(FieldText(rs, "BID"))), name, FieldText(rs, "BMEM")});
    }
    return buildings;
}

qint64 AddBuilding(const QString& address, const QString& name, const QString& memo)
{
    db::Database d(DataFile("BILL.dat"), db::Mode::Shared);
    db::Transaction t(d);
    const qint64 id = NextTableId(d, "BILLMENU", "BID");
    d.exec("INSERT INTO BILLMENU (BID, BADD, BMAN, BMEM) VALUES (?, ?, ?, ?)", {id, address, name, memo});
    t.commit();
    return id;
}

bool UpdateBuilding(qint64 id, const QString& name, const QString& memo)
{
    db::Database d(DataFile("BILL.dat"), db::Mode::Shared);
    return d.exec("UPDATE BILLMENU SET BMAN = ?, BMEM = ? WHERE BID = ?", {name, memo, id}) > 0;
}

bool DeleteBuilding(qint64 id)
{
    db::Database d(DataFile("BILL.dat"), db::Mode::Shared);
    return d.exec("DELETE FROM BILLMENU WHERE BID = ?", {id}) > 0;
}

} // namespace AddressBook
