// Where the database files are: the data folder's files and the counter's
// own settings file in the program folder.
#pragma once

#include <QString>

namespace Module1 {

// The data folder; always ends with a separator once set (the start-up sets
// it, Reset empties it).
inline QString gDataFolder;

// A file of the data folder.
QString DataFile(const QString& fileName);
// A folder path with exactly one final "/" ("" stays ""), as the data
// folder is kept.
QString WithFinalSeparator(const QString& folder);
// SETPORT.dat of the program folder: the stored data folder (PATH) and the
// caller-ID port (PORTC) belong to this counter, wherever its data folder is,
// so counters sharing a data folder keep a port each.
QString CounterSettingsFile();

} // namespace Module1
