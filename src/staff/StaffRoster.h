// The staff list the main menu reads at start-up, kept as plain data for
// the screens that offer a staff member to choose (the staff dialog of the
// commit and of the delivery person). A save of the staff registration
// reads it again (SaveStaffRows), so staff registered during the run are
// offered at once; a change of the list is told through RosterChanges(), so
// a dialog that waits follows it. A save on another counter sharing the data
// folder is seen when a dialog opens (ReadRosterAgain) and when a choice is
// confirmed (ConfirmListed). Neither waits for a SYSTEM.dat another counter
// holds: the screen goes on with the list read last.
#pragma once

#include <QObject>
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

// Tells that the kept staff list changed (changed()), after it changed.
class RosterNotice : public QObject {
    Q_OBJECT
signals:
    void changed();
};
RosterNotice& RosterChanges();

// The staff by rank as last read; empty before the start-up has read them.
const QVector<RosterEntry>& Roster();
// Keeps staff as the list; RosterChanges() tells when it differs from the
// list kept before.
void SetRoster(const QVector<RosterEntry>& staff);

// The staff of SYSTEM.dat by rank (equal ranks by key). Throws db::Error.
QVector<RosterEntry> ReadRoster(db::Database& system);

// The list read again from systemFile and kept (SetRoster), without
// waiting for the file when another program holds it. Throws db::Error
// (db::isBusy when the file is held); the list kept stays as it was then.
void ReadRosterAgain(const QString& systemFile);

// A staff member chosen from the list: the list is read again as
// ReadRosterAgain reads it, and the answer is whether name is on it now (a
// save on another counter may have taken it off). Throws db::Error as
// ReadRosterAgain does.
bool ConfirmListed(const QString& systemFile, const QString& name);

} // namespace staff
