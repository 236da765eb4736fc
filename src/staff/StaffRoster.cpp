#include "staff/StaffRoster.h"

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

} // namespace staff
