// Prints other than the order's, asked while the print system does not
// answer (a scheduler of the test's own, stopped): the screen goes on at
// once, staff are told after a few seconds which documents wait for which
// printer, and once the print system answers again each document reaches
// the queue once. The cash drawer's pulse does not hold the screen either,
// and a drawer that stays shut is told.
#include "fixtures/CounterQueue.h"
#include "fixtures/DefaultPrintQueue.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PrintQueue.h"
#include "labels/product/FrmLP.h"
#include "labels/product/LabelPrinter.h"
#include "order/FrmCash.h"
#include "order/FrmDE.h"
#include "platform/cashdrawer.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "reports/FrmNIPP1.h"
#include "startup/FrmSet.h"
#include "shared/Module1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace Module1;

namespace {

// Generous: a read that waits for the print system gives up long before.
constexpr int kReadsMs = 60000;
// What the screen may take for a print at most, on a loaded machine; a
// print that waits on the print system holds it 10 s and more.
constexpr int kScreenMs = 8000;

// How long a press held the screen's thread, milliseconds.
qint64 Held(const std::function<void()>& press)
{
    QElapsedTimer t;
    t.start();
    press();
    return t.elapsed();
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The sample shop's held default queue, which the test may stop.
class SilentPrintSystemTest : public fixture::DefaultPrintQueueTest {
protected:
    explicit SilentPrintSystemTest(bool readAtFirst = true) : DefaultPrintQueueTest(readAtFirst) {}
    void TearDown() override
    {
        stopped.reset();
        DefaultPrintQueueTest::TearDown();
    }
    // Stops the print system, for 40 s at most.
    void stopForAWhile()
    {
        stopped.emplace(queue, std::chrono::seconds(40));
        ASSERT_TRUE(stopped->stopped());
    }
    bool resume() { return stopped->resume(); }
    // What staff are told of documents that wait for the queue.
    QString waitNotice(const QString& documents) const
    {
        return QString("プリンタ %1 が応答しない為、%2は、まだ印刷されていません。\n"
                       "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、印刷されません。")
            .arg(queue.name(), documents);
    }
    // Prints with real boxes while the print system is stopped, and resumes
    // it once notice shows: the box goes once the queue has the documents
    // sent, and no notice is left waiting.
    void waitNoticeGoesOncePrinted(const std::function<void()>& print, const QString& notice, int sent)
    {
        msgbox::scriptStop();
        const auto script = qScopeGuard([] { msgbox::scriptStart(); });
        EXPECT_LT(Held(print), kScreenMs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture::showsRealNotice(notice); }, 30000));
        ASSERT_TRUE(resume());
        EXPECT_TRUE(QTest::qWaitFor([&] { return printer::handedOver() && !fixture::showsRealNotice(notice); }, kReadsMs));
        EXPECT_EQ(queue.sentDocuments().size(), sent) << queue.log().toStdString();
        EXPECT_EQ(msgbox::pendingNotices(), 0);
    }

    std::optional<StoppedPrintSystem> stopped;
};

