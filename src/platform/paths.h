// The program folder (the folder of the executable), which holds
// SETPORT.dat and print.dat and, for a fresh run, the data files.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace paths {

// Without a final separator.
QString programFolder();
// Tests point the program folder at a temporary installation.
void setProgramFolder(const QString& folder);
// The user's private application-data folder (created 0700).
QString privateDataFolder();
// The names of the files in a folder (hidden ones too) that keep says to
// keep, in name order; none for a folder that is not there. The start-up
// looks for leftovers this way on every start: a plain listing costs no
// pattern to compile.
QStringList filesIn(const QString& folder, const std::function<bool(const QString& name)>& keep);

} // namespace paths
