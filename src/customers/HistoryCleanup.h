// Moving old order-log rows out of USE.dat into a CSV backup: every USE row
// dated on or before the same day one year ago. The rows are streamed into
// an unfinished file, which is synced, closed and read back before the same
// rows are deleted by one statement, in one transaction that also keeps
// other stations from changing the log in between; on any failure nothing
// is deleted and no file is left.
//
// Crash safety. The backup and the log are two files, so the log's commit
// decides for both. Each run numbers itself one above the run number that
// USE.dat keeps in its header (user_version) and writes
// "<backup name>.<run number>.part"; the transaction that deletes the rows
// also stores the run's number, and only then is the file renamed to its
// backup name. A crash therefore leaves at most one unfinished file: its
// number above the stored one means the delete never committed (the rows
// are in the log) and the file is removed; at or below it means the rows
// left the log and the file is renamed into place. FinishInterrupted does
// this under the log's write lock, so no run is between its commit and its
// rename while it decides, and every run does it before its own.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace historycleanup {

// The backup file could not be written or read back.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The fixed folder of the backups: "history" in the data folder.
QString BackupFolder();

// The same calendar day one year before (29 February gives 28 February).
QDate CutoffDate(const QDate& today);

// "R" + yyMMdd + n + ".CSV" for the smallest digit n whose file is not in
// the folder yet, finished or not; the empty text when all ten exist.
QString NextBackupName(const QString& folder, const QDate& today);

// The 14 column titles of a backup.
QStringList HeaderTexts();

// One CSV line without its line end: every value in double quotes, quotes
// inside doubled, separated by commas.
QString CsvLine(const QStringList& values);

// Writes the backup file (UTF-8 with a byte-order mark, lines ended by
// CR LF: the titles, then one line per row in date order) and deletes the
// rows it holds, after finishing what an interrupted run left. Gives the
// number of rows moved. Throws FileError when the file fails and db::Error
// when the log fails; the log is then unchanged and no backup file is left.
int MoveOldRows(const QString& filePath, const QDate& cutoff);

// Finishes or removes the unfinished file a crashed run left in the backup
// folder (see above); does nothing, without opening the log, when there is
// none. Throws FileError or db::Error; a file that cannot be decided on
// stays for the next time.
void FinishInterrupted();

} // namespace historycleanup
