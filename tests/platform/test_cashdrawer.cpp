#include "platform/cashdrawer.h"
#include "platform/log.h"
#include "platform/printer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(CashDrawer, OpenSendsTheEscPosDrawerPulse)
{
    QList<QByteArray> sent;
    cashdrawer::setRecorder([&](QByteArray b) { sent << b; });
    cashdrawer::open();
    cashdrawer::setRecorder({});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QByteArray::fromHex("1b700019fa"));
}

// Stand-ins for the CUPS client on PATH: lp keeps its arguments and the job
// it was given, and then does what a test tells it (by default: takes the
// job); the queue (lpstat) holds nothing. The printer RECEIPT is installed
// (the print system is there, whatever lp answers) unless a test says
// otherwise.
class FakeLp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        lp("");
        tool("lpstat", "exit 0");
        tool("cancel", "exit 0");
        oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
        cashdrawer::setAnswerTime(400);
        printer::setInstalledPrinters(QStringList{"RECEIPT"});
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        cashdrawer::setAnswerTime(0);
        printer::setInstalledPrinters(std::nullopt);
        printer::setRetryMs(0);
    }
    void lp(const QString& then)
    {
        tool("lp", QString("echo \"$@\" > '%1/args'\ncat > '%1/job'\n%2").arg(dir.path(), then));
    }
    // A program of the print system on PATH, as a shell script.
    void tool(const QString& name, const QString& body)
    {
        QFile script(dir.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Sends the pulse and waits for the answer; the call itself returns at once.
    std::optional<QString> send(const QString& printerName)
    {
        std::optional<QString> answer;
        QElapsedTimer t;
        t.start();
        cashdrawer::sendRaw(printerName, cashdrawer::pulse(), [&](const QString& failure) { answer = failure; });
        EXPECT_LT(t.elapsed(), 300);
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 5000);
        return answer;
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(FakeLp, SendsTheBytesAsARawJobToTheNamedPrinter)
{
    EXPECT_EQ(send("RECEIPT"), QString());
    EXPECT_EQ(read("args"), "-d RECEIPT -t ドロアー -o raw -q 100\n");
    EXPECT_EQ(read("job"), cashdrawer::pulse());
}

TEST_F(FakeLp, APrinterThatCannotBeReachedIsReportedWithoutHoldingTheCaller)
{
    // Refused by the print system, never answered, no printer at all.
    lp("echo 'lp: The printer or class does not exist.'; exit 1");
    const auto refused = send("RECEIPT");
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains("プリンタ RECEIPT が印刷を受け付けませんでした")) << refused->toStdString();

    lp("exec sleep 30");
    const auto silent = send("RECEIPT");
    ASSERT_TRUE(silent.has_value());
    EXPECT_TRUE(silent->contains("did not answer")) << silent->toStdString();

    const auto none = send(QString());
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->isEmpty());
}

// The print system takes a job for a printer it cannot reach and keeps it in
// the queue; the job is cancelled when the time is up.
TEST_F(FakeLp, AJobLeftInTheQueueIsCancelledAndReported)
{
    lp("echo 'request id is RECEIPT-7 (1 file(s))'");
    tool("lpstat", "echo 'RECEIPT-7               root              1024   Sun Dec 13 09:32:00 2026'");
    tool("cancel", QString("echo \"$@\" > '%1/cancelled'").arg(dir.path()));
    const auto queued = send("RECEIPT");
    ASSERT_TRUE(queued.has_value());
    EXPECT_TRUE(queued->contains("RECEIPT-7")) << queued->toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !read("cancelled").isEmpty(); }, 2000));
    EXPECT_EQ(read("cancelled"), "RECEIPT-7\n");

    // A queue that cannot be listed tells nothing: never printed for it.
    tool("lpstat", "exit 1");
    QFile::remove(dir.filePath("cancelled"));
    const auto unlisted = send("RECEIPT");
    ASSERT_TRUE(unlisted.has_value());
    EXPECT_TRUE(unlisted->contains("RECEIPT-7")) << unlisted->toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !read("cancelled").isEmpty(); }, 2000));
    tool("lpstat", "echo 'RECEIPT-7               root              1024   Sun Dec 13 09:32:00 2026'");

    // A job that leaves the queue was printed.
    tool("lpstat", QString("test -e '%1/printed' && exit 0; touch '%1/printed'; "
                           "echo 'RECEIPT-7               root              1024   Sun Dec 13 09:32:00 2026'")
                       .arg(dir.path()));
    QFile::remove(dir.filePath("cancelled"));
    cashdrawer::setAnswerTime(4000);
    EXPECT_EQ(send("RECEIPT"), QString());
    EXPECT_TRUE(QFile::exists(dir.filePath("printed")));
    EXPECT_FALSE(QFile::exists(dir.filePath("cancelled")));
}

