// The print run of a stored order without the order screen: what it prints
// of the stored record and of the order's details, the documents it prints
// as the settings say, and its record of unfinished prints, gone once the
// run has ended.
#include "order/OrderLineFixture.h"
#include "fixtures/CounterQueue.h"
#include "fixtures/Installation.h"
#include "fixtures/WindowManager.h"
#include "order/OrderSession.h"
#include "order/PrintRun.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "printing/UnfinishedPrints.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace Module1;

namespace {

using ordertest::line;

// Slip 7 of a delivery for customer 5: two lines, 20 points used, 15 earned
// with a birthday bonus, 130 once the order was written.
order::StoredOrder storedDelivery()
{
    order::StoredOrder s;
    s.useId = 31;
    s.slipNumber = 7;
    s.day = QDate(2026, 12, 11);
    s.balanceAfter = 130;
    order::OrderRecord& r = s.record;
    r.lines.add(line("醤油ラーメン", 800, 1));
    r.lines.add(line("餃子", 350, 2));
    r.total = 1480;
    r.staff = "高橋　健一";
    r.orderType = 2;
    r.customerNo = 5;
    r.name = "佐藤　花子";
    r.address = "一番町2-4-10 青葉ハイツ 301"; // joined: the print takes the parts
    r.pointsEarned = 15;
    r.pointsUsed = 20;
    r.birthdayBonus = 10;
    return s;
}

const order::PrintDetails kDetails{"仙台市青葉区一番町2-4-10", "青葉ハイツ", "301", "022-211-1234", "裏口へ", true};

class PrintRunAlone : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        gSettings.slipCopies = 2;
        QDir(printer::pdfFolder()).removeRecursively();
    }
    QStringList printed() const
    {
        QStringList titles;
        for (const QString& file : QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
            titles << file.section('-', 4).chopped(4);
        return titles;
    }
    QStringList records() const { return QDir(unfinishedprints::Folder()).entryList(QDir::Files); }
};

TEST_F(PrintRunAlone, ThePrintedOrderIsTheStoredRecordWithTheDetailsItDoesNotKeep)
{
    gSettings.taxRate = numbers::Decimal::fromText("8");
    const printing::PrintedOrder o = order::PrintedOrderOf(storedDelivery(), kDetails);
    ASSERT_EQ(o.lines.size(), 2);
    EXPECT_EQ(o.lines[1].text, "餃子");
    EXPECT_EQ(o.lines[1].quantity, "2");
    EXPECT_EQ(o.lines[1].amount, "700");
    EXPECT_EQ(o.itemCount, "3");
    EXPECT_EQ(o.total, "1,480");
    EXPECT_EQ(o.tax, "111");
    EXPECT_EQ(o.slipNumber, "7");
    EXPECT_EQ(o.staff, "高橋　健一");
    EXPECT_EQ(o.orderType, 2);
    EXPECT_EQ(o.customerName, "佐藤　花子");
    EXPECT_EQ(QStringList({o.address, o.building, o.room, o.phone, o.deliveryMemo}),
              QStringList({"仙台市青葉区一番町2-4-10", "青葉ハイツ", "301", "022-211-1234", "裏口へ"}));
    EXPECT_EQ(o.pointsEarned, "15");
    EXPECT_EQ(o.pointsUsed, "20");
    EXPECT_EQ(o.pointsBalance, "130");
    EXPECT_TRUE(o.birthdayPointsIncluded);

    // An order that used no points prints no line of them.
    order::PrintDetails none = kDetails;
    none.pointsUsed = false;
    EXPECT_EQ(order::PrintedOrderOf(storedDelivery(), none).pointsUsed, "");
}

