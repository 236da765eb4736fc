// Workbooks handed to the user: saved in the documents folder under a dated
// name that never replaces an existing file, then opened with the desktop's
// spreadsheet program (platform/desktop). A workbook the desktop does not
// open stays saved, and staff are told where it is. Tests replace the folder.
#pragma once

#include "platform/Workbook.h"
#include "platform/desktop.h"

#include <QString>
#include <exception>

namespace spreadsheet {

// A workbook saved for the user, and what the desktop made of opening it.
struct Handed {
    QString path;
    desktop::Opened opened = desktop::Opened::Yes;
};

// A workbook that could not be saved: where, and why as far as the system
// tells (reason() is for staff).
class SaveError : public xl::Error {
public:
    SaveError(const QString& what, const QString& reason) : xl::Error(what), mReason(reason) {}
    QString reason() const { return mReason; }

private:
    QString mReason;
};

// The user's documents folder (the home folder when there is none).
QString documentsFolder();
// "<folder>/<stem>_yyyyMMdd_HHmmss.xlsx" at the clock's now; "_2", "_3", …
// are added before ".xlsx" while such a file exists.
QString newFileName(const QString& folder, const QString& stem);
// Saves the workbook under a new name in the documents folder and hands it
// to the desktop to open. Throws SaveError when it cannot be saved; a
// workbook the desktop does not open is saved all the same.
Handed saveAndOpen(const xl::Workbook& book, const QString& stem);
// The same at a path of the caller's.
Handed saveAndOpenAt(const xl::Workbook& book, const QString& path);

// What staff are told of a workbook that was saved but not opened: where it
// was saved, why it was not opened and what to do; "" when it was opened.
QString notOpenedText(const Handed& handed);
// A failure message of an export with the reason a workbook was not saved
// on a line of its own, when the failure is a SaveError.
QString failureText(const QString& text, const std::exception& failure);

// ---- test seams
void setDocumentsFolder(const QString& folder); // "" the user's

} // namespace spreadsheet