// A pulse the queue printed just as its time was up (too late to be
// cancelled) opened the drawer: it is never told as not opened.
TEST_F(FakeLp, APulsePrintedAsItsTimeIsUpIsNotToldAsShut)
{
    lp("echo 'request id is RECEIPT-8 (1 file(s))'");
    // Still waiting when asked, finished once the cancel comes.
    tool("lpstat", "echo 'RECEIPT-8               root              1024   Sun Dec 13 09:32:00 2026'");
    tool("cancel", "echo 'cancel: cancel-job failed: Job #8 is already completed - can'\\''t cancel.'; exit 1");
    EXPECT_EQ(send("RECEIPT"), QString());
    // Not finished either: not printed, and told so.
    tool("lpstat", "case \"$*\" in *not-completed*) echo 'RECEIPT-8               root              1024   Sun Dec 13 09:32:00 2026';; esac");
    tool("cancel", "echo 'cancel: cancel-job failed: Job #8 is already canceled - can'\\''t cancel.'; exit 1");
    const auto shut = send("RECEIPT");
    ASSERT_TRUE(shut.has_value());
    EXPECT_TRUE(shut->contains("RECEIPT-8")) << shut->toStdString();
}

// The pulse goes the way every document goes: a print system that takes no
// connection is no answer; the pulse waits for it and is handed over once
// it takes connections again, within the drawer's time.
TEST_F(FakeLp, APrintSystemThatCannotBeReachedIsWaitedForWithinTheDrawersTime)
{
    printer::setInstalledPrinters(std::nullopt);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QByteArray server = "127.0.0.1:" + QByteArray::number(closed.serverPort());
    closed.close();
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", server);
    const auto restore = qScopeGuard([&] {
        if (oldServer.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", oldServer);
    });
    printer::setRetryMs(50);
    cashdrawer::setAnswerTime(60000);
    // The first two tries find nothing listening.
    lp(QString("n=$(cat '%1/tries' 2>/dev/null); echo $((n + 1)) > '%1/tries'\n"
               "if [ \"$n\" != 2 ] && [ \"$n\" != 3 ]; then echo 'lp: Unable to connect to server'; exit 1; fi")
           .arg(dir.path()));
    std::optional<QString> answer;
    cashdrawer::sendRaw("RECEIPT", cashdrawer::pulse(), [&](const QString& failure) { answer = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    EXPECT_EQ(*answer, QString());
    EXPECT_EQ(read("tries"), "3\n");
    EXPECT_EQ(read("job"), cashdrawer::pulse());
}

TEST_F(FakeLp, ADrawerThatStaysShutIsLoggedAndToldToTheCaller)
{
    printer::setInstalledPrinters(QStringList{});
    QTemporaryDir program;
    logging::install(program.path());
    std::optional<QString> told;
    cashdrawer::open([&](const QString& reason) { told = reason; });
    (void)QTest::qWaitFor([&] { return told.has_value(); }, 5000);
    QFile log(logging::logFile());
    const QByteArray records = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    logging::uninstall();
    EXPECT_TRUE(told.has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath("job")));
    EXPECT_TRUE(records.contains("cashdrawer::open")) << records.constData();
}

TEST(CashDrawer, WithoutTheCupsClientTheJobIsNotTaken)
{
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    std::optional<QString> answer;
    cashdrawer::sendRaw("RECEIPT", cashdrawer::pulse(), [&](const QString& failure) { answer = failure; });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, 5000);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->contains("lp")) << answer->toStdString();
}

} // namespace
