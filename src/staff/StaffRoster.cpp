#include "staff/StaffRoster.h"

#include "platform/db.h"
#include "shared/FieldText.h"

namespace staff {

namespace {
QVector<RosterEntry>& roster()
{
    static QVector<RosterEntry> list;
    return list;
}
} // namespace

const QVector<RosterEntry>& Roster()
{
    return roster();
}

void SetRoster(const QVector<RosterEntry>& staff)
{
    roster() = staff;
}

QVector<RosterEntry> ReadRoster(db::Database& system)
{
    db::Recordset rs(system, "SELECT * FROM ACC ORDER BY ACCORD, ACCID");
    QVector<RosterEntry> staff;
    for (; !rs.EOF_(); rs.MoveNext())
        staff.append({Module1::FieldText(rs, "ACCNAM"), Module1::FieldText(rs, "ACCADD")});
    return staff;
}

} // namespace staff
