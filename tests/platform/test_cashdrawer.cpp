#include "platform/cashdrawer.h"
#include "platform/log.h"
#include "platform/printer.h"
#include "platform/printjobs.h"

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

// Stand-ins for the print system: lp on PATH keeps its arguments and the
// job it was given, and then does what a test tells it (by default: takes
// the job); the print system's answers of what became of a job, and to its
// cancel, are the test's (by default: printed; cancelled). The printer
// RECEIPT is installed (the print system is there, whatever lp answers)
// unless a test says otherwise.
class FakeLp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        lp("");
        jobs(printjobs::JobState::Printed, printjobs::JobState::Dropped);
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
        printjobs::setFakeJobs(std::nullopt);
    }
    // What the print system answers when asked of a job, and to its cancel
    // (noted in cancelled).
    void jobs(std::optional<printjobs::JobState> state, std::optional<printjobs::JobState> cancel)
    {
        jobs([state](const QString&) { return state; }, cancel);
    }
    void jobs(std::function<std::optional<printjobs::JobState>(const QString&)> state,
              std::optional<printjobs::JobState> cancel)
    {
        printjobs::setFakeJobs(printjobs::FakeJobs{std::move(state), [this, cancel](const QString& job) {
                                                       cancelled << job;
                                                       return cancel;
                                                   }});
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

    // Opens the drawer on the default printer and waits for what staff are
    // told: "" when nothing is told well past the drawer's time (it opened).
    QString open()
    {
        std::optional<QString> told;
        cashdrawer::open([&](const QString& reason) { told = reason; });
        if (!QTest::qWaitFor([&] { return told.has_value(); }, 3000))
            return QString();
        return *told;
    }

    QTemporaryDir dir;
    QByteArray oldPath;
    QStringList cancelled; // the jobs a cancel was asked for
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
    jobs(printjobs::JobState::Waiting, printjobs::JobState::Dropped);
    const auto queued = send("RECEIPT");
    ASSERT_TRUE(queued.has_value());
    EXPECT_TRUE(queued->contains("RECEIPT-7")) << queued->toStdString();
    EXPECT_EQ(cancelled, QStringList{"RECEIPT-7"});

    // A queue that cannot be asked tells nothing: never printed for it.
    jobs(std::nullopt, printjobs::JobState::Dropped);
    cancelled.clear();
    const auto unasked = send("RECEIPT");
    ASSERT_TRUE(unasked.has_value());
    EXPECT_TRUE(unasked->contains("RECEIPT-7")) << unasked->toStdString();
    EXPECT_EQ(cancelled, QStringList{"RECEIPT-7"});

    // A job that has printed by the next question was printed.
    int asked = 0;
    jobs([&](const QString&) { return ++asked < 2 ? printjobs::JobState::Waiting : printjobs::JobState::Printed; },
         printjobs::JobState::Dropped);
    cancelled.clear();
    cashdrawer::setAnswerTime(4000);
    EXPECT_EQ(send("RECEIPT"), QString());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(cancelled, QStringList());
}

// What staff are told of a pulse the queue took, by what became of it when
// asked and when its time was up.
TEST_F(FakeLp, APulseTheQueueTookIsToldByWhatBecameOfIt)
{
    using printjobs::JobState;
    lp("echo 'request id is RECEIPT-8 (1 file(s))'");
    const QString notInTime =
        "レシートプリンターが1秒以内にドロアーを開く信号を印刷しなかった為、ドロアーを開く事が出来ませんでした。";
    struct Case {
        const char* name;
        std::optional<JobState> state, cancel;
        QString told;
    };
    const Case cases[] = {
        {"printed", JobState::Printed, JobState::Dropped, ""},
        // Printed just as its time was up, too late to be cancelled.
        {"printed as the cancel came", JobState::Waiting, JobState::Printed, ""},
        {"cancelled at its time", JobState::Waiting, JobState::Dropped, notInTime},
        {"not cancelled, not printed", JobState::Waiting, JobState::Waiting, notInTime},
        {"no answer to the cancel", JobState::Waiting, std::nullopt,
         "レシートプリンターが応答しない為、ドロアーを開く事が出来ませんでした。"
         "プリンタが応答した時に、ドロアーが開く事があります。"},
        {"dropped by the print system", JobState::Dropped, JobState::Dropped,
         "レシートプリンターが受け付けなかった為、ドロアーを開く事が出来ませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jobs(c.state, c.cancel);
        EXPECT_EQ(open(), c.told);
    }
}

// A cancel the print system does not answer is told at once, and asked
// again until it is answered, so that the pulse does not print long after
// staff were told the drawer did not open; once answered, it is not asked
// again.
TEST_F(FakeLp, ACancelWithoutAnAnswerIsAskedAgainUntilItIsAnswered)
{
    using printjobs::JobState;
    lp("echo 'request id is RECEIPT-9 (1 file(s))'");
    int asked = 0;
    printjobs::setFakeJobs(printjobs::FakeJobs{[](const QString&) { return JobState::Waiting; },
                                               [&](const QString& job) -> std::optional<JobState> {
                                                   cancelled << job;
                                                   return ++asked < 3 ? std::nullopt
                                                                      : std::optional(JobState::Dropped);
                                               }});
    EXPECT_EQ(open(), "レシートプリンターが応答しない為、ドロアーを開く事が出来ませんでした。"
                      "プリンタが応答した時に、ドロアーが開く事があります。");
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked >= 3; }, 20000)) << asked;
    QTest::qWait(2500);
    EXPECT_EQ(cancelled, QStringList(3, "RECEIPT-9"));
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
