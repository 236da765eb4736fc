// The print run of a stored order: the store copies of the slip, the
// delivery copy, then the receipt, as the settings say, each document noted
// in the record of unfinished prints (printing/UnfinishedPrints) as it goes.
// The order screen records the run as due before the store's transaction
// (CommitNote), without holding the files, and starts it once the order is
// stored; what the printed order takes from the order beside its stored
// record comes as a plain value.
#pragma once

#include "order/OrderStore.h"
#include "platform/msgbox.h"
#include "printing/OrderDocuments.h"
#include "printing/UnfinishedPrints.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>

class QObject;
class QTimer;

namespace order {

class OrderSession;

// What the receipt and the slip print of an order that its stored record
// does not keep: the customer's address parts, phone and delivery memo, and
// whether the order used points (typed a number of points to use, 0 too).
struct PrintDetails {
    QString address, building, room, phone, deliveryMemo;
    bool pointsUsed = false;
};
// The details of the session's order as the commit left it.
PrintDetails PrintDetailsOf(const OrderSession& session);

// The order as printed: the stored record (lines, total, slip number,
// staff, type, the customer's name and points as stored, the balance once
// the order was written), the tax and count at the shop's tax rate, with
// details.
printing::PrintedOrder PrintedOrderOf(const StoredOrder& stored, const PrintDetails& details);

class PrintRun {
public:
    // The print run of this copy of the program, the order screen's: made
    // on first use, on the screen's thread, and kept until the program
    // ends, so that the documents of runs that wait for the print system,
    // or are being handed to it, print once it answers even when the order
    // screen was closed meanwhile.
    static PrintRun& shared();

    PrintRun();
    // Nothing of the run is called back (a document being handed over
    // still goes to its queue); the records of the runs not ended stay,
    // for the next start to name their documents.
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // How long a run waits for the print system to name its default
    // printer before staff are told that its documents wait for it.
    static constexpr int kWaitNoticeMs = 3000;

    // The record that the order's print run is due (when the settings print
    // on commit), so that a run cut short by the end of this copy is told at
    // the next start; none of them throws: the order is stored even when the
    // record cannot be written (the run tries once more, and tells it).
    // Before the store's transaction, with the order as it will be stored:
    // the record is written, in place of any this run wrote before. Printing
    // to PDF files, it names the file each document becomes (taken in
    // print/ now), so that nothing more is written as they print.
    void recordDue(const StoredOrder& expected, const PrintDetails& details);
    // Inside the store's transaction, just before the commit: the record
    // written before stands when the order came out as expected; otherwise
    // (another counter stored meanwhile) it is written again now.
    void confirmDue(const StoredOrder& stored, const PrintDetails& details);
    // The order recorded was not stored: its record goes.
    void withdrawDue();
    // The print run of an order just stored, when the settings print on
    // commit, from the record written at its commit (written now when there
    // is none). Never throws: the order is stored whatever paper does; a
    // record that cannot be written and what did not print are posted.
    // While the print system has not answered which printer is its default
    // (printer::defaultKnown), nothing waits for it: the run waits, and
    // prints once it answers, the runs of later orders after it; when it
    // has not answered within kWaitNoticeMs staff are told (posted) that the
    // documents wait for the printer. A run still waiting when this copy
    // ends is named at the next start by its record. Documents that go to
    // PDF files because the default printer was removed meanwhile are told
    // (posted) with the printer and the folder.
    void print(const StoredOrder& stored, const PrintDetails& details);
    // A document for a print queue is handed over without waiting for the
    // print system, as a job named for the order and the document
    // (unfinishedprints::JobName): the run goes on to its next document once
    // the queue took it (or refused it), and staff are told (posted) when it
    // has not answered within kWaitNoticeMs that the documents wait for the
    // printer. A notice that documents wait goes (closed, or dropped unshown)
    // once every run it names has ended.
    // Whether runs wait for the print system.
    bool waiting() const { return !m_waiting.isEmpty() || m_current; }

    // The time the last run printed on its documents ("H:mm:ss"): when its
    // order was recorded as due.
    const QString& time() const { return m_time; }
    // Whether the last slip of the last run was the delivery copy.
    bool deliveryCopy() const { return m_deliveryCopy; }

private:
    // Writes record as the due one, in place of the one written before.
    void writeDue(const unfinishedprints::Print& record);
    // A run that waits for the print system.
    struct Waiting {
        StoredOrder stored;
        PrintDetails details;
        std::optional<unfinishedprints::Print> due;
        bool dueWritten = false;
        QElapsedTimer since;
        bool told = false;
    };
    // The run of stored, with the record its commit wrote (due, when it was
    // written: dueWritten).
    void run(const StoredOrder& stored, const PrintDetails& details, std::optional<unfinishedprints::Print> due,
             bool dueWritten);
    // The waiting runs go on once the print system has named its default
    // printer, and are told if they wait kWaitNoticeMs.
    void waitForPrinter();
    // Prints the waiting runs, one after another, while the print system
    // has answered and no run is handing a document over.
    void goOn();
    // Tells the runs that have waited kWaitNoticeMs for the print system
    // and were not told yet; the notice is set for the next one.
    void tellWaiting();
    // Posts a notice that the documents of runs wait for the printer; it
    // goes once every one of those runs has ended.
    void tellWait(const QString& text, const QVector<std::pair<qint64, QDate>>& runs);
    // The run of order useId of day has ended (printed, or its failures
    // told): the notices that told it waited go once no run they named
    // waits.
    void ended(qint64 useId, const QDate& day);
    void noticeLater();

    // The run going on, handing its documents over one after another.
    struct Current;
    // Goes on with the current run: its next documents, until one is being
    // handed to a print queue or the run has ended.
    void step();
    // How the hand-over of the current run's document ended.
    void documentEnded(int document, const printer::Ending& ending);
    // The current run has ended: what did not print is told.
    void endRun();

    std::unique_ptr<Current> m_current;
    // Whether step is making a document (its end may be told meanwhile).
    bool m_stepping = false;
    QVector<Waiting> m_waiting;
    // What is called back later goes with it.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QTimer> m_waitNotice;
    // The notices posted that runs wait, and the runs (order and day) each
    // names that have not ended.
    struct Told {
        msgbox::NoticeKey key;
        QVector<std::pair<qint64, QDate>> runs;
    };
    QVector<Told> m_told;
    // Whether the print system was asked to tell when it names its default.
    bool m_askingDefault = false;

    QString m_time;
    bool m_deliveryCopy = false;
    // The record of the order being stored, and whether it is on the disk.
    std::optional<unfinishedprints::Print> m_due;
    bool m_dueWritten = false;
};

} // namespace order
