// The staff list the main menu reads at start-up, kept as plain data for
// the screens that offer a staff member to choose (the staff dialog of the
// commit and of the delivery person). A save of the staff registration
// reads it again (SaveStaffRows), so staff registered during the run are
// offered at once.
#pragma once

#include <QString>
#include <QVector>

namespace db {
class Database;
}

namespace staff {

struct RosterEntry {
    QString name; // ACCNAM
    QString mail; // ACCADD

    bool operator==(const RosterEntry&) const = default;
};

// The staff by rank as last read; empty before the start-up has read them.
const QVector<RosterEntry>& Roster();
void SetRoster(const QVector<RosterEntry>& staff);

// The staff of SYSTEM.dat by rank (equal ranks by key). Throws db::Error.
QVector<RosterEntry> ReadRoster(db::Database& system);

} // namespace staff
