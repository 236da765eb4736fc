// Workbooks handed to the user: saved in the documents folder under a dated
// name that never replaces an existing file, then opened with the desktop's
// spreadsheet program (the file's path as an argument, never through a
// shell). Tests replace the folder and the opener.
#pragma once

#include <QString>
#include <functional>

namespace xl {
class Workbook;
}

namespace spreadsheet {

// The user's documents folder (the home folder when there is none).
QString documentsFolder();
// "<folder>/<stem>_yyyyMMdd_HHmmss.xlsx" at the clock's now; "_2", "_3", …
// are added before ".xlsx" while such a file exists.
QString newFileName(const QString& folder, const QString& stem);
// Saves the workbook under a new name in the documents folder and opens
// it; gives the path. Throws xl::Error when it cannot be saved.
QString saveAndOpen(const xl::Workbook& book, const QString& stem);
// Opens a file with the desktop's spreadsheet program.
void open(const QString& path);

// ---- test seams
void setDocumentsFolder(const QString& folder); // "" the user's
void setOpener(std::function<void(const QString& path)> opener); // empty: the desktop's

} // namespace spreadsheet
