// Printing the receipt and the order slips of a stored order.
#include "order/FrmMain.h"

#include "order/OrderTotals.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;

void FrmMain::PrintOrderDocuments(const order::StoredOrder& stored)
{
    DeliveryCopy = 0;
    printing::PrintFailures failures;
    try {
        if (gSettings.printOnCommit) {
            PrintTime = clock_::time().toString("H:mm:ss");
            mPrintedOrder = PrintedOrderOf(stored);
            const qint64 n = gSettings.slipCopies;
            if (n != 0) {
                qint64 i = 1;
                for (; i <= n; ++i)
                    failures.add("伝票", PrintSlip());
                if (kEditionMode == 0 && stored.record.orderType == 2) {
                    DeliveryCopy = i == 3 ? 1 : 0;
                    failures.add("伝票", PrintSlip());
                }
            }
            failures.add("レシート", PrintReceipt());
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    // Told without holding the counter: the order is stored.
    if (!failures.empty())
        msgbox::post(failures.notice(), msgbox::Style::Exclamation);
    if (isVisible() && menuPad()->Command1[0] && menuPad()->Command1[0]->isVisible())
        menuPad()->Command1[0]->setFocus(Qt::OtherFocusReason);
}

QString FrmMain::PrintReceipt()
{
    printing::ReceiptSettings s;
    s.logoPath = gSettings.receiptLogoPath;
    s.title = gSettings.receiptTitle;
    s.headers = {gSettings.receiptHeader1, gSettings.receiptHeader2, gSettings.receiptHeader3, gSettings.receiptHeader4, gSettings.receiptHeader5};
    s.footers = {gSettings.receiptFooter1, gSettings.receiptFooter2, gSettings.receiptFooter3};
    s.changeTable = gSettings.changeTableOn;
    s.pointsBlock = gSettings.pointsOnReceipt;
    const QDate today = clock_::today();
    return printing::runDocument("レシート", 0.5, kReportOutput, true, [&](xl::Worksheet& ws) {
        printing::layoutReceipt(ws, mPrintedOrder, s, today, PrintTime);
    });
}

QString FrmMain::PrintSlip()
{
    const QDate today = clock_::today();
    // The scratch workbook keeps the run's last document, the receipt: the
    // slips need not be written there first.
    return printing::runDocument("伝票", 1, kReportOutput, false, [&](xl::Worksheet& ws) {
        printing::layoutSlip(ws, mPrintedOrder, DeliveryCopy == 1, gSettings.changeTableOn, today, PrintTime);
    });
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
    o.pointsBalance = QString::number(c.balance.value_or(0));
    const order::OrderPoints& p = mSession.points();
    o.pointsEarned = QString::number(mSession.earnedAsStored(r));
    o.pointsUsed = p.usedUnits ? numbers::DecimalText(*p.usedUnits) : QString();
    o.birthdayPointsIncluded = r.birthdayBonus > 0;
    return o;
}
