// Workbooks handed to the user: saved in the documents folder under a dated
// name that never replaces an existing file, then opened with the desktop's
// spreadsheet program (platform/desktop). Tests replace the folder.
#pragma once

#include <QString>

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
// it; gives the path. Throws xl::Error when it cannot be saved or no
// program opens it.
QString saveAndOpen(const xl::Workbook& book, const QString& stem);

// ---- test seams
void setDocumentsFolder(const QString& folder); // "" the user's

} // namespace spreadsheet
