// The cash drawer's pulse against every answer of the print system, on a
// printer that prints (each job takes a moment): a busy queue, a print
// system stopped, gone or refusing, a queue that rejects jobs or is
// stopped, and a print system resumed just before or just after the
// drawer's time. In each row the pulse prints (within the drawer's time
// where the print system answers) or staff are told the true reason, and
// never both: a pulse told as not opened never prints later.
#include "fixtures/Installation.h"
#include "fixtures/PrintQueue.h"
#include "platform/cashdrawer.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printqueues.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int kLongMs = 60000;
// The drawer's time here, and how long each job takes the printer.
constexpr int kDrawerMs = 5000;
constexpr int kPrintMs = 600;

enum class Row { BusyQueue, Stopped, Gone, Refusing, Rejecting, QueueStopped, ResumedBefore, ResumedAfter };

const char* Name(Row r)
{
    switch (r) {
    case Row::BusyQueue: return "BusyWorkingQueue";
    case Row::Stopped: return "PrintSystemStopped";
    case Row::Gone: return "PrintSystemGone";
    case Row::Refusing: return "PrintSystemRefusing";
    case Row::Rejecting: return "QueueRejectingJobs";
    case Row::QueueStopped: return "QueueStopped";
    case Row::ResumedBefore: return "ResumedJustBeforeTheDrawersTime";
    case Row::ResumedAfter: return "ResumedJustAfterTheDrawersTime";
    }
    return "";
}

class DrawerStatesTest : public fixture::SampleShopTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        queue.printEach(kPrintMs);
        if (const QString why = queue.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(queue.makeDefault(), "");
        QFile memo(folder() + "/printsystem.txt");
        ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
        memo.write(queue.name().toUtf8() + "\n");
        memo.close();
        printqueues::setAnswerSeconds(2);
        printer::setRetryMs(200);
        printer::setPdfOnly(false);
        printer::setInstalledPrinters(std::nullopt);
        cashdrawer::setAnswerTime(kDrawerMs);
        printer::readQueues();
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer::defaultPrinter() == queue.name(); }, kLongMs));
        msgbox::clearShown();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            queue.resume();
            EXPECT_TRUE(QTest::qWaitFor(printer::handedOver, kLongMs));
            EXPECT_TRUE(printqueues::waitForReads(kLongMs));
        }
        cashdrawer::setAnswerTime(0);
        printer::setPdfOnly(true);
        printer::setRetryMs(0);
        printqueues::setAnswerSeconds(0);
        SampleShopTest::TearDown();
    }
    bool drawerPrinted() const { return queue.printed().join("\n").contains("ドロアー"); }

    PrintQueue queue{203, PrintQueue::kA4, "TarvoniReceipt"};
};

// A small document for the default printer.
void PrintASlip(int n)
{
    printer::Job job(QString("伝票%1").arg(n), QSizeF(226, 300));
    job.painter().drawText(QPointF(10, 40), QString("伝票 %1").arg(n));
    job.finish();
}

TEST_P(DrawerStatesTest, ThePulsePrintsInTimeOrStaffAreToldTheTrueReasonNeverBoth)
{
    const Row row = GetParam();
    QString because; // what staff must be told; "" the drawer opens
    switch (row) {
    case Row::BusyQueue:
        // Eight documents, some seconds of paper, ahead of the pulse.
        for (int i = 1; i <= 8; ++i)
            PrintASlip(i);
        break;
    case Row::Stopped:
    case Row::ResumedBefore:
    case Row::ResumedAfter:
        ASSERT_TRUE(queue.stop());
        if (row != Row::ResumedBefore)
            because = cashdrawer::kNotOpened;
        break;
    case Row::Gone:
    case Row::Refusing:
        ASSERT_TRUE(queue.end(row == Row::Gone ? SIGTERM : SIGKILL));
        because = cashdrawer::kNotOpened;
        break;
    case Row::Rejecting:
        ASSERT_TRUE(queue.command("cupsreject"));
        because = "レシートプリンターが受け付けなかった為、ドロアーを開く事が出来ませんでした。";
        break;
    case Row::QueueStopped:
        ASSERT_TRUE(queue.command("cupsdisable"));
        because = "レシートプリンターが5秒以内にドロアーを開く信号を印刷しなかった為、ドロアーを開く事が出来ませんでした。";
        break;
    }
    std::optional<QString> told;
    QElapsedTimer since;
    since.start();
    cashdrawer::open([&](const QString& t) { told = t; });
    // Resumed just before, or just after, the drawer's time.
    if (row == Row::ResumedBefore || row == Row::ResumedAfter) {
        QTest::qWait(row == Row::ResumedBefore ? kDrawerMs - 2500 : kDrawerMs + 1000);
        ASSERT_TRUE(queue.resume());
    }
    const bool answered = QTest::qWaitFor([&] { return told.has_value() || drawerPrinted(); }, kLongMs);
    ASSERT_TRUE(answered);
    const qint64 at = since.elapsed();
    // The print system back as it was: nothing told as not opened prints
    // now.
    if (row == Row::Gone || row == Row::Refusing)
        ASSERT_EQ(queue.startAgain(), "");
    if (row == Row::Rejecting)
        ASSERT_TRUE(queue.command("cupsaccept"));
    if (row == Row::QueueStopped)
        ASSERT_TRUE(queue.command("cupsenable"));
    QTest::qWait(kDrawerMs + 2 * kPrintMs);
    if (because.isEmpty()) {
        EXPECT_TRUE(drawerPrinted()) << queue.printed().join("\n").toStdString();
        EXPECT_LT(at, kDrawerMs) << queue.printed().join("\n").toStdString();
        EXPECT_FALSE(told.has_value()) << told.value_or("").toStdString();
    } else {
        ASSERT_TRUE(told.has_value());
        EXPECT_TRUE(told->startsWith(because)) << told->toStdString();
        EXPECT_FALSE(drawerPrinted()) << queue.printed().join("\n").toStdString();
    }
    // Told, where it is told, only through the caller.
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, DrawerStatesTest,
                         ::testing::Values(Row::BusyQueue, Row::Stopped, Row::Gone, Row::Refusing, Row::Rejecting,
                                           Row::QueueStopped, Row::ResumedBefore, Row::ResumedAfter),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(Name(info.param)); });

} // namespace
