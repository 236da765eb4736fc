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

// Records a caught failure: where it happened and the exception's text
// (for a database error that holds the SQL and the engine's message).
void failure(const char* where, const std::exception& e);
void failure(const char* where, const QString& text);

} // namespace logging
