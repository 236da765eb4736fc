// Orders whose slips did not finish printing: a copy that ends between
// storing an order and the end of its print run leaves a record; the next
// start names the slip numbers and prints the orders again from it. Records
// that stand for no stored order of today are dropped without a word.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "order/FrmMain.h"
#include "order/OrderStore.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "printing/UnfinishedPrints.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"
#include "order/OrderScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 11);

const QString kNotice = "前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票とレシートが印刷されていません。\n"
                        "伝票No：%1\n今、印刷しますか？";

class UnfinishedPrintsTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        // Printing at commit, two store copies of the slip; no customer question.
        exec("SYSTEM.dat", "UPDATE KSET SET KR12T = 1, KR13T = 2, KPO = 0");
    }
    void TearDown() override
    {
        printer::setJobHook({});
        SampleShopTest::TearDown();
    }
    static QStringList printed()
    {
        return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    static QStringList printedTitles()
    {
        QStringList titles;
        for (const QString& file : printed())
            titles << file.section('-', 4).chopped(4);
        return titles;
    }
    static QString printedText(const QString& name) { return fixture::pdfText(QDir(printer::pdfFolder()).filePath(name)); }
    static QStringList records() { return QDir(unfinishedprints::Folder()).entryList(QDir::Files); }
    // An order stored as a commit stores it, with its print record.
    unfinishedprints::Print storeWithRecord(const QString& name, const QDate& day = kToday)
    {
        order::OrderRecord r;
        r.name = name;
        r.staff = "高橋";
        order::OrderLine line;
        line.name = "餃子";
        line.unitPrice = 350;
        r.lines.add(line);
        r.total = 350;
        const order::StoredOrder s = order::StoreOrder(file("SYSTEM.dat"), file("USE.dat"), r, day, QTime(12, 0));
        unfinishedprints::Print p{s.useId, s.slipNumber, day, 350, "12:00:00", {}};
        p.order.lines = {{"餃子", "1", "350"}};
        p.order.total = "350";
        p.order.slipNumber = QString::number(s.slipNumber);
        p.order.customerName = name;
        unfinishedprints::Begin(p);
        return p;
    }
};

// The child: commits one order that prints whole, then a second whose print
// run stalls at its first document until the parent kills the copy.
TARVONI_CHILD(CommitTwoAndStallInThePrint)
{
    fixture::adoptParentInstallation();
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    ordertest::commitOneSide(f);
    if (!f->session().isStored())
        return 2;
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    printer::setJobHook([](const QString&) {
        fixture::writerStarts();
        QThread::sleep(60);
    });
    ordertest::commitOneSide(f);
    return 3; // the parent kills the copy before this
}

TEST_F(UnfinishedPrintsTest, ACommitKilledBeforeItsPrintEndsIsNamedAtTheNextStartAndPrintedAgain)
{
    ASSERT_TRUE(fixture::killChildDuringWriter("CommitTwoAndStallInThePrint", folder(), 100));
    // Both orders are stored; only the first one's documents were printed.
    ASSERT_EQ(q("USE.dat", "SELECT group_concat(DID) FROM (SELECT DID FROM USE WHERE USEDAY = '2026/12/11' ORDER BY DID)")
                  .toString(),
              "1,2");
    ASSERT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
    QDir(printer::pdfFolder()).removeRecursively();

    fixture::startAgain();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{kNotice.arg("2")});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    // Printed again, as the commit would have: two slips, then the receipt.
    const QStringList files = printed();
    ASSERT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
    for (const QString& name : files) {
        const QString text = printedText(name);
        EXPECT_TRUE(text.contains(QRegularExpression("伝票No：\\s*2\\b"))) << text.toStdString();
        EXPECT_TRUE(text.contains("餃子")) << text.toStdString();
    }
    // Told once: the next start asks nothing.
    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
    EXPECT_EQ(printed(), files);
}

