// Orders whose print run did not finish. The order screen records an order
// here before the transaction that stores it commits, with everything its
// print run prints, notes each document of the run as it is handed to the
// printer and as it is printed (its job completed), and removes the record
// once the run has ended (printed, or its failures told), unless a document
// did not print (the print system refused it, or its job was aborted, or
// cancelled by another): that record stays, as one of a run cut short does. A copy
// that ends in between (a crash, a power cut)
// leaves the record behind: the next start tells staff the slip numbers and
// the documents that did not print, and prints those again from the record,
// as they would have been printed; what did print is never printed again.
//
// Records live in unprinted/ of the program folder, one file per order:
// each counter prints the orders it stored itself. The stored order is
// never touched; a record counts only while the order log holds its order
// as stored, by the identity written with it (a record written just before
// a commit that then failed stands for nothing, even when another counter
// stored an order under the same row and slip meanwhile), on whichever day
// it was stored.
#pragma once

#include "printing/OrderDocuments.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace unfinishedprints {

// How far a document of the run got.
enum class State {
    Waiting, // not handed to the printer, or the printer failed it
    Handing, // being handed over: printed only if its PDF is there
    Queued,  // taken by the print system (job): printed once its job completes
    Printed,
};

struct Document {
    printing::Document document = printing::Document::StoreSlip;
    State state = State::Waiting;
    QString file; // while handed over: the PDF it becomes, "" on a printer
    QString job;  // queued: its job's id in the print system ("Queue-12")
    // Waiting because the print system refused or ended it while the
    // program ran (staff were told then), not because the program ended.
    bool failed = false;
};

struct Print {
    qint64 useId = 0;      // USE.USEID of the order
    qint64 slipNumber = 0; // DID
    QDate day;             // USEDAY
    qint64 total = 0;      // USETAX, yen
    QString printTime;     // the time the documents print
    printing::PrintedOrder order;
    QVector<Document> documents; // the run, in order; empty: the whole run on the settings
    // USE.USEKEY of the order: the identity written with it in its
    // transaction, which alone tells the record's order from another
    // counter's stored under the same row, day, slip and total.
    QString orderKey;
    // The data folder whose order log holds the order (with its final
    // separator): the record is checked there, whatever folder a later
    // start works in. A record written before records carried it has none:
    // it is checked in the start's folder.
    QString folder;
    // The receipt's texts and switches of that folder's shop as at the
    // commit; none in a record that names none (the settings the start
    // read are taken for it).
    std::optional<printing::ReceiptSettings> receipt;
    // The file the record was read from; empty for a record not read (its
    // file is named after its day, row and folder). Not part of the record.
    QString file;
};
// The same record, written the same.
bool operator==(const Print& a, const Print& b);

// The name the print job of the document-th document of print's run
// (counted from 0) is given, by the commit's run and by the start's
// reprint alike: its slip number, the document, the time it prints, its
// place in the run, the order's day and the start of its identity, so that
// the print system tells by it, at the next start, what became of a
// document being handed over.
QString JobName(const Print& print, int document);

// Where the records are.
QString Folder();

// A record that could not be written, with the system's error number
// (errno) of the failing call, 0 when unknown. No data file is at fault:
// the staff are told of it by CannotRecordNotice alone.
class RecordError : public std::runtime_error {
public:
    RecordError(const QString& what, int systemError)
        : std::runtime_error(what.toStdString()), mSystemError(systemError)
    {
    }
    int systemError() const { return mSystemError; }

private:
    int mSystemError;
};

// Writes the record of an order's print run as it stands: the file is whole
// on the disk when this returns. Every step of the write is checked (a full
// disk may refuse a write or only its sync); when one fails, the record on
// the disk stays as it was. Throws RecordError.
void Write(const Print& print);
// The print run of an order has ended: its record goes. Throws
// std::runtime_error when it cannot be removed.
void End(const Print& print);

// What staff are told at the commit when the record of its print run cannot
// be written (e the failure of Write): the folder and why, and that a print
// cut short will not be followed up.
QString CannotRecordNotice(const std::exception& e);

// Notes each document of print's run in its record as the run goes
// (print.documents must be filled, and written): written as each is handed
// over, as a printer's is taken by the print system (its job's id), and as
// it is printed or failed; a PDF, renamed into place
// only when whole, tells that itself, so its end goes to the disk with the
// next document's. A document the record names as handed over to a PDF
// before the run (its name reserved, printer::reservePdf) becomes that PDF,
// and nothing is written for it. A record that cannot be written is no
// longer written: staff are told at once, before the next document is
// handed over (a modal box), with the cause, which documents it did not
// hold as printed; the record stays as it was last written, so that a copy
// that ends before the run does names those at the next start; the run
// goes on.
printing::RunProgress Follow(Print& print);

// A record that cannot be read: its file, and the slip number and day of
// the stored order its file's name tells (slipNumber 0 when it tells none).
struct Unreadable {
    QString file;
    qint64 slipNumber = 0;
    QDate day;
};

struct Found {
    QVector<Print> prints;
    QVector<Unreadable> unreadable;
    // Records of orders stored in a data folder that cannot be read now:
    // kept for a later start, and told.
    QVector<Print> unreached;
};

// The orders whose print run did not finish and that the order log useFile
// holds as stored (and not deleted), by day and slip number, each with its
// documents resolved: a document being handed over is printed when its PDF
// is there, waiting when it is not, and stays being handed over on a
// printer (no one knows). Beside them, the records that cannot be read,
// unless their file's name tells an order not stored. Records of orders not
// stored and of runs that did print whole are removed (and logged), as are
// files a crash left half written. A record made in another data folder is
// checked in that folder's order log; where that cannot be read it stays,
// among the unreached. Throws db::Error when the order log useFile cannot
// be read.
Found Unfinished(const QString& useFile);

// At the start: tells staff the slip numbers (with the day, for another day
// than today) of the orders whose print did not finish, and which of their
// documents did not print, and, when they say so, prints those again. A
// document being handed to a printer when the copy ended is looked up in
// the print system by its job's id, or where none was noted by its job's
// name, first (never longer than printjobs::kAskSeconds): printed when its
// job completed, not printed when it dropped it; one whose job still waits
// there (or that cannot be asked now) is not offered: its job is followed
// to its end, the record ending once all printed, and one that ends
// unprinted told and asked for at the next start; one whose fate it does
// not tell is asked for apart, with the warning that it may print twice. While the print system has not named
// its default printer the reprint waits for it without holding the screen,
// its records kept, and goes on once it has; documents that wait for the
// print system a few seconds are told to staff (posted), until they have
// ended. A reprint that fails is told as a commit's is, and what it did
// not print is asked for again at the next start (unless its record could
// not be written: Follow tells that at once); orders staff decline are
// not asked for again. Then tells the records that cannot be read, by slip
// number or by file, and removes them. Never throws.
void OfferReprint(const QString& useFile, const QDate& today, QWidget* owner);

// Test seam: called with the name of each step of a record ("write" and
// "end"), as "before …" and "after …".
void SetStepHook(std::function<void(const QString& step)> hook);
// Test seam: called just before each sync of a record to the disk (its
// file's, then its folder's).
void SetSyncHook(std::function<void()> hook);

} // namespace unfinishedprints
