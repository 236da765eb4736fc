// Printing the receipt and the order slips of a stored order.
#include "order/FrmMain.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

using namespace Module1;

void FrmMain::PrintOrderDocuments()
{
    DeliveryCopy = 0;
    try {
        // A setting that is no number prints nothing.
        if (printing::settingNumber(gPrintOnCommit) == 1) {
            PrintTime = clock_::time().toString("H:mm:ss");
            mPrintedOrder = PrintedOrderFromScreen();
            const double copies = printing::settingNumber(gSlipCopies);
            if (copies != 0) {
                const qint64 n = RoundHalfEven(copies);
                qint64 i = 1;
                for (; i <= n; ++i)
                    PrintSlip();
                if (gEditionMode == 0 && gOrderType == 2) {
                    DeliveryCopy = i == 3 ? 1 : 0;
                    PrintSlip();
                }
            }
            PrintReceipt();
        }
    } catch (const std::exception& e) {
        logging::failure("FrmMain.PrintOrderDocuments", e);
    }
    if (isVisible() && Command1[0] && Command1[0]->isVisible())
        Command1[0]->setFocus(Qt::OtherFocusReason);
}

void FrmMain::PrintReceipt()
{
    printing::ReceiptSettings s;
    s.logoPath = gReceiptLogoPath;
    s.title = gReceiptTitle;
    s.headers = {gReceiptHeader1, gReceiptHeader2, gReceiptHeader3, gReceiptHeader4, gReceiptHeader5};
    s.footers = {gReceiptFooter1, gReceiptFooter2, gReceiptFooter3};
    s.changeTable = gChangeTableOn == 1;
    s.pointsBlock = gPointsOnReceipt == 1;
    const QDate today = clock_::today();
    printing::runDocument("レシート", 0.5, gReportOutput, true, [&](xl::Worksheet& ws) {
        printing::layoutReceipt(ws, mPrintedOrder, s, today, PrintTime);
    });
}

void FrmMain::PrintSlip()
{
    const QDate today = clock_::today();
    // The scratch workbook keeps the run's last document, the receipt: the
    // slips need not be written there first.
    printing::runDocument("伝票", 1, gReportOutput, false, [&](xl::Worksheet& ws) {
        printing::layoutSlip(ws, mPrintedOrder, DeliveryCopy == 1, gChangeTableOn == 1, today, PrintTime);
    });
}

printing::PrintedOrder FrmMain::PrintedOrderFromScreen() const
{
    printing::PrintedOrder o;
    for (int r = 1; r < mNextLineRow && r < MList1->Rows(); ++r)
        o.lines.push_back({MList1->TextMatrix(r, 1), MList1->TextMatrix(r, 3), MList1->TextMatrix(r, 4)});
    o.itemCount = Text4->text();
    o.total = Text19->text();
    o.tax = Text3->text();
    o.slipNumber = FrmStart::instance()->Text4->text();
    o.staff = gStaffName;
    o.orderType = gOrderType;
    o.customerName = Text17->text();
    o.address = Text33->text();
    o.building = Text18->text();
    o.room = Text21->text();
    o.phone = Text15->text();
    o.deliveryMemo = Text27->text();
    o.pointsBalance = Text26->text();
    o.pointsEarned = Label2[1] ? Label2[1]->text() : QString();
    o.pointsUsed = Label15->text();
    o.birthdayPointsIncluded = gBirthdayPointsOn == 1 && gBirthdayPending == 1 && gBirthdayGiven == 1;
    return o;
}
