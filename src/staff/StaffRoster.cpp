/*
 * Keeps one process-wide staff list and one notifier, each a function-local static created on
 * first use. The list is only replaced after a read has succeeded, so a failed read leaves it as
 * it was.
 */
#include "staff/StaffRoster.h"

#include "platform/db.h"
#include "shared/FieldText.h"

#include <algorithm>

namespace staff {

namespace {
QVector<RosterEntry>& roster()
{
    static QVector<RosterEntry> list;
    return list;
}
} // namespace

RosterNotice& RosterChanges()
{
    static RosterNotice notice;
    return notice;
}

const QVector<RosterEntry>& Roster()
{
    return roster();
}

void SetRoster(const QVector<RosterEntry>& staff)
{
    // Entries are compared field by field, so re-reading an unchanged table emits no changed()
    // signal.
    if (roster() == staff)
        return;
    roster() = staff;
    emit RosterChanges().changed();
}

QVector<RosterEntry> ReadRoster(db::Database& system)
{
    db::Recordset rs(system, "SELECT * FROM ACC ORDER BY ACCORD, ACCID");
    QVector<RosterEntry> staff;
    for (; !rs.EOF_(); rs.MoveNext())
        staff.append({Module1::FieldText(rs, "ACCNAM"), Module1::FieldText(rs, "ACCADD")});
    return staff;
}

void ReadRosterAgain(const QString& systemFile)
{
    QVector<RosterEntry> staff;
    {
        // The connection is closed at the end of this block, before SetRoster tells listeners.
        db::Database system(systemFile, db::Mode::ReadOnly, db::Wait::No);
        staff = ReadRoster(system);
    }
    SetRoster(staff);
}

bool ConfirmListed(const QString& systemFile, const QString& name)
{
    ReadRosterAgain(systemFile);
    const QVector<RosterEntry>& staff = Roster();
    // The name must match exactly, with no trimming or case folding.
    return std::any_of(staff.cbegin(), staff.cend(), [&name](const RosterEntry& e) { return e.name == name; });
}

} // namespace staff
