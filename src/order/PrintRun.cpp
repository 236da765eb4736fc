#include "order/PrintRun.h"

#include "order/OrderSession.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "printing/UnfinishedPrints.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"

using Module1::gSettings;

namespace order {

namespace {

// The record of an order's print run, every document waiting.
unfinishedprints::Print RecordOf(const StoredOrder& stored, const QString& printTime,
                                 const printing::PrintedOrder& printed)
{
    unfinishedprints::Print p{stored.useId, stored.slipNumber, stored.day, stored.record.total, printTime, printed, {}};
    for (const printing::Document d : printing::RunDocuments(printed, gSettings))
        p.documents.append({d, unfinishedprints::State::Waiting, {}});
    return p;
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

void PrintRun::recordDue(const StoredOrder& stored, const PrintDetails& details) const
{
    if (!gSettings.printOnCommit)
        return;
    try {
        unfinishedprints::Write(RecordOf(stored, clock_::time().toString("H:mm:ss"), PrintedOrderOf(stored, details)));
    } catch (const std::exception& e) {
        // Told once the order is stored, by the print run.
        logging::failure(e);
    }
}

void PrintRun::print(const StoredOrder& stored, const PrintDetails& details)
{
    m_deliveryCopy = false;
    try {
        if (!gSettings.printOnCommit)
            return;
        m_time = clock_::time().toString("H:mm:ss");
        const printing::PrintedOrder printed = PrintedOrderOf(stored, details);
        // The record as the run prints it, each document noted as it goes;
        // one that cannot be written is told, and the run goes on.
        unfinishedprints::Print record = RecordOf(stored, m_time, printed);
        bool recorded = true;
        try {
            unfinishedprints::Write(record);
        } catch (const std::exception& e) {
            logging::failure(e);
            recorded = false;
            msgbox::post(unfinishedprints::CannotRecordNotice(e), msgbox::Style::Exclamation);
            // The commit's record, which nothing will keep true now, goes,
            // as the notice says.
            try {
                unfinishedprints::End(stored.useId, stored.day);
            } catch (const std::exception& notEnded) {
                logging::failure(notEnded);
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
