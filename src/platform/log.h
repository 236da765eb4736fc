// Failure log: every caught failure is recorded before its message box.
//
// Records go through Qt's logging (categories "tarvoni.*"), so they reach
// standard error as usual; once install() has run they are also appended to
// log/tarvoni.log in the program folder. That file is rotated when it
// passes kMaxLogBytes: tarvoni.log.1 … tarvoni.log.<kKeptLogs> keep the
// older records, the oldest is dropped.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <source_location>

Q_DECLARE_LOGGING_CATEGORY(lcFailure)

namespace logging {

inline constexpr qint64 kMaxLogBytes = 1024 * 1024;
inline constexpr int kKeptLogs = 5;

// Starts writing records to <folder>/log/tarvoni.log as well (the folder is
// made when missing). Safe to call again with another folder; tests give a
// small maxBytes to see the rotation.
void install(const QString& programFolder, qint64 maxBytes = kMaxLogBytes);
// Stops writing to the file; records go to standard error only.
void uninstall();
// The file records are written to, empty when none.
QString logFile();

// Records a caught failure: the exception's text (for a database error that
// holds the SQL and the engine's message) under the function, file and line
// of the catch that called it. A database error is recorded here only: the
// database layer does not log the errors it throws.
void failure(const std::exception& e, std::source_location where = std::source_location::current());
// A failure told by a text of its own (no exception), under the function,
// file and line that called it.
void failure(const QString& text, std::source_location where = std::source_location::current());
// A failure of one step of a list of steps, under the step's name.
void failure(const char* step, const std::exception& e);

// "function (file:line)" of a place in the source, the file from src/ on.
QString placeText(const std::source_location& where);

} // namespace logging
