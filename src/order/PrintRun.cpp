#include "order/PrintRun.h"

#include "order/OrderSession.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"

#include <QScopeGuard>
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
    unfinishedprints::Print p{stored.useId, stored.slipNumber, stored.day, stored.record.total, printTime, printed, {}};
    for (const printing::Document d : printing::RunDocuments(printed, gSettings))
        p.documents.append({d, unfinishedprints::State::Waiting, {}});
    if (before && before->documents.size() == p.documents.size())
        for (int i = 0; i < p.documents.size(); ++i)
            if (before->documents[i].document == p.documents[i].document)
                p.documents[i] = before->documents[i];
    return p;
}

// Whether the documents print as PDF files now.
bool PrintsToFiles()
{
    return Module1::kReportOutput == 1 && printer::defaultPrinter().isEmpty();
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

void PrintRun::print(const StoredOrder& stored, const PrintDetails& details)
{
    m_deliveryCopy = false;
    // What was recorded at the commit of this order.
    std::optional<unfinishedprints::Print> due = std::exchange(m_due, std::nullopt);
    const bool dueWritten = std::exchange(m_dueWritten, false);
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
        if (!PrintsToFiles())
            DropReservations(record);
        m_time = record.printTime;
        bool recorded = due && dueWritten && *due == record;
        if (!recorded) {
            try {
                unfinishedprints::Write(record);
                recorded = true;
            } catch (const std::exception& e) {
                logging::failure(e);
                msgbox::post(unfinishedprints::CannotRecordNotice(e), msgbox::Style::Exclamation);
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
