// What an installation made by an older install/ gains at start-up.
//
// Each change is a small function of its own that does nothing once it is
// done (a column or an index already there is left alone). The start-up
// runs them once, before any screen reads the file; new changes are added
// to the list in SchemaUpgrade.cpp.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace schemaupgrade {

// Runs every upgrade of SYSTEM.dat in turn on the connection given. A
// failing upgrade is logged and the others still run; the file is read as it is.
// Throws db::Error, changing nothing, on a file without the settings table
// KSET (an empty file or another database).
void UpgradeSystemFile(db::Database& system);

// Runs every upgrade of USE.dat, the order log, in the same way. Throws
// db::Error, changing nothing, on a file without the order table USE.
void UpgradeUseFile(db::Database& use);

// Both upgrades on the files of a data folder the counter is about to work
// in without a start there (folder ends with its separator): what a start
// in that folder would add. A file that is missing is not made; a file
// that cannot be opened or upgraded is logged and read as it is.
void UpgradeFolder(const QString& folder);

} // namespace schemaupgrade
