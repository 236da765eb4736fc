// The slips and the receipt of a commit handed to a print queue: each is
// painted at the resolution of the queue's printer, read from the print
// system in the background (never by the CUPS client's lpoptions, and never
// waited for by the screen), and read again once the queue is changed.
#include "order/OrderScreen.h"

#include "fixtures/PrintQueue.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "startup/FrmSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

// Generous: a read that waits for the print system gives up long before.
constexpr int kReadsMs = 60000;

// The resolution a PDF's first page is painted at: its content starts by
// scaling the painter's units to points (72/dpi).
int paintedResolution(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = f.readAll();
    static const QRegularExpression scale("^([0-9.]+) 0 0 -\\1 0 [0-9.]+ cm$", QRegularExpression::MultilineOption);
    for (qsizetype at = data.indexOf("stream\n"); at >= 0; at = data.indexOf("stream\n", at + 1)) {
        const qsizetype begin = at + 7;
        const qsizetype end = data.indexOf("endstream", begin);
        if (end < 0)
            break;
        QByteArray zlib(4, '\0');
        qToBigEndian(quint32(1 << 20), zlib.data());
        const QByteArray content = qUncompress(zlib + data.mid(begin, end - begin));
        const auto m = scale.match(QString::fromLatin1(content.isEmpty() ? data.mid(begin, end - begin) : content));
        if (m.hasMatch())
            return qRound(72 / m.captured(1).toDouble());
    }
    return 0;
}

// The order screen committing with the slips and the receipt printed on a
// print queue; the CUPS client's lpoptions counts its runs.
class CommitToQueueTest : public ordertest::CommitScreenTest {
protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        ASSERT_TRUE(bin.isValid());
        writeTool("lpoptions", "echo run >> '%1/lpoptions-runs'\n"
                               "[ -x /usr/bin/lpoptions ] && exec /usr/bin/lpoptions \"$@\"\n");
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
        gSettings.printOnCommit = true;
        gSettings.slipCopies = 2;
        printer::setPdfOnly(false);
        printer::setInstalledPrinters(std::nullopt);
    }
    void TearDown() override
    {
        printer::setPdfOnly(true);
        printer::setChosenPrinter(QString());
        qputenv("PATH", oldPath);
        // No read outlives the print system of its test.
        EXPECT_TRUE(printqueues::waitForReads(kReadsMs));
        CommitScreenTest::TearDown();
    }
    void writeTool(const QString& name, const QString& body)
    {
        QFile tool(bin.filePath(name));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(("#!/bin/sh\n" + body.arg(bin.path())).toUtf8());
        tool.close();
        tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    }
    int lpoptionsRuns() const
    {
        QFile runs(bin.filePath("lpoptions-runs"));
        return runs.open(QIODevice::ReadOnly) ? int(runs.readAll().count('\n')) : 0;
    }
    // A new order committed; the milliseconds the staff button held the
    // screen (the order stored, its documents printed).
    qint64 commit()
    {
        f->StartNewOrder();
        msgbox::clearShown();
        QElapsedTimer held;
        held.start();
        ordertest::commitOneSide(f);
        const qint64 ms = held.elapsed();
        EXPECT_TRUE(f->session().isStored()) << msgbox::shownTexts().join("|").toStdString();
        EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        return ms;
    }
    // The resolutions of the documents the queue was sent since `from`.
    static QList<int> resolutions(const PrintQueue& queue, int from)
    {
        QList<int> dpi;
        for (const QString& pdf : queue.sentDocuments().mid(from))
            dpi << paintedResolution(pdf);
        return dpi;
    }

    QTemporaryDir bin;
    QByteArray oldPath;
};

// With a print system of the test's own whose queue, at 203 dpi, keeps what
// it is sent: the printer set-up chose it, and it was read.
class CommitToHeldQueueTest : public CommitToQueueTest {
protected:
    void SetUp() override
    {
        CommitToQueueTest::SetUp();
        if (const QString why = queue.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(queue.hold(), "");
        printer::setChosenPrinter(queue.name());
        ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    }

    PrintQueue queue{203, PrintQueue::kA4, "TarvoniReceipt"};
};

// Both slips and the receipt print at the queue's 203 dpi, read once, in
// the background, when the printer was chosen: no document runs lpoptions,
// and committing again reads nothing again.
TEST_F(CommitToHeldQueueTest, TheDocumentsPrintAtTheQueuesResolutionReadOnce)
{
    commit();
    commit();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    EXPECT_EQ(resolutions(queue, 0), QList<int>(6, 203)) << queue.log().toStdString();
    EXPECT_EQ(lpoptionsRuns(), 0);
    EXPECT_EQ(printqueues::readsOf(queue.name()), 1);
}

// A queue whose printer is changed is read again: found by the check that a
// document starts, or when the shop's settings are saved. Until then the
// resolution last read stands.
TEST_F(CommitToHeldQueueTest, AChangedQueueIsReadAgain)
{
    commit();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));

    // Changed behind the program's back: the next commit's check finds it.
    ASSERT_EQ(queue.changeResolution(300), "");
    commit();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    commit();
    EXPECT_EQ(resolutions(queue, 6), QList<int>(3, 300)) << queue.log().toStdString();
    EXPECT_EQ(printqueues::readsOf(queue.name()), 2);

    // Changed, and the settings saved: read again at once.
    ASSERT_EQ(queue.changeResolution(600), "");
    FrmSet* settings = FrmSet::instance();
    settings->Command1->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"管理者基本情報を保存しました。"});
    // (The saved row's own print settings now stand; this shop prints.)
    gSettings.printOnCommit = true;
    gSettings.slipCopies = 2;
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    commit();
    EXPECT_EQ(resolutions(queue, 9), QList<int>(3, 600)) << queue.log().toStdString();
    EXPECT_EQ(lpoptionsRuns(), 0);
}

// A print system that takes the connection and never answers: the commit
// does not wait for it. The documents go to the client lp (here one that
// keeps them) at the resolution last known, the default 1200 dpi.
TEST_F(CommitToQueueTest, APrintSystemThatDoesNotAnswerDoesNotHoldTheScreen)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QString("127.0.0.1:%1").arg(silent.serverPort()).toUtf8());
    writeTool("lp", "cat > \"$(mktemp '%1/job-XXXXXX')\"\n");
    printer::setChosenPrinter("Counter");

    const qint64 held = commit();
    // Asking the silent print system for the queue's options would hold
    // the screen 10 s for each of the three documents.
    EXPECT_LT(held, 8000);
    const QStringList jobs = QDir(bin.path()).entryList({"job-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(jobs.size(), 3);
    for (const QString& job : jobs)
        EXPECT_EQ(paintedResolution(bin.filePath(job)), 1200) << job.toStdString();
    EXPECT_EQ(lpoptionsRuns(), 0);

    // The reads give up once the print system is gone.
    silent.close();
    if (oldServer.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", oldServer);
}

} // namespace