TEST_F(UnfinishedPrintsTest, AWholePrintLeavesNoRecordAndARecordThatCannotBeWrittenStoresTheOrderAnyway)
{
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    ordertest::commitOneSide(f);
    EXPECT_EQ(records(), QStringList());
    EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));

    // A plain file stands where the records go.
    QDir(unfinishedprints::Folder()).removeRecursively();
    QFile blocker(unfinishedprints::Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    ordertest::commitOneSide(f);
    EXPECT_TRUE(f->session().isStored());
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEDAY = '2026/12/11'").toLongLong(), 2);
    EXPECT_EQ(printed().size(), 6);
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
}

TEST_F(UnfinishedPrintsTest, OnlyTodaysStoredOrdersAreNamedAndTheRestIsDropped)
{
    const unfinishedprints::Print first = storeWithRecord("一");
    const unfinishedprints::Print second = storeWithRecord("二");
    storeWithRecord("昨日", kToday.addDays(-1));
    const unfinishedprints::Print deleted = storeWithRecord("取消");
    exec("USE.dat", QString("UPDATE USE SET USEJUB = 1 WHERE USEID = %1").arg(deleted.useId));
    // Written just before a commit that then failed: no such order, or
    // another order under the same key and slip.
    unfinishedprints::Print rolledBack = first;
    rolledBack.useId = 900;
    unfinishedprints::Begin(rolledBack);
    unfinishedprints::Print reused = second;
    reused.total = 999;
    reused.useId = 901;
    unfinishedprints::Begin(reused);
    exec("USE.dat", QString("INSERT INTO USE (USEID, USEDAY, DID, USETAX, USEJUB) VALUES (901, '2026/12/11', %1, 350, 0)")
                        .arg(second.slipNumber));
    // A record half written, and one that is no record.
    for (const QString& name : {QString("20261211-77.json.Ab12Cd"), QString("20261211-78.json")}) {
        QFile junk(unfinishedprints::Folder() + "/" + name);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("{\"useId\":");
    }

    const QVector<unfinishedprints::Print> found = unfinishedprints::Unfinished(file("USE.dat"), kToday);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].useId, first.useId);
    EXPECT_EQ(found[1].useId, second.useId);
    EXPECT_EQ(found[1].order.customerName, "二");
    EXPECT_EQ(found[1].order.lines.value(0).text, "餃子");
    EXPECT_EQ(found[1].printTime, "12:00:00");
    EXPECT_EQ(records().size(), 2);
}

TEST_F(UnfinishedPrintsTest, OrdersStaffDeclineAreNotAskedForAgain)
{
    storeWithRecord("一");
    storeWithRecord("二");
    msgbox::scriptAnswer(msgbox::No);
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kNotice.arg("1、2")});
    EXPECT_EQ(printed(), QStringList());
    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
}

TEST_F(UnfinishedPrintsTest, AReprintThatFailsIsToldAndAskedForAgainAtTheNextStart)
{
    storeWithRecord("一");
    printer::setFailing(true);
    fixture::startAgain();
    ASSERT_EQ(msgbox::shownTexts().size(), 2);
    EXPECT_EQ(msgbox::shownTexts()[1], "注文は登録されましたが、次の書類は印刷されていません。\n"
                                       "・伝票No 1 の伝票（2枚）：プリンタが応答しません。\n"
                                       "・伝票No 1 のレシート：プリンタが応答しません。");
    printer::setFailing(false);
    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kNotice.arg("1")});
    EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
}

// The notice as staff see it: a real box at the start, whose はい prints.
TEST_F(UnfinishedPrintsTest, TheNoticeIsARealBoxThatPrintsAgain)
{
    storeWithRecord("一");
    msgbox::scriptStop();
    QString seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    poll.start();
    FrmStart::instance();
    poll.stop();
    msgbox::scriptStart();
    EXPECT_EQ(seen, kNotice.arg("1"));
    EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
    EXPECT_EQ(records(), QStringList());
}

} // namespace