// The product label screen: its printer list, then a double click on the
// queue prints one label there.
void PrintALabel()
{
    FrmLP* f = FrmLP::instance();
    f->show();
    Click(f->Bt[1]);
    ASSERT_TRUE(f->Frame4->isVisible());
    const auto items = f->List1->findItems("TarvoniCounter", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    const QRect at = f->List1->visualItemRect(items[0]);
    QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(f->List1->viewport(), Qt::LeftButton, {}, at.center());
}

// The daily report of the day, with the delivery persons (a second roll)
// or without.
void PrintReports(bool persons)
{
    FrmNIPP1* f = FrmNIPP1::instance();
    f->show();
    for (int box : {0, 1})
        if (f->Check1[size_t(box)]->isChecked() != (box == 0 || persons))
            Click(f->Check1[size_t(box)]);
    Click(f->Command1);
}
void PrintTheDailyReport()
{
    PrintReports(true);
}
void PrintTheDayReport()
{
    PrintReports(false);
}

struct PrintCase {
    const char* name;
    std::function<void()> print;
    QString documents; // as the notice names them
    int sent;          // documents the queue takes
};

// Each print returns at once while the print system is stopped, staff are
// told within a few seconds on a box, nothing reaches the queue; resumed,
// each document reaches it once and nothing more is told.
TEST_F(SilentPrintSystemTest, APrintNeverHoldsTheScreenAndItsDocumentsWait)
{
    const PrintCase cases[] = {
        {"product label", PrintALabel, "商品ラベル", 1},
        {"daily report", PrintTheDailyReport, "レジ日報、配達者伝票金額照会", 2},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = int(queue.sentDocuments().size());
        msgbox::clearShown();
        stopForAWhile();
        EXPECT_LT(Held(c.print), kScreenMs);
        EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000));
        EXPECT_EQ(msgbox::shownTexts(), QStringList{waitNotice(c.documents)});
        EXPECT_EQ(queue.sentDocuments().size(), before);

        ASSERT_TRUE(resume());
        EXPECT_TRUE(QTest::qWaitFor(printer::handedOver, kReadsMs));
        EXPECT_EQ(queue.sentDocuments().size(), before + c.sent) << queue.log().toStdString();
        EXPECT_EQ(msgbox::shownTexts(), QStringList{waitNotice(c.documents)});
        fixture::closeAllForms();
    }
}

// A read of the default printer that the stopped print system never
// answered leaves the default as it was: a report made right after the
// print system answers again goes to the default queue, never to print/.
// The report screen says that its report waits while it waits, and
// 出力完了 once the queue took it.
TEST_F(SilentPrintSystemTest, AReportRightAfterThePrintSystemAnswersAgainGoesToTheDefaultQueue)
{
    const QString waiting = "プリンタの応答を待っています。応答したら出力します。";
    QLabel* said = FrmNIPP1::instance()->Label1;
    stopForAWhile();
    EXPECT_LT(Held(PrintTheDayReport), kScreenMs);
    EXPECT_EQ(said->text(), waiting);
    // The reads begun meanwhile give up for want of an answer.
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    EXPECT_EQ(said->text(), waiting);
    ASSERT_TRUE(resume());

    EXPECT_LT(Held(PrintTheDayReport), kScreenMs);
    EXPECT_TRUE(QTest::qWaitFor(printer::handedOver, kReadsMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return said->text() == "出力完了"; }, kReadsMs)) << said->text().toStdString();
    EXPECT_EQ(queue.sentDocuments().size(), 2) << queue.log().toStdString();
    EXPECT_TRUE(QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{waitNotice("レジ日報")});
}

// A report for the default printer after the print system no longer names
// the printer that was its default (removed): it becomes a PDF file in
// print/, and staff are told so with the printer and the folder.
TEST_F(SilentPrintSystemTest, AReportForADefaultPrinterThatIsGoneIsToldWithTheFolder)
{
    ASSERT_EQ(queue.remove(), "");
    printer::readQueues();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    ASSERT_EQ(printer::lostDefaultPrinter(), queue.name());
    EXPECT_LT(Held(PrintTheDayReport), kScreenMs);
    EXPECT_EQ(QDir(printer::pdfFolder()).entryList({"*-レジ日報.pdf"}, QDir::Files).size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 10000));
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{QString("プリンタ %1 が見つからない為、レジ日報は印刷されず、PDFファイルとしてフォルダ %2 に保存されました。\n"
                                  "プリンタを確かめて、これらのファイルを印刷して下さい。")
                              .arg(queue.name(), QDir::toNativeSeparators(printer::pdfFolder()))});
}

// The print system of the test's own, its held queue the default, stopped
// before this copy ever heard from it: which printer is the default is not
// known.
class UnnamedDefaultTest : public SilentPrintSystemTest {
protected:
    UnnamedDefaultTest() : SilentPrintSystemTest(false) {}
    void SetUp() override
    {
        SilentPrintSystemTest::SetUp();
        if (!IsSkipped())
            stopForAWhile();
    }
};

