// What is wrong with a database file, said for the shop's staff. The start-up
// names every file it cannot use; a screen whose read or write fails on a
// file that is missing or damaged names the file and its fault under its own
// message. The engine's own words go to the log with the failure.
//
// Looking at a file never writes to it: nothing is created in a missing,
// empty or damaged file.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

struct sqlite3;

namespace dbfile {

// Tells of a note that no message box took before the event loop ran again:
// a failure that a screen answered without a message (it shows an empty
// list). The main menu shows such a note as a notice of its own, under a
// heading that says what failed as the note does: "データファイルに書き込め
// ませんでした。" for a write the storage refused (a file in use, a full
// disk, no permission to write), "…を読み込めませんでした。" for a file that
// may not be read or that another counter held while it was read,
// "…を読み書き出来ませんでした。" for a folder or file that
// could not be reached, "…を使用出来ませんでした。" for a file missing or
// damaged. outOfReach: the failure was the folder or the file not being
// there to reach (a share gone, a file moved away).
class Notes : public QObject {
    Q_OBJECT
signals:
    void untaken(const QString& heading, const QString& note, bool outOfReach);
};
Notes* notes();

// Empty when the file looks usable: it exists, can be read, is a database of
// the engine, whole as far as its header tells, holds tables, and has no
// change left by a crash that cannot be undone. Otherwise one sentence:
// missing, no file, not readable, empty (0 bytes), no database, cut short,
// damaged, without tables, or a crashed change that cannot be undone because
// the file or its folder cannot be written.
QString fault(const QString& path);

// fault() of a file the caller opens anyway: the header is looked at
// first, and only when it shows a database the table list is read through
// the connection open() gives (it may throw db::Error), so the file is not
// opened a second time.
QString fault(const QString& path, const std::function<sqlite3*()>& open);

// "<file>\n<fault>" for a file with a fault, empty otherwise.
QString describe(const QString& path);
QString describe(const QString& path, const QString& fault);

// Called with every failure that is logged before its message: when the
// storage's trouble (storage::problemOf) or a missing or damaged file
// explains it, the file or folder and what is wrong are kept as a note for
// the next message box shown on this thread
// (takeNote). A note not taken before the event loop runs again goes to
// notes()->untaken instead, so it never reaches a later, unrelated message.
void noteFailure(const std::exception& e);

// The note of the failure just logged, once; empty when there is none.
QString takeNote();

} // namespace dbfile
