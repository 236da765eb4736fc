#include "order/PrintRun.h"

#include "order/OrderSession.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"

#include <QDir>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>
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
    unfinishedprints::Print p{stored.useId, stored.slipNumber, stored.day, stored.record.total,
                              printTime,    printed,           {},         stored.key};
    for (const printing::Document d : printing::RunDocuments(printed, gSettings))
        p.documents.append({d, unfinishedprints::State::Waiting, {}});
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

// Whether a run waits for the print system before it prints.
bool MustWait()
{
    return Module1::kReportOutput == 1 && !printer::defaultKnown();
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
        d = {d.document, unfinishedprints::State::Waiting, {}};
}

// Removes the record of the run of order useId of day; a failure is
// logged.
void EndQuietly(qint64 useId, const QDate& day)
{
    try {
        unfinishedprints::End(useId, day);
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
        EndQuietly(m_due->useId, m_due->day);
    m_due.reset();
    m_dueWritten = false;
}

void PrintRun::writeDue(const unfinishedprints::Print& record)
{
    const bool before = std::exchange(m_dueWritten, false) && m_due;
    const bool sameFile = before && m_due->useId == record.useId && m_due->day == record.day;
    // One written before under another name stands for an order not stored
    // (the one expected, when another counter stored first, may be that
    // counter's now): it goes first, so that no end of this copy leaves it
    // beside this one.
    if (before && !sameFile)
        EndQuietly(m_due->useId, m_due->day);
    m_due = record;
    try {
        unfinishedprints::Write(record);
        m_dueWritten = true;
    } catch (const std::exception& e) {
        // Told once the order is stored, by the print run.
        logging::failure(e);
        // The one before, under the same name, tells another order.
        if (sameFile)
            EndQuietly(record.useId, record.day);
    }
}

PrintRun::PrintRun() = default;

PrintRun::~PrintRun() = default;

void PrintRun::print(const StoredOrder& stored, const PrintDetails& details)
{
    m_deliveryCopy = false;
    // What was recorded at the commit of this order.
    std::optional<unfinishedprints::Print> due = std::exchange(m_due, std::nullopt);
    const bool dueWritten = std::exchange(m_dueWritten, false);
    if (gSettings.printOnCommit && (MustWait() || waiting())) {
        // Nothing here waits for the print system: the run waits, after the
        // runs waiting before it.
        Waiting w{stored, details, due, dueWritten, {}, false};
        w.since.start();
        m_waiting.append(w);
        if (!m_waitTimer) {
            m_waitTimer = std::make_unique<QTimer>();
            m_waitTimer->setInterval(100);
            m_waitTimer->callOnTimeout([this] { checkWaiting(); });
        }
        m_waitTimer->start();
        return;
    }
    run(stored, details, due, dueWritten);
}

void PrintRun::checkWaiting()
{
    if (!MustWait()) {
        m_waitTimer->stop();
        // A run may post and end the waits of others: each is taken first.
        while (!m_waiting.isEmpty()) {
            const Waiting w = m_waiting.takeFirst();
            run(w.stored, w.details, w.due, w.dueWritten);
        }
        return;
    }
    QStringList slips;
    QString documents;
    bool recorded = true;
    for (Waiting& w : m_waiting) {
        if (w.told || w.since.elapsed() < kWaitNoticeMs)
            continue;
        w.told = true;
        slips << QString::number(w.stored.slipNumber);
        if (w.due)
            documents = DocumentsNamed(*w.due);
        recorded = recorded && w.dueWritten;
    }
    if (slips.isEmpty())
        return;
    msgbox::post(QString("プリンタが応答しない為、伝票No %1 の%2は、まだ印刷されていません。\n"
                         "プリンタが応答したら印刷します。%3")
                     .arg(slips.join("、"), documents.isEmpty() ? QString("伝票とレシート") : documents,
                          recorded ? "その前にプログラムを終了した場合は、次の起動時にお知らせします。" : ""),
                 msgbox::Style::Exclamation);
}

void PrintRun::run(const StoredOrder& stored, const PrintDetails& details, std::optional<unfinishedprints::Print> due,
                   bool dueWritten)
{
    m_deliveryCopy = false;
    // The PDF names reserved at the commit that no document became go
    // once the run has ended.
    const auto release = qScopeGuard([reserved = due] {
        if (reserved)
            ReleasePdfs(*reserved);
    });
    if (due && (due->useId != stored.useId || due->day != stored.day))
        due.reset();
    try {
        if (!gSettings.printOnCommit)
            return;
        const printing::PrintedOrder printed = PrintedOrderOf(stored, details);
        // The record as the run prints it, each document noted as it goes:
        // the one the commit wrote; written now when it could not be, and
        // one that cannot be written is told, and the run goes on.
        unfinishedprints::Print record =
            RecordOf(stored, due ? due->printTime : clock_::time().toString("H:mm:ss"), printed, due);
        // Names reserved for PDFs stand for nothing when the documents go to
        // a printer now.
        const bool toFiles = PrintsToFiles();
        if (!toFiles)
            DropReservations(record);
        m_time = record.printTime;
        bool recorded = due && dueWritten && *due == record;
        if (!recorded) {
            try {
                unfinishedprints::Write(record);
                recorded = true;
            } catch (const std::exception& e) {
                logging::failure(e);
                // Told before the first document is handed over.
                msgbox::show(unfinishedprints::CannotRecordNotice(e), msgbox::Style::Exclamation);
                // The commit's record, which nothing will keep true now, goes,
                // as the notice says.
                EndQuietly(stored.useId, stored.day);
            }
        }
        QVector<printing::Document> documents;
        QVector<int> all;
        for (const unfinishedprints::Document& d : record.documents) {
            all.append(documents.size());
            documents.append(d.document);
        }
        const printing::OrderRun run =
            printing::PrintDocuments(printed, gSettings, clock_::today(), m_time, documents, all,
                                     recorded ? unfinishedprints::Follow(record) : printing::RunProgress{});
        m_deliveryCopy = run.deliveryCopy;
        // The default printer went away while this copy ran: the documents
        // became PDF files, which no one would look for.
        if (const QString lost = toFiles ? printer::lostDefaultPrinter() : QString(); !lost.isEmpty())
            msgbox::post(QString("プリンタ %1 が見つからない為、伝票No %2 の%3は印刷されず、PDFファイルとしてフォルダ %4 に保存されました。\n"
                                 "プリンタを確かめて、これらのファイルを印刷して下さい。")
                             .arg(lost, QString::number(stored.slipNumber), DocumentsNamed(record),
                                  QDir::toNativeSeparators(printer::pdfFolder())),
                         msgbox::Style::Exclamation);
        // The run has ended: what did not print is told now.
        if (!run.failures.empty())
            msgbox::post(run.failures.notice(), msgbox::Style::Exclamation);
        if (recorded)
            unfinishedprints::End(stored.useId, stored.day);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

} // namespace order
