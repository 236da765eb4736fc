#include "order/PrintRun.h"

#include "order/OrderSession.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"

#include <QDir>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <utility>

using Module1::gSettings;

namespace order {

namespace {

// The record of an order's print run: each document as the record before
// it of the same run left it (a PDF name reserved), else waiting.
unfinishedprints::Print RecordOf(const StoredOrder& stored, const QString& printTime,
                                 const printing::PrintedOrder& printed,
                                 const std::optional<unfinishedprints::Print>& before = std::nullopt)
{
    // The folder: a later start checks the record in the order log that
    // holds the order.
    unfinishedprints::Print p{stored.useId, stored.slipNumber, stored.day, stored.record.total,
                              printTime,    printed,           {},         stored.key, Module1::gDataFolder,
                              printing::ReceiptSettingsOf(gSettings)};
    for (const printing::Document d : printing::RunDocuments(printed, gSettings))
        p.documents.append({d, unfinishedprints::State::Waiting, {}, {}});
    if (before && before->documents.size() == p.documents.size())
        for (int i = 0; i < p.documents.size(); ++i)
            if (before->documents[i].document == p.documents[i].document)
                p.documents[i] = before->documents[i];
    return p;
}

// Whether the documents print as PDF files now (never while the print
// system has not answered which printer is its default).
bool PrintsToFiles()
{
    return Module1::kReportOutput == 1 && printer::defaultKnown() && printer::defaultPrinter().isEmpty();
}

// The documents of record, as staff are told them: 伝票 and レシート
// joined by と.
QString DocumentsNamed(const unfinishedprints::Print& record)
{
    bool slip = false, receipt = false;
    for (const unfinishedprints::Document& d : record.documents)
        (d.document == printing::Document::Receipt ? receipt : slip) = true;
    QStringList named;
    if (slip)
        named << "伝票";
    if (receipt)
        named << "レシート";
    return named.join("と");
}

// Takes in print/ the name of the PDF each document of record becomes, so
// that the record tells from the start, and by itself, what printed; a
// document whose name cannot be taken stays waiting (its print tells why).
void ReservePdfs(unfinishedprints::Print& record)
{
    for (unfinishedprints::Document& d : record.documents) {
        try {
            d.file = printer::reservePdf(d.document == printing::Document::Receipt ? "レシート" : "伝票");
            d.state = unfinishedprints::State::Handing;
        } catch (const std::exception& e) {
            logging::failure(e);
            return;
        }
    }
}

// Gives back the PDF names reserved in record that no document became.
void ReleasePdfs(const unfinishedprints::Print& record)
{
    for (const unfinishedprints::Document& d : record.documents)
        if (d.state == unfinishedprints::State::Handing)
            printer::releasePdf(d.file);
}

// Documents of record waiting as at first: no name reserved.
void DropReservations(unfinishedprints::Print& record)
{
    for (unfinishedprints::Document& d : record.documents)
        d = {d.document, unfinishedprints::State::Waiting, {}, {}};
}

// Removes the record of a run; a failure is logged.
void EndQuietly(const unfinishedprints::Print& record)
{
    try {
        unfinishedprints::End(record);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

} // namespace

PrintDetails PrintDetailsOf(const OrderSession& session)
{
    const OrderCustomer& c = session.customer();
    return {c.address, c.building, c.room, c.phone, c.deliveryMemo, session.points().usedUnits.has_value()};
}

printing::PrintedOrder PrintedOrderOf(const StoredOrder& stored, const PrintDetails& details)
{
    const OrderRecord& r = stored.record;
    printing::PrintedOrder o;
    for (const OrderLine& line : r.lines.lines())
        o.lines.push_back({line.name, QString::number(line.quantity), amounts::Grouped(line.amount())});
    const LineTotals totals = r.lines.totals(gSettings.taxRate);
    o.itemCount = QString::number(totals.count);
    o.total = amounts::Grouped(r.total);
    o.tax = QString::number(totals.includedTax);
    o.slipNumber = QString::number(stored.slipNumber);
    o.staff = r.staff;
    o.orderType = r.orderType;
    o.customerName = r.name;
    o.address = details.address;
    o.building = details.building;
    o.room = details.room;
    o.phone = details.phone;
    o.deliveryMemo = details.deliveryMemo;
    // The points are the customer's as the commit stored them: their own
    // share of a shared order, and their balance once the order was written.
    o.pointsEarned = QString::number(r.pointsEarned);
    o.pointsUsed = details.pointsUsed ? QString::number(r.pointsUsed) : QString();
    o.pointsBalance = QString::number(stored.balanceAfter.value_or(0));
    o.birthdayPointsIncluded = r.birthdayBonus > 0;
    return o;
}

void PrintRun::recordDue(const StoredOrder& expected, const PrintDetails& details)
{
    if (!gSettings.printOnCommit)
        return;
    if (m_due)
        ReleasePdfs(*m_due);
    unfinishedprints::Print record = RecordOf(expected, clock_::time().toString("H:mm:ss"), PrintedOrderOf(expected, details));
    if (PrintsToFiles())
        ReservePdfs(record);
    writeDue(record);
}

void PrintRun::confirmDue(const StoredOrder& stored, const PrintDetails& details)
{
    if (!gSettings.printOnCommit)
        return;
    const unfinishedprints::Print record = RecordOf(
        stored, m_due ? m_due->printTime : clock_::time().toString("H:mm:ss"), PrintedOrderOf(stored, details), m_due);
    // Written before the transaction, or tried: nothing is written while
    // the files are locked (a record that could not be written is tried
    // again once the order is stored).
    if (m_due && *m_due == record)
        return;
    writeDue(record);
}

void PrintRun::withdrawDue()
{
    if (m_due)
        ReleasePdfs(*m_due);
    if (m_due && m_dueWritten)
        EndQuietly(*m_due);
    m_due.reset();
    m_dueWritten = false;
}

void PrintRun::writeDue(const unfinishedprints::Print& record)
{
    const bool before = std::exchange(m_dueWritten, false) && m_due;
    const bool sameFile = before && m_due->useId == record.useId && m_due->day == record.day
                          && m_due->folder == record.folder;
    // One written before under another name stands for an order not stored
    // (the one expected, when another counter stored first, may be that
    // counter's now): it goes first, so that no end of this copy leaves it
    // beside this one.
    if (before && !sameFile)
        EndQuietly(*m_due);
    m_due = record;
    try {
        unfinishedprints::Write(record);
        m_dueWritten = true;
    } catch (const std::exception& e) {
        // Told once the order is stored, by the print run.
        logging::failure(e);
        // The one before, under the same name, tells another order.
        if (sameFile)
            EndQuietly(record);
    }
}

PrintRun& PrintRun::shared()
{
    // Never destroyed: a document may be being handed over as the program
    // ends; its record names it at the next start.
    static PrintRun* const run = new PrintRun;
    return *run;
}

namespace {

// What staff are told while the documents of the run of stored wait for
// the print system (documents as DocumentsNamed names them, "" all), known
// by its order.
printer::WaitNotice WaitNoticeOf(const StoredOrder& stored, const QString& documents, bool recorded)
{
    return {"print run: order " + QString::number(stored.useId) + "/" + stored.day.toString(Qt::ISODate),
            printing::PrinterWaitNotice({QString::number(stored.slipNumber)}, documents, recorded)};
}

} // namespace

void PrintRun::print(const StoredOrder& stored, const PrintDetails& details)
{
    m_deliveryCopy = false;
    // What was recorded at the commit of this order.
    std::optional<unfinishedprints::Print> due = std::exchange(m_due, std::nullopt);
    const bool dueWritten = std::exchange(m_dueWritten, false);
    if (!gSettings.printOnCommit)
        return run(stored, details, due, dueWritten);
    // Nothing here waits for the print system: the print service makes the
    // run once it is known where its documents go, after the runs made
    // before it, and tells staff while they wait.
    ++m_deferred;
    printer::afterDefaultKnown(m_context.get(), WaitNoticeOf(stored, due ? DocumentsNamed(*due) : QString(), dueWritten),
                               [this, stored, details, due, dueWritten] {
                                   --m_deferred;
                                   run(stored, details, due, dueWritten);
                               });
}

struct PrintRun::Run {
    StoredOrder stored;
    std::optional<unfinishedprints::Print> due; // as the commit wrote it
    printing::PrintedOrder printed;
    unfinishedprints::Print record;
    bool recorded = false;
    QVector<printing::Document> documents;
    printing::RunProgress progress;
    printing::PrintFailures failures;
    int left = 0;         // documents that have not ended
    bool making = false;  // its documents are being made
    QStringList filed;    // the documents that became PDF files for a printer gone
    QString instead;      // that printer ("" its name lost)
};

PrintRun::PrintRun() : m_context(std::make_unique<QObject>()) {}

PrintRun::~PrintRun() = default;

void PrintRun::run(const StoredOrder& stored, const PrintDetails& details, std::optional<unfinishedprints::Print> due,
                   bool dueWritten)
{
    m_deliveryCopy = false;
    if (due && (due->useId != stored.useId || due->day != stored.day)) {
        // Its PDF names reserved at the commit stand for nothing.
        ReleasePdfs(*due);
        due.reset();
    }
    if (!gSettings.printOnCommit) {
        if (due)
            ReleasePdfs(*due);
        return;
    }
    m_runs.push_back(std::make_unique<Run>());
    Run* c = m_runs.back().get();
    c->stored = stored;
    c->due = due;
    try {
        c->printed = PrintedOrderOf(stored, details);
        // The record as the run prints it, each document noted as it goes:
        // the one the commit wrote; written now when it could not be, and
        // one that cannot be written is told, and the run goes on.
        c->record = RecordOf(stored, due ? due->printTime : clock_::time().toString("H:mm:ss"), c->printed, due);
        // Names reserved for PDFs stand for nothing when the documents go to
        // a printer now.
        if (!PrintsToFiles())
            DropReservations(c->record);
        m_time = c->record.printTime;
        c->recorded = due && dueWritten && *due == c->record;
        if (!c->recorded) {
            try {
                unfinishedprints::Write(c->record);
                c->recorded = true;
            } catch (const std::exception& e) {
                logging::failure(e);
                // Told before the first document is handed over.
                msgbox::show(unfinishedprints::CannotRecordNotice(e), msgbox::Style::Exclamation);
                // The commit's record, which nothing will keep true now, goes,
                // as the notice says.
                EndQuietly(c->record);
            }
        }
        for (const unfinishedprints::Document& d : c->record.documents)
            c->documents.append(d.document);
        m_deliveryCopy = c->documents.contains(printing::Document::DeliverySlip);
        if (c->recorded)
            c->progress = unfinishedprints::Follow(c->record);
    } catch (const std::exception& e) {
        logging::failure(e);
        if (due)
            ReleasePdfs(*due);
        m_runs.pop_back();
        return;
    }
    // Every document of the run is handed over at once, in the run's order
    // (one queue per printer keeps them one after another), each as a job
    // named for the order and the document (unfinishedprints::JobName), so
    // that the next start can ask the print system what became of it; it
    // counts as printed once its job has completed there.
    printing::RunProgress progress;
    progress.handing = c->progress.handing;
    progress.taken = c->progress.taken;
    progress.reservedFile = c->progress.reservedFile;
    progress.jobTitle = [c](int document) { return unfinishedprints::JobName(c->record, document); };
    progress.ended = [this, c, context = QPointer<QObject>(m_context.get())](int document, const printer::Ending& e) {
        if (context)
            documentEnded(*c, document, e);
    };
    progress.waitNotice = WaitNoticeOf(stored, DocumentsNamed(c->record), c->recorded);
    // Nothing more is handed over once this run's owner is gone: the
    // record names what was not.
    progress.context = m_context.get();
    QVector<int> all;
    for (int i = 0; i < c->documents.size(); ++i)
        all.append(i);
    c->left = int(all.size());
    c->making = true;
    {
        // None made meanwhile by another goes between them.
        const printer::Group together;
        const printer::Group::Member member(together);
        // On the receipt settings of the commit: the counter may work in
        // another shop's folder by the time the print system answers.
        printing::PrintDocuments(c->printed, *c->record.receipt, clock_::today(), m_time, c->documents, all,
                                 progress);
    }
    c->making = false;
    if (c->left == 0)
        endRun(*c);
}

void PrintRun::documentEnded(Run& c, int document, const printer::Ending& ending)
{
    const QString name = c.documents[document] == printing::Document::Receipt ? "レシート" : "伝票";
    if (ending.taken()) {
        if (c.progress.printed)
            c.progress.printed(document);
        // A PDF file in place of a printer gone: told with the run's end.
        if (ending.instead) {
            c.filed << name;
            c.instead = *ending.instead;
        }
    } else {
        c.failures.add(name, ending.refused);
        // Refused, or taken by the print system and then not printed:
        // offered again at the next start, as a run cut short is. One whose
        // fate the print system no longer tells stays queued in the
        // record: the next start asks of it.
        if (!ending.unsure && c.progress.failed)
            c.progress.failed(document);
    }
    // An end told while the documents are made is seen once they are.
    if (--c.left == 0 && !c.making)
        endRun(c);
}

void PrintRun::endRun(Run& ended)
{
    const auto at = std::find_if(m_runs.begin(), m_runs.end(), [&](const auto& r) { return r.get() == &ended; });
    const std::unique_ptr<Run> c = std::move(*at);
    m_runs.erase(at);
    // The PDF names reserved at the commit that no document became go.
    if (c->due)
        ReleasePdfs(*c->due);
    try {
        // The default printer went away, or is no longer the default: the
        // documents became PDF files, which no one would look for.
        if (!c->filed.isEmpty())
            msgbox::post(printer::lostNotice(c->instead, QString("伝票No %1 の%2")
                                                             .arg(c->stored.slipNumber)
                                                             .arg(printer::counted(c->filed, "と"))),
                         msgbox::Style::Exclamation);
        // The run has ended: what did not print is told now.
        if (!c->failures.empty())
            msgbox::post(c->failures.notice(), msgbox::Style::Exclamation);
        // What did not print stays recorded for the next start.
        if (c->recorded && c->failures.empty())
            unfinishedprints::End(c->record);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

} // namespace order
