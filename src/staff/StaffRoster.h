// The staff list the main menu reads once at start-up, kept as plain data
// for the screens that offer a staff member to choose (the staff dialog of
// the commit and of the delivery person). Staff registered during the run
// appear at the next start.
#pragma once

#include <QString>
#include <QVector>

namespace staff {

struct RosterEntry {
    QString name; // ACCNAM
    QString mail; // ACCADD

    bool operator==(const RosterEntry&) const = default;
};

// The staff by rank as the start-up read them; empty before it has.
const QVector<RosterEntry>& Roster();
void SetRoster(const QVector<RosterEntry>& staff);

} // namespace staff