// Reports and the test print made while the print system has not named
// its default printer wait for it without holding the screen (never a PDF
// file, never a failure), staff are told after a few seconds, and once it
// answers each document reaches the default queue.
TEST_F(UnnamedDefaultTest, PrintsWaitForTheDefaultPrinterToBeNamed)
{
    const PrintCase cases[] = {
        {"daily report", PrintTheDayReport, "レジ日報", 1},
        // (Told with the documents that wait still.)
        {"test print", [] { FrmSet::instance()->Command3_Click(); }, "レジ日報、テスト印刷、伝票控え", 2},
    };
    int sent = 0;
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        msgbox::clearShown();
        EXPECT_LT(Held(c.print), kScreenMs);
        EXPECT_FALSE(printer::defaultKnown());
        EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000));
        EXPECT_EQ(msgbox::shownTexts(),
                  QStringList{QString("プリンタが応答しない為、%1は、まだ印刷されていません。\n"
                                      "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、印刷されません。")
                                  .arg(c.documents)})
            << msgbox::shownTexts().join("|").toStdString();
        sent += c.sent;
    }
    ASSERT_TRUE(resume());
    EXPECT_TRUE(QTest::qWaitFor(printer::handedOver, kReadsMs));
    EXPECT_EQ(queue.sentDocuments().size(), sent) << queue.log().toStdString();
    EXPECT_TRUE(QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    EXPECT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
}

// Makings that wait for the print system to name its default printer
// (printer::afterDefaultKnown) hold nothing and are made once it has, in
// the order they came; while they wait, each maker's notice is shown once,
// and it goes once the documents it made are in the queue.
TEST_F(UnnamedDefaultTest, MakingsWaitForTheDefaultInTheirOrderEachToldByItsOwnNotice)
{
    msgbox::scriptStop();
    const auto script = qScopeGuard([] { msgbox::scriptStart(); });
    QObject maker;
    QStringList made;
    const auto make = [&](const QString& name) {
        const printer::WaitNotice notice{"test: " + name, name + "の書類は、まだ印刷されていません。"};
        printer::afterDefaultKnown(&maker, notice, [&made, name, notice] {
            made << name;
            for (int page = 1; page <= 2; ++page) {
                printer::Job job(QString("%1-%2").arg(name).arg(page), QSizeF(226, 300));
                job.setWaitNotice(notice);
                job.painter().drawText(QPointF(10, 40), name);
                job.finish([](const printer::Ending&) {});
            }
        });
    };
    EXPECT_LT(Held([&] {
                  make("一");
                  make("二");
              }),
              kScreenMs);
    EXPECT_EQ(made, QStringList());
    ASSERT_TRUE(QTest::qWaitFor([] { return fixture::showsRealNotice("一の書類は、まだ印刷されていません。"); }, 30000));
    // (The second waits behind the first's box.)
    EXPECT_EQ(msgbox::pendingNotices(), 2);
    EXPECT_EQ(made, QStringList());

    ASSERT_TRUE(resume());
    EXPECT_TRUE(QTest::qWaitFor([] { return printer::handedOver() && msgbox::pendingNotices() == 0; }, kReadsMs));
    EXPECT_EQ(made, (QStringList{"一", "二"}));
    EXPECT_EQ(queue.sentTitles(), (QStringList{"一-1", "一-2", "二-1", "二-2"})) << queue.log().toStdString();
}

// The checkout's 会計 sends the drawer pulse without waiting; a drawer the
// stopped print system leaves shut is told, and its pulse is withdrawn: once
// the print system answers again, a later pulse is the only one it takes,
// so the drawer never springs open on its own.
TEST_F(SilentPrintSystemTest, TheDrawerPulseNeverHoldsTheScreenAndAShutDrawerIsTold)
{
    cashdrawer::setAnswerTime(3000);
    const auto answerTime = qScopeGuard([] { cashdrawer::setAnswerTime(0); });
    FrmCash::openCheckout(nullptr);
    FrmDE::unload();
    stopForAWhile();
    EXPECT_LT(Held([] { Click(FrmCash::instance()->Command1[12]); }), kScreenMs);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{cashdrawer::kNotOpened});

    ASSERT_TRUE(resume());
    // (The held queue prints nothing: the later pulse is withdrawn too, once
    // it was taken.)
    cashdrawer::setAnswerTime(10000);
    std::optional<QString> later;
    cashdrawer::sendRaw(queue.name(), cashdrawer::pulse(), [&](const QString& failure) { later = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.has_value(); }, kReadsMs));
    EXPECT_TRUE(later->contains("cancelled")) << later->toStdString();
    EXPECT_EQ(queue.sentDocuments().size(), 1);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{cashdrawer::kNotOpened});
}

