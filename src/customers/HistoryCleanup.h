// Moving old order-log rows out of USE.dat into a CSV backup: every USE row
// dated on or before the same day one year ago. The whole file is written,
// flushed, closed and read back before exactly the exported rows are
// deleted, in one transaction that also kept other stations from changing
// the log in between; on any failure nothing is deleted.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace HistoryCleanup {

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
// the folder yet; the empty text when all ten exist.
QString NextBackupName(const QString& folder, const QDate& today);

// The 14 column titles of a backup.
QStringList HeaderTexts();

// One CSV line without its line end: every value in double quotes, quotes
// inside doubled, separated by commas.
QString CsvLine(const QStringList& values);

// Writes the backup file (UTF-8 with a byte-order mark, lines ended by
// CR LF: the titles, then one line per row in date order) and deletes the
// rows it holds. Gives the number of rows moved. Throws FileError when the
// file fails and db::Error when the log fails; the log is then unchanged
// and no backup file is left.
int MoveOldRows(const QString& filePath, const QDate& cutoff);

} // namespace HistoryCleanup
