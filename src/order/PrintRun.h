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
#include <QObject>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
    // Nothing here waits for the print system: the print service makes the
    // run's documents once it is known where they go
    // (printer::afterDefaultKnown: at once, unless the print system has not
    // yet answered which printer is its default), after the runs of earlier
    // orders, and hands them over together, each as a job named for the
    // order and the document (unfinishedprints::JobName); while they wait
    // for the print system, it tells staff (one notice for the run, taken
    // down once every document has ended). A document is printed once its
    // job has completed in the print system; one it refused, or whose job
    // it aborted (or another cancelled), is told (posted) as not printed,
    // and its record stays for the next start to offer it. A run still
    // waiting when this copy ends is named at the next start by its record
    // (its jobs the print system holds are followed there to their end). Documents that go
    // to PDF files because the default printer was removed meanwhile are
    // told (posted) with the printer (or that its name is lost) and the
    // folder, each as often as it was made.
    void print(const StoredOrder& stored, const PrintDetails& details);
    // Whether runs wait for the print system (to take their documents, or
    // for their jobs to end there).
    bool waiting() const { return m_deferred > 0 || !m_runs.empty(); }

    // The time the last run printed on its documents ("H:mm:ss"): when its
    // order was recorded as due.
    const QString& time() const { return m_time; }
    // Whether the last slip of the last run was the delivery copy.
    bool deliveryCopy() const { return m_deliveryCopy; }

private:
    // Writes record as the due one, in place of the one written before.
    void writeDue(const unfinishedprints::Print& record);
    // One order's run, its documents handed over and ending one by one.
    struct Run;
    // The run of stored, with the record its commit wrote (due, when it was
    // written: dueWritten): its documents made and handed over.
    void run(const StoredOrder& stored, const PrintDetails& details, std::optional<unfinishedprints::Print> due,
             bool dueWritten);
    // How the hand-over of a run's document ended.
    void documentEnded(Run& run, int document, const printer::Ending& ending);
    // The run has ended: what did not print is told, and its record goes.
    void endRun(Run& run);

    // The runs not ended, and the runs waiting to be made.
    std::vector<std::unique_ptr<Run>> m_runs;
    int m_deferred = 0;
    // What is called back later goes with it.
    std::unique_ptr<QObject> m_context;

    QString m_time;
    bool m_deliveryCopy = false;
    // The record of the order being stored, and whether it is on the disk.
    std::optional<unfinishedprints::Print> m_due;
    bool m_dueWritten = false;
};

} // namespace order
