// Printing: jobs go to the system's default printer (Qt Print Support,
// CUPS). Where no printer is installed (the print system names no default,
// or none runs on a counter that never read a default printer from one:
// platform/printqueues), each job becomes one PDF file in print/ of the
// program folder, named by the time it was made
// ("20261211-120000-000-0001-<title>.pdf"), so that the files sort in the
// order the jobs were printed and no job overwrites another. A PDF is
// written as "<name>.pdf.part", synced to the disk, and renamed when whole
// (the folder synced after, in the background), so that a power cut never
// leaves a PDF named as printed without its pages.
// Failures are reported as printer::Error.
#pragma once

#include "platform/PdfTextMap.h"

#include <QHash>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QObject;
class QPainter;

namespace xl {
class Worksheet;
}

namespace printer {

class Error : public std::runtime_error {
public:
    // `what` for the log; `reason` tells the staff why the job did not print
    // ("" when the cause is not known).
    explicit Error(const QString& what, const QString& reason = QString())
        : std::runtime_error(what.toStdString()), mReason(reason)
    {
    }
    QString reason() const { return mReason; }

private:
    QString mReason;
};

// The printer jobs go to: the chosen one, else the system's default; ""
// when none is installed (or while jobs are sent to PDF files, see
// setPdfOnly).
QString defaultPrinter();
// Where the PDF files of jobs go.
QString pdfFolder();
// Removes the unfinished PDFs a crash left in the PDF folder. Called at
// start-up, before any job of this copy; failures are logged.
void removeUnfinishedFiles();
// The printer chosen in the printer set-up dialog: every job of this run
// prints there instead of on the system's default; "" the system's default.
// Choosing one reads the printers again (readQueues).
void setChosenPrinter(const QString& name);
QString chosenPrinter();

// The installed printers, in the order the system lists them, and the
// system's default among them ("" when none is installed). Both are as
// last read in the background (platform/printqueues), never asked of the
// print system here: none until a read has answered (defaultKnown); asking
// for the list starts a new read of it.
QStringList installedPrinters();
QString systemDefaultPrinter();
// Whether it is known where a job for the default printer goes: false
// while the print system has not yet answered which printer is its default
// (a job for it then waits for it, Job), true while jobs go to a chosen
// printer or to PDF files. Never waits: it starts a check in the
// background.
bool defaultKnown();
// The printer that was the system's default, in this run or on this
// counter before (platform/printqueues), when the print system now names
// none (removed, or no longer the default: jobs for the default go to PDF
// files): its name, or "" when a printer was the default but its name is
// lost (the program folder's note of it is empty or unreadable); nothing
// when no default printer is lost.
std::optional<QString> lostDefaultPrinter();
// What staff are told when documents (named so: "レジ日報", "伝票No 7 の
// 伝票（2枚）とレシート") became PDF files because the printer lost (as
// lostDefaultPrinter names it, "" its name lost) is gone or no longer the
// default: that they were not printed, the printer and why, and the folder
// of the files.
QString lostNotice(const QString& lost, const QString& documents);
// The resolution of an installed printer as the print system last gave it,
// dots per inch (platform/printqueues: read in the background, never waited
// for); 0 when it does not say or has not been read yet.
int resolutionOf(const QString& name);
// Reads again, in the background, what jobs need of the installed printers
// (platform/printqueues): at the start and when the printer settings
// change. Nothing while jobs go to PDF files or the
// installed printers are set by a test.
void readQueues();

// The resolution a job for a printer is painted at, dots per inch: the
// printer's own where the print system has given it, else 1200; 1200 for a
// PDF file (printerName ""). Text is printed in whole dots of it.
int jobResolution(const QString& printerName);

// The description the print system keeps for an installed printer (CUPS:
// the queue's printer-info), as last read with the list of printers; ""
// when it has none.
QString printerDescription(const QString& name);

// How a document ended: taken by the print system (the job id it gave, or
// the PDF file it became) and, for a document of paper, printed there (its
// job completed); or not, with why for the staff. A print system that
// cannot be reached, does not answer, or whose client lp was cut off while
// it sent is no answer: the hand-over waits for it and tries again, and
// never ends so. A job the print system took and then aborted, or that
// anything but this program cancelled, is not printed (job and refused
// both set: dropped); so is one whose fate it no longer tells (unsure).
struct Ending {
    QString job;     // the print system's job id ("Queue-12"), or the PDF; "" when never taken
    QString refused; // why it was not printed, for the staff; "" when taken (and printed)
    // The printer a document for the default printer was meant for when it
    // became a PDF file (job) because that printer is gone or no longer the
    // default (lostDefaultPrinter; "" its name lost): it did not print, and
    // its maker tells staff where it is (lostNotice); nothing otherwise.
    std::optional<QString> instead;
    // Taken by the print system, which then no longer told what became of
    // the job (it does not know it): it may have printed.
    bool unsure = false;
    bool taken() const { return refused.isEmpty(); }
    // Taken by the print system, then not printed there.
    bool dropped() const { return !job.isEmpty() && !refused.isEmpty(); }
};

// What staff are told while documents wait for an answer of the print
// system (for their queue to take them, or for the default printer to be
// named), known by its key: the documents (Job::setWaitNotice) and the
// makings (afterDefaultKnown) that carry one key share one notice. The
// print service alone posts it and takes it down (kHandOverNoticeMs).
struct WaitNotice {
    QString key;  // "" none
    QString text;
};

// One print job. Pages are painted in device units; unitsPerPoint() converts.
class Job {
public:
    // Starts a job whose first page has this size (points, as it stands),
    // on the default printer or on the installed printer named. A job for
    // the default made while it is not known (defaultKnown) is painted as
    // for a PDF file and, once finished, waits for it without holding
    // anyone: it goes to the printer the print system names then, or
    // becomes a PDF file where it names none (staff told, as a queue that
    // does not answer is, when it has not named it within
    // kHandOverNoticeMs). A job for the default that becomes a PDF file
    // because the printer that was the default is gone
    // (lostDefaultPrinter) is told (posted) with the printer and the
    // folder, unless its maker is told its ending. A job that
    // becomes a PDF file becomes reservedFile when that name was reserved
    // (reservePdf) and is still free; a new name otherwise.
    Job(const QString& title, const QSizeF& firstPagePoints, const QString& printerName = QString(),
        const QString& reservedFile = QString());
    ~Job(); // a job not finished is thrown away
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    QPainter& painter();
    double unitsPerPoint() const;
    // The next page, of this size (points).
    void newPage(const QSizeF& pagePoints);
    // Ends the document and hands it to the printer. Throws Error. A
    // document for a print queue is handed over without waiting (see
    // kHandOverNoticeMs): only what is known at once throws (no print
    // system's client lp). Once the print system took it, its job is
    // followed there to its end (printed, or aborted or cancelled by
    // anything but this program: not printed), without waiting; while its
    // job is held or its queue paused, staff are told so (posted) once, by
    // the printer and its caption, until it goes on or ends. With
    // ended, how the document ended is told there once, on the screen's
    // thread: a PDF file at once (taken, its name), a queue's document once
    // the print system refused it or its job ended; the maker then tells
    // staff itself, and a throw means not taken. Without it, staff are
    // told (posted) of a document that was not printed, by its caption.
    void finish(std::function<void(const Ending&)> ended = {});
    // The title the job carries in the print system (lp -t): what tells
    // it apart in a queue list and in the job history; its title until set.
    void setJobTitle(const QString& title);
    // Text the job prints: where one glyph stands for several characters
    // (the wave dash 〜 and the full-width tilde ～), the PDF's text reads as
    // the one the job's text holds.
    void noteText(const QString& text);
    // The PDF a job without a printer writes (its name once finished), ""
    // on a printer.
    QString file() const;
    // What staff call the document when they are told of it; its title
    // until set.
    void setCaption(const QString& caption);
    // What staff are told while the document waits for the print system,
    // in place of a notice that names it by its caption; none until set.
    void setWaitNotice(const WaitNotice& notice);
    // Called once, on the screen's thread, just before the document is
    // handed over: to its queue once the queue's earlier documents were
    // (with ""), or as the PDF file it becomes (with its name). A record
    // noted there names only documents whose hand-over began.
    void setHanding(std::function<void(const QString& file)> handing);
    // Called once, on the screen's thread, when the print system has taken
    // the document, with the id it gave its job ("Queue-12"), before the
    // job is followed to its end: a record noted there names the job the
    // next start asks of. Never for a PDF file. None until set.
    void setTaken(std::function<void(const QString& job)> taken);
    // The document is its maker's while context lives: once context is
    // gone, one whose hand-over has not begun is taken back without a word
    // (never handed over, its ending never told). None until set.
    void setContext(QObject* context);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Documents as staff are told them, each named as often as it was made
// (伝票, 伝票, レシート): each once, with how many where there are more
// than one, joined by joiner ("伝票（2枚）とレシート").
QString counted(const QStringList& documents, const QString& joiner);

// What the staff are told before a document is printed whose texts do not
// fit where they are printed: the document and each such text.
QString cutNotice(const QString& document, const QStringList& texts);
// What the staff are told before a document is printed with characters that
// no installed font draws: the document, and each such character (its code
// too, as a screen may not show it either) with its place in its text.
QString missingNotice(const QString& document, const QList<pdftext::Missing>& missing);

// Prints a worksheet, page by page. Throws Error (and xl::Error). handing,
// when given, is the job's (Job::setHanding); the PDF becomes reservedFile
// as a Job's does.
// jobTitle, ended, waitNotice, context, caption and taken, when given, are
// the job's (Job::setJobTitle, Job::finish, Job::setWaitNotice,
// Job::setContext, Job::setCaption, Job::setTaken).
void printSheet(const xl::Worksheet& sheet, const QString& title,
                const std::function<void(const QString& file)>& handing = {},
                const QString& reservedFile = QString(), const QString& jobTitle = QString(),
                std::function<void(const Ending&)> ended = {}, const WaitNotice& waitNotice = {},
                QObject* context = nullptr, const QString& caption = QString(),
                std::function<void(const QString& job)> taken = {});

// Hands data, the printer's own commands sent as they are (lp -o raw: a
// cash drawer's pulse), to the printer named ("" the default printer) as a
// document of its own, titled so in the print system, and returns at once:
// at once, ahead of the documents that wait for the queue here and, by the
// highest job priority, of those the print system holds for it; a print
// system that does not answer is waited for as for a Job; its ending is
// told to ended once, on the screen's thread, never inside this call: once
// the print system took it or refused it (its job is not followed here:
// its maker watches it, platform/printjobs). A
// default printer not known yet is waited for; where there is none it is
// not taken. Gives the document's number, for withdraw. Throws Error as
// Job::finish does (no print system's client lp).
quint64 sendRaw(const QString& printerName, const QString& title, const QByteArray& data,
                std::function<void(const Ending&)> ended);
// Takes back a document sendRaw gave that has not ended: it is not handed
// over (an lp sending it is stopped, which leaves the print system no whole
// document to print) and its ending is never told. Nothing once it ended.
void withdraw(quint64 document);

// The name of a PDF file that a job of title made later becomes, taken now
// in print/ as a new job's is (an unfinished file holds it): told before
// the job, the name tells by itself whether the job was printed. Throws
// Error as a job does when print/ takes no file.
QString reservePdf(const QString& title);
// A reserved name no job took: its unfinished file goes. A finished PDF of
// that name stays.
void releasePdf(const QString& file);

// A job for a print queue is handed to it after the queue's earlier
// documents (one queue per printer, whoever made them), without waiting on
// the print system. When the queue has not answered within this time staff
// are told (posted) which documents wait for which printer: by the wait
// notice the document carries (Job::setWaitNotice), else by its caption
// unless its maker is told its ending (Job::finish with an ending); they
// are handed over once it answers, and the notice is taken down
// (msgbox::withdraw) once all that carry it have ended. A document the
// queue refuses is told (posted) with the printer, unless its maker is
// told its ending. Documents that only wait behind others the print system
// is taking are never told as waiting.
inline constexpr int kHandOverNoticeMs = 5000;
// Whether every such document has been handed over (or refused), and
// every job for the default printer made while it was not known has gone
// to it, and none that did not print is left to tell a waiter
// (whenHandedOver): a document for the default printer that became a PDF
// file because that printer is gone counts as not printed. Jobs the print
// system holds and that are followed to their end (Job::finish) count as
// handed over.
bool handedOver();
// Whether a document for the default printer has waited at least ms for
// an answer of the print system: for its queue to take it, or for the
// default printer to be named. Documents that only wait behind others the print system is taking
// do not count.
bool stalled(int ms);
// Calls then on the screen's thread (from its event loop) once every such
// document made so far has been handed over, refused or written: soon when
// all have; with what staff were told of those that did not print
// ("caption：why"), and of those whose jobs wait held or on a paused
// queue (heldOn, pausedOn: not printed yet). Then again, with all told so
// far, each time one of those documents that the print system took ends
// there without printing (its job aborted, cancelled by another, or its
// fate no longer told), or its job is held or paused, or goes on again,
// until the jobs of all have ended. Nothing is called once context is gone.
void whenHandedOver(QObject* context, std::function<void(const QStringList& notPrinted)> then);

// A job the print system took in an earlier run of the program (its id,
// "Queue-12", as lp gave it), followed to its end as a document's job is
// (Job::finish): ended is told once, on the screen's thread, as there;
// staff are told of it by caption while it is held or its queue paused.
// Counts among the jobs followed, not as a document to hand over.
void followJob(const QString& job, const QString& caption, std::function<void(const Ending&)> ended);

// Documents that reach their printer together, one after another (an
// order's slips and receipt): while a group stands, a document for the
// default printer that is not one of its own waits, and goes to the
// printer after the group's documents once the group ends. The printer's
// own commands (sendRaw) never wait for a group. Groups live on the
// screen's thread.
class Group {
public:
    Group();
    ~Group(); // the documents held back go on
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // While a Member stands, the documents finished (Job::finish) are the
    // group's own.
    class Member {
    public:
        explicit Member(const Group& group);
        ~Member();
        Member(const Member&) = delete;
        Member& operator=(const Member&) = delete;

