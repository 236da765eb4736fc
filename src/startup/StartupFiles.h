// The database files the start-up's load reads, and what it reads of them
// that no other store holds: the day's slip counter.
#pragma once

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <map>
#include <memory>

namespace startup {

// The files of one load, each opened shared read-write by the first step
// that needs it and kept open until clear(), so each file is opened once per
// start. Files are told apart by their real path (SETPORT.dat of the program
// folder is the data folder's too when the two folders are one). An opening
// that fails throws db::Error; the next open() of the file tries again.
class StartupFiles {
public:
    db::Database& open(const QString& path);
    void clear() { m_open.clear(); }

private:
    std::map<QString, std::unique_ptr<db::Database>> m_open;
};

// What the start-up's load could not use, told in one message once the
// load is done: each file with its fault, then what the load did instead.
class LoadReport {
public:
    // A file found unusable, with its fault; each file is named once.
    void addFile(const QString& path, const QString& fault);
    // A step of the load failed and did `choice` instead. True, with the
    // choice kept, when a file with a fault explains the failure: a file
    // already named, or the file the database error names, found damaged or
    // unwritable now. False when none does: the step tells its failure itself.
    bool explains(const std::exception& e, const QString& choice);
    bool isEmpty() const { return m_files.isEmpty(); }
    // The message; empty when no file was named.
    QString message() const;

private:
    QStringList m_paths;
    QStringList m_files;   // "<file>\n<fault>"
    QStringList m_choices;
};

// The day's slip counter as the start-up finds it in SYSTEM.dat (table DID,
// row ID 1): the stored count when the row's day is today; otherwise the row
// is moved to today with the count 0, and 0 is returned. Throws db::Error
// when the row is missing or on a database failure.
int StartOfDaySlipCounter(db::Database& system, const QDate& today);

// birthdays::FlagToday in a write transaction of its own: all flagged or none.
void FlagTodaysBirthdays(db::Database& system, const QString& useFile, const QDate& today);

} // namespace startup
