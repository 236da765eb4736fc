#include "customer_panel/CustomerPanel.h"

#include "platform/db.h"
#include "shared/Module1.h"

using namespace Module1;

namespace customerpanel {

Customer ReadCustomer(const db::Recordset& rs)
{
    Customer c;
    c.id = FieldText(rs, "CUSID");
    c.name = FieldText(rs, "CUSNAM");
    c.kana = FieldText(rs, "CUSNAK");
    c.postalCode = FieldText(rs, "CUSMAI");
    c.building = FieldText(rs, "CUSBIL");
    c.room = FieldText(rs, "CUSROO");
    c.tel1 = FieldText(rs, "CUSTEL1");
    c.tel2 = FieldText(rs, "CUSTEL2");
    c.memo = FieldText(rs, "CUSMEM");
    c.mail = FieldText(rs, "CUSMAD");
    c.map = FieldText(rs, "CUSMAP");
    c.address = FieldText(rs, "CUSADD");
    c.area = FieldText(rs, "CUSC1");
    c.deliveryMemo = FieldText(rs, "CUSMEM2");
    c.referrer = FieldText(rs, "CUSTI");
    c.sex = FieldText(rs, "CUSTI2");
    c.ageBand = FieldText(rs, "CUSTI3");
    c.birthday = FieldText(rs, "CUSBIR");
    c.birthdayFlag = FieldText(rs, "CUSBIRF");
    return c;
}

QStringList BirthdayParts(const QString& birthday)
{
    QStringList parts = birthday.isEmpty() ? QStringList() : birthday.split('/');
    while (parts.size() < 3)
        parts << QString();
    return parts.mid(0, 3);
}

QString HistoryTime(const QString& time)
{
    const qsizetype first = time.indexOf(':');
    if (first < 0)
        return time;
    // Up to the seconds' colon: hours and minutes.
    const qsizetype second = time.indexOf(':', first + 1);
    return second < 0 ? time : time.left(second);
}

QString ShortAddress(const QString& address)
{
    if (!address.isEmpty() && address.startsWith(QStringLiteral("広島市")))
        return address.trimmed().mid(3);
    return address;
}

} // namespace customerpanel
