// Opening a file with the desktop's program for its type (a workbook with
// the spreadsheet program). The path is handed over as an argument, never
// through a shell.
#pragma once

#include <QString>
#include <functional>

namespace desktop {

// What became of a file handed to the desktop.
enum class Opened {
    Yes,       // the desktop took it to open with its program
    NoProgram, // no program to open it was found
    Refused,   // the desktop did not take it
};

// Hands the file to the desktop to open.
Opened open(const QString& path);
// Gives whether the desktop accepted the file.
bool openFile(const QString& path);

// Test seam: while set, open and openFile call the hook instead of the
// desktop and give its answer.
void setOpenHook(std::function<Opened(const QString& path)> hook);

} // namespace desktop
