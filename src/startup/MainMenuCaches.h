// What the main menu reads once at start-up for the other screens: the
// staff list the staff dialog shows and the menu list. Plain data: the
// screens read them through the main menu's accessors; the staff list
// follows a save of the staff registration (staff::SaveStaffRows), the menu
// list shows what was registered during the run only at the next start.
#pragma once

#include "staff/StaffRoster.h"

#include <QString>
#include <QVector>

namespace db {
class Database;
}

namespace mainmenu {

// The staff list is kept and read by the staff folder (staff::Roster, staff::ReadRoster).
using StaffEntry = staff::RosterEntry;

struct MenuEntry {
    QString id;    // MENID
    QString name;  // MENNAM
    QString price; // MENMON

    bool operator==(const MenuEntry&) const = default;
};

// The menus of SYSTEM.dat in table order. Throws db::Error.
QVector<MenuEntry> ReadMenus(db::Database& system);

} // namespace mainmenu
