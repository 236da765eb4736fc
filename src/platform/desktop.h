// Opening a file with the desktop's program for its type (a workbook with
// the spreadsheet program). The path is handed over as an argument, never
// through a shell.
#pragma once

#include <QString>
#include <functional>

namespace desktop {

// Gives whether the desktop accepted the file.
bool openFile(const QString& path);

// Test seam: while set, openFile calls the hook instead of the desktop and
// gives its answer.
void setOpenHook(std::function<bool(const QString& path)> hook);

} // namespace desktop