    private:
        quint64 mBefore;
    };

private:
    quint64 mId;
};

// Test seam: how long a hand-over that found the print system unreachable,
// or whose lp was cut off, waits before it tries again; 0 the default.
void setRetryMs(int ms);
// How soon the print system is asked what became of the jobs it holds that
// are followed to their end (Job::finish), after one is handed over or
// ends; while none ends, it is asked half as often each time, down to once
// every kFollowMostMs.
inline constexpr int kFollowMs = 500;
inline constexpr int kFollowMostMs = 4000;

// Test seams: send every job to PDF files even where a printer is
// installed; make every job fail as a printer that cannot print does.
void setPdfOnly(bool on);
void setFailing(bool on);
// Test seam: called with the job's title as each job starts.
void setJobHook(std::function<void(const QString& title)> hook);
// Test seam: called with the path just before each sync of a PDF to the
// disk is made or started (the unfinished file's, then after its rename
// the folder's).
void setSyncHook(std::function<void(const QString& path)> hook);
// Test seam: these printers are installed (the first is the default);
// nothing gives back the system's list. Jobs still go to PDF files while
// setPdfOnly is on.
void setInstalledPrinters(const std::optional<QStringList>& names);
// Test seam: with setInstalledPrinters, the printers' descriptions by name.
void setPrinterDescriptions(const QHash<QString, QString>& descriptions);

// Documents for the default printer that are made only once it is known
// where they go (painted at its printer's resolution): make runs on the
// screen's thread at once when that is known now and no making waits;
// otherwise once the print system has named its default printer, or said
// it has none, after the makings that waited before it. While it waits
// longer than kHandOverNoticeMs, staff are told notice (as a document's,
// and shared with the documents make then makes with its key). Nothing is
// run once context is gone.
void afterDefaultKnown(QObject* context, const WaitNotice& notice, std::function<void()> make);

// Calls then on the screen's thread (from its event loop) once it is known
// where a job for the default printer goes (defaultKnown): soon when it is
// now; else once the print system has named its default printer, or said
// it has none, to a read in the background (platform/printqueues), which
// asks it again until it answers. Nothing is called once context is gone;
// context lives on the screen's thread.
void whenDefaultKnown(QObject* context, std::function<void()> then);

} // namespace printer
