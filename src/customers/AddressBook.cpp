#include "customers/AddressBook.h"

#include "platform/db.h"
#include "shared/Module1.h"

using namespace Module1;

namespace addressbook {

qint64 NumberPart(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] >= u'0' && text[n] <= u'9')
        ++n;
    return n == 0 ? 0 : text.left(n).toLongLong();
}

QVector<LevelValue> ListLevel(const QString& mailFile, int level, const ChosenParts& chosen)
{
    static const char* const fields[] = {"YUUSIKU", "YUUTYO", "YUUORD1", "YUUORD2", "YUUORD3"};
    if (level < 1 || level > 5)
        return {};
    const QString field = QLatin1String(fields[level - 1]);
    QString where;
    db::Params params;
    switch (level) {
    case 1:
        where = "YUUID >= 1";
        break;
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
    const QString sql = QString("SELECT %1, COUNT(%1) AS a FROM MAILNO WHERE %2 GROUP BY %1 ORDER BY %1")
                            .arg(field, where);

    db::Database d(mailFile, db::Mode::ReadOnly);
    db::Recordset rs(d, sql, params);
    QVector<LevelValue> values;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString v = FieldText(rs, field);
        const bool listed = level <= 2 ? !Trim(v).isEmpty() : NumberPart(v) != 0;
        if (listed)
            values.push_back({v, FieldText(rs, "a")});
    }
    return values;
}

QString ComposeAddress(int level, const ChosenParts& chosen, const QString& v)
{
    const QString sep = chosen.chome.endsWith(u'目') ? QString() : QStringLiteral("-");
    switch (level) {
    case 1:
        return v;
    case 2:
        return chosen.city + v;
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
    db::Recordset rs(d,
                     "SELECT BMAN, BMEM FROM BILLMENU WHERE substr(BADD, 1, length(?1)) = ?1 "
                     "ORDER BY BMAN",
                     {prefix});
    QVector<Building> list;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString name = FieldText(rs, "BMAN");
        if (!Trim(name).isEmpty())
            list.push_back({name, FieldText(rs, "BMEM")});
    }
    return list;
}

qint64 AddBuilding(const QString& billFile, const QString& address, const QString& name, const QString& memo)
{
    db::Database d(billFile, db::Mode::Shared);
    db::Transaction t(d);
    const qint64 key = NextTableId(d, "BILLMENU", "BID");
    d.exec("INSERT INTO BILLMENU (BID, BADD, BMAN, BMEM) VALUES (?, ?, ?, ?)", {key, address, name, memo});
    t.commit();
    return key;
}

} // namespace addressbook
