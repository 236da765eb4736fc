// Calls whose order-log row could not be written (another counter holds the
// order log, the data folder cannot be reached), kept where a crash cannot
// take them until the row is written. A call window's call and a call
// logged without a window both go through Log: a row that fails is kept as
// a record in unlogged/ of the program folder, whole on the disk before
// staff are told; the record ends once the row is written. However often a
// call is tried, at the next start too, it gets one row, on the day it was
// first tried (orderlog::AppendCallRow). The next start writes the row of
// every call a copy that ended left kept (LogKept), and names the calls
// whose row it still cannot write, whose records stay for the start after.
//
// Each counter keeps the calls it took itself: the records live in its own
// program folder, one file per call, named after the call's identity.
#pragma once

#include "order/OrderStore.h"
#include "platform/storage.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <functional>

namespace keptcalls {

// A call waiting for its row: the row's fields, with its day (USEDAY), time
// (USETI) and number (USETEL), the call's identity (USEKEY), and the data
// folder it came in on (with its final separator): its row goes into that
// folder's order log, whatever folder the counter works in by then. A
// record kept before calls carried their folder has none: it goes into the
// folder the start-up works in.
struct Call {
    orderlog::Fields fields;
    QString key;
    QString folder;

    QDate day() const;
    QTime time() const;
    QString number() const;
    // As staff are told of it: "2026/12/11 12:00:00　0222111230".
    QString named() const;
    bool operator==(const Call&) const = default;
};

// Where the records are.
QString Folder();

// Writes the record of call, replacing one of the same call: whole on the
// disk (file and folder synced) when this returns; on a failure what was on
// the disk stays. Throws storage::FileError.
void Keep(const Call& call);
// The row of the call of identity key is written (or the call is given up):
// its record goes. Nothing when there is none. Throws storage::FileError.
void End(const QString& key);

// What staff are told, after the failure of the row, when a call could not
// be kept either (e the failure of Keep): the folder, why, and that the
// call is lost if the program ends before its row is written.
QString CannotKeepNotice(const storage::FileError& e);

// The outcome of Log.
struct Logged {
    qint64 row = 0;         // the call's row, 0 when it could not be written
    QString cannotKeepNote; // not written and not kept: CannotKeepNotice
};
// Whether a call given to Log is kept on the disk already.
enum class Record { NotKept, Kept };
// Writes the call's row on the order log useFile and ends its record. A row
// that cannot be written is logged as a failure (so the next message names
// its file's trouble) and the call is kept, unless its record is kept
// already (Record::Kept: it is left as it is); a record that cannot be
// written is logged too, as no fault of a data file, and told in
// cannotKeepNote. With db::Wait::No an order log another counter holds is
// not waited for. Never throws.
Logged Log(const QString& useFile, const Call& call, db::Wait wait = db::Wait::Yes, Record record = Record::NotKept);
// Keeps a call whose row was not tried (calls waiting behind one that
// failed); empty when it is kept, else CannotKeepNotice (the failure
// logged). Never throws.
QString KeepOrTell(const Call& call);

// The records a copy left, read at the start.
struct Found {
    QVector<Call> calls;     // oldest call first
    QStringList unreadable;  // files that hold no record that can be read; kept
};
// Reads every record in Folder(); files a crash left half written (no
// record yet) are removed.
Found Kept();

// The order log a call's row goes into: USE.dat of its own folder, or of
// startFolder for a call kept without one.
QString UseFileOf(const Call& call, const QString& startFolder);

// At the start: writes the row of every kept call on the order log of its
// own folder (startFolder's for a call kept without one), oldest first,
// each ending its record; once one fails (logged) in a folder, the later
// calls of that folder wait too. Gives the calls whose row was not written
// and the records that cannot be read: their records stay for the next
// start. A call logged without a window that was kept naming no customer
// (the customers could not be read when it was kept) names the caller its
// number has among the customers of its folder's SYSTEM.dat, where they can
// be read now (with readCustomers).
Found LogKept(const QString& startFolder, bool readCustomers = true);
// What staff are told of what LogKept left: each call by its day, time and
// number (and the data folder it waits for, when it is not startFolder),
// and each unreadable record by its file; empty when nothing is left.
QString LeftNotice(const Found& left, const QString& startFolder = {});

// Test seam: called with the name of each step of a record ("keep" and
// "end"), as "before …" and "after …".
void SetStepHook(std::function<void(const QString& step)> hook);

} // namespace keptcalls
