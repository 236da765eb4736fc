// The program folder (the folder of the executable), which holds
// SETPORT.dat and print.dat and, for a fresh run, the data files.
#pragma once

#include <QString>

namespace paths {

// Without a final separator.
QString programFolder();
// Tests point the program folder at a temporary installation.
void setProgramFolder(const QString& folder);
// The user's private application-data folder (created 0700).
QString privateDataFolder();

} // namespace paths
