/*
 * Holds the CUSTOMER column table that maps each stored column onto a Customer field, and reads a
 * query row into a Customer through it. It also holds the small text rules the lists use for
 * birthdays, history times and addresses.
 */
#include "customer_panel/CustomerPanel.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include <QStringList>

using namespace Module1;

namespace customerpanel {

std::span<const CustomerColumn> CustomerColumns()
{
    // CallerLookup::query uses this same table to match columns by name, so a column added here is
    // read on both paths.
    static constexpr CustomerColumn kColumns[] = {
        {"CUSID", &Customer::id},         {"CUSNAM", &Customer::name},
        {"CUSNAK", &Customer::kana},      {"CUSMAI", &Customer::postalCode},
        {"CUSBIL", &Customer::building},  {"CUSROO", &Customer::room},
        {"CUSTEL1", &Customer::tel1},     {"CUSTEL2", &Customer::tel2},
        {"CUSMEM", &Customer::memo},      {"CUSMAD", &Customer::mail},
        {"CUSMAP", &Customer::map},       {"CUSADD", &Customer::address},
        {"CUSC1", &Customer::area},       {"CUSMEM2", &Customer::deliveryMemo},
        {"CUSTI", &Customer::referrer},   {"CUSTI2", &Customer::sex},
        {"CUSTI3", &Customer::ageBand},   {"CUSBIR", &Customer::birthday},
    };
    return kColumns;
}

Customer ReadCustomer(const db::Recordset& rs)
{
    Customer c;
    for (const CustomerColumn& column : CustomerColumns())
        c.*column.field = FieldText(rs, column.name);
    // The birthday flag is read apart from the table because Customer holds it as an optional.
    c.birthdayFlag = FieldText(rs, kBirthdayFlagColumn);
    return c;
}

QStringList BirthdayParts(const QString& birthday)
{
    // A short text is padded and a long one cut. "1980/5" gives "1980", "5" and "", while
    // "1/2/3/4" keeps only "1", "2" and "3".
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
    // "9:05:30" gives "9:05". A text with a single colon or none, such as "9:05", is returned as
    // it is.
    return second < 0 ? time : time.left(second);
}

QString ShortAddress(const QString& address)
{
    // The city prefix is tested before trimming, so only an address that starts with it at once is
    // shortened. Trimming removes only trailing blanks, and mid(3) then drops its three
    // characters: "広島市中区…" gives "中区…".
    if (!address.isEmpty() && address.startsWith(QStringLiteral("広島市")))
        return address.trimmed().mid(3);
    return address;
}

} // namespace customerpanel
