// Printing the receipt and the order slips of a stored order.
#include "order/FrmMain.h"

#include "order/OrderTotals.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "printing/UnfinishedPrints.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;

namespace {

// The record of an order's print run, every document waiting.
unfinishedprints::Print RecordOf(const order::StoredOrder& stored, const QString& printTime,
                                 const printing::PrintedOrder& printed)
{
    unfinishedprints::Print p{stored.useId, stored.slipNumber, stored.day, stored.record.total, printTime, printed, {}};
    for (const printing::Document d : printing::RunDocuments(printed, gSettings))
        p.documents.append({d, unfinishedprints::State::Waiting, {}});
    return p;
}

} // namespace

void FrmMain::RecordPrintDue(const order::StoredOrder& stored)
{
    if (!gSettings.printOnCommit)
        return;
    try {
        unfinishedprints::Write(RecordOf(stored, clock_::time().toString("H:mm:ss"), PrintedOrderOf(stored)));
    } catch (const std::exception& e) {
        // Told once the order is stored, by the print run.
        logging::failure(e);
    }
}

void FrmMain::PrintOrderDocuments(const order::StoredOrder& stored)
{
    DeliveryCopy = 0;
    printing::PrintFailures failures;
    try {
        if (gSettings.printOnCommit) {
            PrintTime = clock_::time().toString("H:mm:ss");
            mPrintedOrder = PrintedOrderOf(stored);
            // The record as the run prints it, each document noted as it
            // goes; one that cannot be written is told, and the run goes on.
            unfinishedprints::Print record = RecordOf(stored, PrintTime, mPrintedOrder);
            bool recorded = true;
            try {
                unfinishedprints::Write(record);
            } catch (const std::exception& e) {
                logging::failure(e);
                recorded = false;
                msgbox::post(unfinishedprints::CannotRecordNotice(e), msgbox::Style::Exclamation);
            }
            QVector<printing::Document> documents;
            QVector<int> all;
            for (const unfinishedprints::Document& d : record.documents) {
                all.append(documents.size());
                documents.append(d.document);
            }
            const printing::OrderRun run =
                printing::PrintDocuments(mPrintedOrder, gSettings, clock_::today(), PrintTime, documents, all,
                                         recorded ? unfinishedprints::Follow(record) : printing::RunProgress{});
            DeliveryCopy = run.deliveryCopy ? 1 : 0;
            failures = run.failures;
            // The run has ended: what did not print is told now.
            if (!failures.empty())
                msgbox::post(failures.notice(), msgbox::Style::Exclamation);
            if (recorded)
                unfinishedprints::End(stored.useId, stored.day);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    if (isVisible())
        menuPad()->focusFirstCategory();
}

printing::PrintedOrder FrmMain::PrintedOrderOf(const order::StoredOrder& stored) const
{
    const order::OrderRecord& r = stored.record;
    printing::PrintedOrder o;
    for (const order::OrderLine& line : r.lines.lines())
        o.lines.push_back({line.name, QString::number(line.quantity), amounts::Grouped(line.amount())});
    const order::LineTotals totals = r.lines.totals(gSettings.taxRate);
    o.itemCount = QString::number(totals.count);
    o.total = amounts::Grouped(r.total);
    o.tax = QString::number(totals.includedTax);
    o.slipNumber = QString::number(stored.slipNumber);
    o.staff = r.staff;
    o.orderType = r.orderType;
    o.customerName = r.name;
    const order::OrderCustomer& c = mSession.customer();
    o.address = c.address;
    o.building = c.building;
    o.room = c.room;
    o.phone = c.phone;
    o.deliveryMemo = c.deliveryMemo;
    // The points are the customer's as the commit stored them: their own
    // share of a shared order, and their balance once the order was written.
    o.pointsEarned = QString::number(r.pointsEarned);
    o.pointsUsed = mSession.points().usedUnits ? QString::number(r.pointsUsed) : QString();
    o.pointsBalance = QString::number(stored.balanceAfter.value_or(0));
    o.birthdayPointsIncluded = r.birthdayBonus > 0;
    return o;
}
