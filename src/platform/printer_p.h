// What the files of printing (platform/printer.h) share among themselves
// and nothing else uses: the test seams as set, the PDF files of print/,
// the hand-over of one document to its queue, and the entry of a finished
// document into the print service.
//   printerlist.cpp   the installed printers, the default, the test seams
//   printfiles.cpp    PDF files in print/, written whole
//   printhandover.cpp one document handed to its queue through lp
//   printservice.cpp  the one service every document goes through
//   printnotices.cpp  what staff are told of documents
//   printer.cpp       a job painted, and a worksheet printed
#pragma once

#include "platform/printer.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcPrinter)

namespace printer {

// The test seams as set (printerlist.cpp).
extern std::atomic<bool> gPdfOnly;
extern std::atomic<bool> gFailing;
extern std::function<void(const QString&)> gJobHook;
extern std::function<void(const QString&)> gSyncHook;
extern std::optional<QStringList> gInstalled;

// PDF files (printfiles.cpp).

// What the staff are told when a file of print/ cannot be written.
QString cannotWrite(const QString& path, QFileDevice::FileError error = QFileDevice::WriteError);
// A new unfinished file in print/, for a PDF named after the time and
// numbered above the files this copy made for that time. Throws Error.
std::unique_ptr<QFile> newPdfFile(const QString& title);
// The unfinished file of a reserved PDF name, opened for its job; none when
// the name is not reserved (or was finished or released meanwhile).
std::unique_ptr<QFile> reservedPdfFile(const QString& pdf);
// The name the PDF of an unfinished file gets when it is whole.
QString finishedName(const QFile& file);
// Writes a whole PDF to its unfinished file, syncs it to the disk and gives
// it its name; the folder's sync follows on a thread of its own (the PDF is
// whole and named, and until the folder is synced a power cut can only take
// the name back: the document then counts as not printed; a folder that
// cannot be synced is logged). Throws Error.
void writePdf(QFile& file, const QByteArray& pdf);

// Notice texts (printnotices.cpp).

// Why a printer's own commands were not printed where no printer is.
inline const QString kNoPrinter = QStringLiteral("プリンタがありません。");
// Why a document was not printed when its printer refused it.
QString refusedBy(const QString& name);
// ... when the print system took its job for the printer and then aborted
// it, or something else cancelled it.
QString droppedOn(const QString& name);
// ... when the print system took its job for the printer and then no longer
// told what became of it.
QString unsureOn(const QString& name);
// ... not yet, while the print system holds its job for the printer in its
// queue (held) or the queue is paused.
QString heldOn(const QString& name);
QString pausedOn(const QString& name);
// What staff are told when documents (as counted names them) wait so: held
// (heldOn), else paused.
QString stalledNotice(const QString& name, bool held, const QString& documents);

// The hand-over (printhandover.cpp).

// A document made for a print queue and not yet handed to it: the queue
// ("" the default printer, while it is not known), the job's title in the
// print system, its pages, and who is told how it ended (Job::finish; none:
// the service tells staff itself).
struct QueueDocument {
    QString queue, title;
    QByteArray pdf;
    QSizeF firstPage;
    QString caption; // what staff call it; "" its title
    std::function<void(const Ending&)> ended;
    bool raw = false; // the printer's own commands, sent as they are (pdf holds them)
    quint64 group = 0; // the group it belongs to (Group), 0 none
    WaitNotice waitNotice; // what staff are told while it waits; none: by its caption
    // Told just before its hand-over begins (Job::setHanding).
    std::function<void(const QString& file)> handing;
    // Its maker's while this lives (Job::setContext), when owned.
    QPointer<QObject> context;
    bool owned = false;
    // Told once the print system took it, with its job's id (Job::setTaken).
    std::function<void(const QString& job)> taken;
    // Whether its maker is gone: it is not handed over.
    bool orphaned() const { return owned && !context; }
};

// A document for a printer that is gone (lost; "" its name lost; nothing
// where no printer was ever known) becomes a PDF file in print/ (its maker
// told it is handed over as that file first): taken as that file, instead
// of lost; the printer's own commands make no file and are not taken
// (kNoPrinter), nor is a document whose file cannot be written.
Ending fileInstead(const QueueDocument& document, const std::optional<QString>& lost);

// How long a hand-over that found the print system unreachable, or whose
// lp was cut off, waits before it tries again (setRetryMs).
int retryMs();
// The print system's client lp; throws Error (refused by queue) where it is
// not installed, as nothing can then take a document.
QString lpProgram(const QString& queue);

// One document's hand-over to its queue through the print system's client
// lp, with one ending: done is called once, on this thread, with the job id
// the print system gave, or with why it refused the document. What is no
// answer of the print system does not end it: lp cut off while it sent
// (ended by a signal), or an lp that failed while nothing takes connections
// as the print system (its socket gone or refusing them: it was stopped or
// is restarting). lp then runs again after a pause, until the print system
// answers; a job the cut-off lp left behind has no document and never
// prints. Destroyed before its end, it gives up: its lp is stopped and
// done is never called.
class HandOver : public QObject {
public:
    HandOver(const QueueDocument& document, std::function<void(const Ending&)> done);
    ~HandOver() override;
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // The program ends: a document whose maker keeps a record of it (an
    // order's) that lp holds whole goes on to the print system after the
    // program, lp ending by itself (the next start asks the print system
    // what became of it); any other is given up with the hand-over.
    void leaveAtTheEnd();

private:
    void start();
    // Stops lp without a word from it (a process that ends in its
    // destruction would report it).
    void giveUp();
    void answered();
    // lp failed while the print system takes connections: a refusal when
    // it fails so again (the print system may have come back between lp's
    // try and the look at it: lp then takes the document).
    void refusedOnce(const QString& why);
    // The print system has no such queue (removed): filed as a PDF file
    // in its place, as a document for a default printer lost is.
    void gone(const QString& why);
    // Not an answer: tried again after a pause (logged once).
    void waitFor(const QString& what);
    void refuse(const Error& e);
    void end(const Ending& ending);

    QueueDocument mDocument;
    std::function<void(const Ending&)> mDone;
    std::unique_ptr<QProcess> mLp;
    bool mLogged = false;
    bool mRefusedBefore = false; // lp failed once while the print system took connections
    bool mEnded = false;
};

// The print service (printservice.cpp).

// The group whose member the documents finished now are (Group::Member).
extern quint64 gMemberOf;
// A finished document for a print queue, handed to the service.
quint64 addToQueue(const QueueDocument& document);
// A finished document for the default printer, made while it is not known.
quint64 addForDefault(const QueueDocument& document);
// A document for the default printer that became a PDF file because the
// printer that was the default (lost; "" its name lost) is gone: told to
// staff, and to the waiters (whenHandedOver) as not printed.
void noteFiled(const QString& caption, const QString& lost);

} // namespace printer
