// What kept a read or a write from the storage, told for the shop's staff:
// another counter holding the file, a full disk, a folder or file that
// cannot be written, a folder that cannot be reached, a file that is no
// longer where it was, or a damaged file.
// Told from a database error's result code and file, or from the system's
// error number of a file the program writes itself (storage::FileError).
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace storage {

enum class Trouble {
    None,        // no trouble of the storage (a broken rule, a missing table, ...)
    Busy,        // another counter holds the file
    Full,        // no room left on the disk
    NotWritable, // the folder or the file cannot be written
    NotReadable, // the file is there but may not be read
    Unreachable, // the folder cannot be reached
    Missing,     // the folder is there, the file is not (moved away, or a
                 // share unmounted leaves its empty folder)
    Damaged,     // the file is damaged
};

struct Problem {
    Trouble trouble = Trouble::None;
    // The file or folder the staff are told of: its folder for a full disk,
    // otherwise the file (whose path names the folder that cannot be
    // reached).
    QString place;
    // The operation only read (db::Error::whileReading): a file held by
    // another counter kept it from being read, not written.
    bool reading = false;
};

// A file the program writes itself (a backup, say) failed: its path and
// the system's error number (errno) of the failing call, 0 when unknown.
class FileError : public std::runtime_error {
public:
    FileError(const QString& what, const QString& path, int systemError);
    const QString& path() const { return m_path; }
    int systemError() const { return m_systemError; }

private:
    QString m_path;
    int m_systemError;
};

// Why a file or folder could not be made or written, in a few words for
// staff, from the system's error number of the failing call:
// "書き込みが許可されていません", "読み取り専用のファイルシステムです",
// "ディスクがいっぱいです" or "フォルダではありません"; "" for a number that
// tells none of these.
QString writeCause(int systemError);

// Makes the names and contents written so far in a folder survive a power
// cut: a rename or a new file is on the disk once this returns. Throws
// FileError.
void syncFolder(const QString& folder);

// Writes bytes as the whole of the file at path, so that a crash or a
// power cut leaves either the file as it was or the new one whole: into
// path.part beside it, synced, renamed over path, then the folder synced.
// Every call is checked (a full disk may refuse a write, part of one, or
// only the sync); on a failure the part goes and path stays as it was.
// Throws FileError with the failing call's error number. beforeSync, when
// given, runs before each sync: the file's, then its folder's; it must not
// throw.
void writeWhole(const QString& path, const QByteArray& bytes, const std::function<void()>& beforeSync = {});

// The trouble behind a failure: a db::Error on a file or a FileError;
// Trouble::None for any other failure.
Problem problemOf(const std::exception& e);

// What is wrong, said for staff, and the place on a line of its own.
// Empty for Trouble::None.
QString describe(const Problem& problem);
// What staff can do about it, one sentence; empty for Trouble::None.
QString advice(Trouble trouble);
// When a write the trouble kept from happening is worth trying again, as
// the first half of a sentence ("しばらく待ってから"); empty for
// Trouble::None and for a damaged file.
QString retryAfter(Trouble trouble);
// describe() and advice() on lines of their own.
QString message(const Problem& problem);

} // namespace storage
