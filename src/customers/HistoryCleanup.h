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

#include "platform/storage.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace historycleanup {

// The backup file could not be written or read back: the file or folder
// and the system's error number (0 when none) go with it.
class FileError : public storage::FileError {
public:
    explicit FileError(const QString& what, const QString& path = {}, int systemError = 0)
        : storage::FileError(what, path, systemError)
    {
    }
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

// What one run did.
struct Run {
    QString name;            // the backup written; empty when none was
    int rows = 0;            // the rows moved into it
    bool namesTaken = false; // all ten names of the day exist: nothing done
};

// Under the log's write lock, after finishing what an interrupted run left:
// when rows dated on or before cutoff are in the log, writes them to a new
// backup in folder named by NextBackupName for today (UTF-8 with a
// byte-order mark, lines ended by CR LF: the titles, then one line per row
// in date order) and deletes them. When there are none (another counter or
// an earlier run moved them), no file is written and the log is left as it
// is. Throws FileError when the file fails and db::Error when the log
// fails; the log is then unchanged and no backup file is left.
Run MoveOldRows(const QString& folder, const QDate& today, const QDate& cutoff);

// Finishes or removes the unfinished file a crashed run left in the backup
// folder (see above); does nothing, without opening the log, when there is
// none. Throws FileError or db::Error; a file that cannot be decided on
// stays for the next time.
void FinishInterrupted();

} // namespace historycleanup