// The notice of documents that wait is shown on a real box, without
// holding the screen.
TEST_F(SilentPrintSystemTest, TheWaitNoticeIsShownOnARealBox)
{
    msgbox::scriptStop();
    const auto script = qScopeGuard([] { msgbox::scriptStart(); });
    stopForAWhile();
    EXPECT_LT(Held(PrintTheDailyReport), kScreenMs);
    const QString text = fixture::takeRealNotice(30000);
    EXPECT_EQ(text, waitNotice("レジ日報、配達者伝票金額照会"));
}

// The wait notice on its real box goes once its documents reached the
// queue that did not answer.
TEST_F(SilentPrintSystemTest, TheWaitNoticeGoesOnceTheDocumentsPrint)
{
    stopForAWhile();
    waitNoticeGoesOncePrinted(PrintTheDailyReport, waitNotice("レジ日報、配達者伝票金額照会"), 2);
}

// So does the one of documents that waited for the default printer to be
// named.
TEST_F(UnnamedDefaultTest, TheWaitNoticeGoesOnceTheDocumentsPrint)
{
    waitNoticeGoesOncePrinted(PrintTheDayReport,
                              "プリンタが応答しない為、レジ日報は、まだ印刷されていません。\n"
                              "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、印刷されません。",
                              1);
}

// The print system's client stands in for a print system that answers late
// and then refuses: lp notes the job's title, waits until the test lets it
// answer, and fails.
class RefusingPrintSystemTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        queue.emplace("cat > /dev/null\necho \"$4\" >> '%1/titles'\n"
                      "while [ ! -e '%1/answer' ]; do sleep 0.05; done\n"
                      "echo 'lp: The printer or class does not exist.'\nexit 1\n");
        ASSERT_TRUE(queue->ready());
        gSettings.openHour = 9;
    }
    void TearDown() override
    {
        if (queue) {
            answer();
            EXPECT_TRUE(QTest::qWaitFor(printer::handedOver, kReadsMs));
            queue.reset();
        }
        SampleShopTest::TearDown();
    }
    void answer()
    {
        QFile answer(queue->filePath("answer"));
        (void)answer.open(QIODevice::WriteOnly);
    }
    QStringList titles() const
    {
        QFile f(queue->filePath("titles"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    std::optional<fixture::CounterQueue> queue;
};

// The two rolls of the daily report go to the queue one after the other,
// the second once the first was answered; both are told as waiting, then
// each as refused, with the printer.
TEST_F(RefusingPrintSystemTest, DocumentsGoInTurnAndARefusalAfterTheWaitIsTold)
{
    EXPECT_LT(Held(PrintTheDailyReport), kScreenMs);
    const QString waiting = "プリンタ Counter が応答しない為、レジ日報、配達者伝票金額照会は、まだ印刷されていません。\n"
                            "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、印刷されません。";
    ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{waiting});
    EXPECT_EQ(titles(), QStringList{"レジ日報 2026/12/11"});
    EXPECT_EQ(FrmNIPP1::instance()->Label1->text(), "プリンタの応答を待っています。応答したら出力します。");

    answer();
    ASSERT_TRUE(QTest::qWaitFor(printer::handedOver, kReadsMs));
    EXPECT_EQ(titles(), (QStringList{"レジ日報 2026/12/11", "配達者伝票金額照会 2026/12/11"}));
    const QString refused = "次の書類は印刷されていません。\n・%1：プリンタ Counter が印刷を受け付けませんでした。";
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{waiting, refused.arg("レジ日報"), refused.arg("配達者伝票金額照会")}));
    // The report screen says what did not print, once the queue answered.
    const QString notPrinted = "%1：プリンタ Counter が印刷を受け付けませんでした。";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return FrmNIPP1::instance()->Label1->text()
                   == "出力できませんでした：" + notPrinted.arg("レジ日報") + "、" + notPrinted.arg("配達者伝票金額照会");
        },
        10000))
        << FrmNIPP1::instance()->Label1->text().toStdString();
}

} // namespace