// The details are the session's customer as the commit left it; points are
// printed as used while the order uses some.
TEST(PrintDetails, TheDetailsAreTheSessionsCustomerAndPointsUse)
{
    order::OrderSession s;
    s.start(1);
    order::OrderCustomer c;
    c.number = 5;
    c.kind = 1;
    c.balance = 100;
    c.address = "仙台市青葉区一番町2-4-10";
    c.building = "青葉ハイツ";
    c.room = "301";
    c.phone = "022-211-1234";
    c.deliveryMemo = "裏口へ";
    s.changeCustomer(c);
    s.addLine(line("餃子", 350, 1));
    order::PrintDetails d = order::PrintDetailsOf(s);
    EXPECT_EQ(QStringList({d.address, d.building, d.room, d.phone, d.deliveryMemo}),
              QStringList({"仙台市青葉区一番町2-4-10", "青葉ハイツ", "301", "022-211-1234", "裏口へ"}));
    EXPECT_FALSE(d.pointsUsed);
    ASSERT_EQ(s.usePoints(20 * numbers::kDecimalScale), order::OrderSession::PointsUse::Used);
    EXPECT_TRUE(order::PrintDetailsOf(s).pointsUsed);
    // Taken back: none used.
    ASSERT_EQ(s.usePoints(0), order::OrderSession::PointsUse::Used);
    EXPECT_FALSE(order::PrintDetailsOf(s).pointsUsed);
}

// The run prints what the settings say, at the clock's time, the delivery
// copy last among the slips; its record is gone once it has ended, and the
// recording of a due run leaves one for the next start.
TEST_F(PrintRunAlone, PrintsAsTheSettingsSayAndLeavesNoRecord)
{
    order::PrintRun run;
    gSettings.printOnCommit = false;
    run.recordDue(storedDelivery(), kDetails);
    run.print(storedDelivery(), kDetails);
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_FALSE(run.deliveryCopy());

    gSettings.printOnCommit = true;
    run.recordDue(storedDelivery(), kDetails);
    EXPECT_EQ(records().size(), 1);
    run.print(storedDelivery(), kDetails);
    EXPECT_EQ(printed(), QStringList({"伝票", "伝票", "伝票", "レシート"}));
    EXPECT_EQ(run.time(), "12:00:00");
    EXPECT_TRUE(run.deliveryCopy());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(msgbox::shown().isEmpty());

    // Over the counter: the slips are store copies.
    order::StoredOrder counter = storedDelivery();
    counter.record.orderType = 0;
    run.print(counter, kDetails);
    EXPECT_FALSE(run.deliveryCopy());
}

// Documents for the print queue "Counter", handed to an lp of the test's
// own that notes each document as it starts and takes none before release().
class PrintRunToQueue : public PrintRunAlone {
protected:
    void SetUp() override
    {
        PrintRunAlone::SetUp();
        gSettings.printOnCommit = true;
        lp = std::make_unique<fixture::CounterQueue>(": > \"$(mktemp '%1/job-XXXXXX')\"\ncat > /dev/null\n"
                                                     "while [ ! -e '%1/release' ]; do sleep 0.05; done\n");
        ASSERT_TRUE(lp->ready());
    }
    void TearDown() override
    {
        release();
        lp.reset();
        PrintRunAlone::TearDown();
    }
    // The documents lp has started to take.
    int handedOver() const { return QDir(lp->folder()).entryList({"job-*"}, QDir::Files).size(); }
    // lp takes what it is given from now on.
    void release() { QFile(lp->filePath("release")).open(QIODevice::WriteOnly); }

    std::unique_ptr<fixture::CounterQueue> lp;
};

// A run whose owner goes while lp is taking its first document: the run
// hands nothing more over, lp's answer reaches nothing of it, and its
// record stays for the next start to name the documents. A later run
// prints as ever.
TEST_F(PrintRunToQueue, ARunThatGoesWhileLpTakesADocumentIsNeverCalledBack)
{
    auto gone = std::make_unique<order::PrintRun>();
    gone->recordDue(storedDelivery(), kDetails);
    gone->print(storedDelivery(), kDetails);
    ASSERT_TRUE(fixture::waitUntil([&] { return handedOver() == 1; }, 60));
    ASSERT_TRUE(gone->waiting());
    gone.reset();
    release();
    EXPECT_EQ(records().size(), 1);

    order::StoredOrder next = storedDelivery();
    next.useId = 32;
    next.slipNumber = 8;
    next.record.orderType = 0;
    order::PrintRun later;
    later.print(next, kDetails);
    EXPECT_TRUE(fixture::waitUntil([&] { return !later.waiting(); }, 60));
    // One document of the run gone, the slips and the receipt of the later.
    EXPECT_EQ(handedOver(), 1 + 3);
    EXPECT_EQ(records().size(), 1);
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
}

} // namespace
