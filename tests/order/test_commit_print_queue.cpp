// The slips and the receipt of a commit handed to a print queue: each is
// painted at the resolution of the queue's printer, read from the print
// system in the background (never by the CUPS client's lpoptions, and never
// waited for by the screen), and read again once the queue is changed.
#include "order/OrderScreen.h"

#include "fixtures/Forms.h"
#include "fixtures/PrintQueue.h"
#include "order/PrintRun.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "printing/UnfinishedPrints.h"
#include "startup/FrmSet.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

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

// Waits, processing events, until done() holds or ms have passed; whether
// it held.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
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
    // screen (the order stored), once its documents were handed over (its
    // print record ended).
    qint64 commit()
    {
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        msgbox::clearShown();
        QElapsedTimer held;
        held.start();
        ordertest::commitOneSide(f);
        const qint64 ms = held.elapsed();
        EXPECT_TRUE(WaitFor([] { return QDir(unfinishedprints::Folder()).entryList(QDir::Files).isEmpty(); }, 60000));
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

// With a print system of the test's own whose queue, at 203 dpi, prints
// what it is sent at once (its spool keeps each document): an order's
// record ends once its jobs have completed.
class CommitToOwnQueueTest : public CommitToQueueTest {
protected:
    void SetUp() override
    {
        CommitToQueueTest::SetUp();
        queue.printEach(0);
        if (const QString why = queue.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    PrintQueue queue{203, PrintQueue::kA4, "TarvoniReceipt"};
};

// The printer set-up chose the queue, and it was read.
class CommitToChosenQueueTest : public CommitToOwnQueueTest {
protected:
    void SetUp() override
    {
        CommitToOwnQueueTest::SetUp();
        if (IsSkipped())
            return;
        printer::setChosenPrinter(queue.name());
        ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    }
};

// Both slips and the receipt print at the queue's 203 dpi, read once, in
// the background, when the printer was chosen: no document runs lpoptions,
// and committing again reads nothing again.
TEST_F(CommitToChosenQueueTest, TheDocumentsPrintAtTheQueuesResolutionReadOnce)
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
TEST_F(CommitToChosenQueueTest, AChangedQueueIsReadAgain)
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

// The text of a notice shown on a real box, waited for at most ms and
// closed; "" when none came.
QString RealNotice(int ms)
{
    return fixture::takeRealNotice(ms);
}

// The queue is the print system's default.
class CommitToDefaultQueueTest : public CommitToOwnQueueTest {
protected:
    void SetUp() override
    {
        CommitToOwnQueueTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(queue.makeDefault(), "");
    }
    void TearDown() override
    {
        resume();
        CommitToOwnQueueTest::TearDown();
    }
    QStringList records() const { return QDir(unfinishedprints::Folder()).entryList(QDir::Files); }
    // Stops the print system; whatever the program does, it answers again
    // after 40 s: a screen it holds ends the test, failing, instead of
    // hanging it.
    void stopForAWhile()
    {
        ASSERT_TRUE(queue.stop());
        watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(watchdogMutex);
            if (!watchdogDone.wait_for(lock, std::chrono::seconds(40), [this] { return resumed; }))
                queue.resume();
        });
    }
    // Resumes the print system (and ends the watchdog).
    bool resume()
    {
        {
            std::lock_guard<std::mutex> lock(watchdogMutex);
            resumed = true;
        }
        watchdogDone.notify_all();
        if (watchdog.joinable())
            watchdog.join();
        return queue.resume();
    }
    // 確定 of a new order, with real message boxes; the milliseconds it
    // held the screen, the order stored.
    qint64 commitWithRealBoxes()
    {
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        QElapsedTimer held;
        held.start();
        ordertest::commitOneSide(f);
        const qint64 ms = held.elapsed();
        EXPECT_TRUE(f->session().isStored());
        return ms;
    }
    // What staff are told while the documents of slip wait for the printer.
    static QString waitNotice(qint64 slip)
    {
        return QString("プリンタが応答しない為、伝票No %1 の伝票とレシートは、まだ印刷されていません。\n"
                       "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、"
                       "次の起動時にお知らせします。")
            .arg(slip);
    }

    // 確定 while the print system is stopped: the screen is not held, staff
    // are told on a real box, while nothing has printed, that the documents
    // wait (the record names the order at the next start should this copy
    // end now); resumed, each document prints once and the record ends.
    void commitWhileStoppedThenResume()
    {
        stopForAWhile();
        note("the print system stopped");
        msgbox::scriptStop();
        const auto script = qScopeGuard([] { msgbox::scriptStart(); });
        const qint64 held = commitWithRealBoxes();
        note(QString("確定 held the screen %1 ms; slip %2 stored").arg(held).arg(lastSlip()));
        EXPECT_LT(held, 10000) << story();
        const QString notice = RealNotice(30000);
        note(notice.isEmpty() ? QString("no notice within 30 s") : "notice: " + notice);
        EXPECT_EQ(notice, waitNotice(lastSlip())) << story();
        EXPECT_EQ(queue.sentDocuments().size(), 0) << story();
        EXPECT_EQ(records().size(), 1) << story();

        ASSERT_TRUE(resume()) << story();
        note("the print system resumed");
        EXPECT_TRUE(WaitFor([&] { return queue.sentDocuments().size() == 3 && records().isEmpty(); }, 60000))
            << story();
        note("waited for the documents");
        EXPECT_EQ(RealNotice(0), "") << story();
        EXPECT_EQ(queue.sentDocuments().size(), 3) << story();
        EXPECT_EQ(resolutions(queue, 0), QList<int>(3, 203)) << story();
    }

    // Notes what the test did, and when, for story().
    void note(const QString& what) { seen.append({began.msecsTo(QDateTime::currentDateTime()), what}); }
    // What the test saw, for a failure's message: what it did and the
    // documents the queue took (each painted at a resolution), in the order
    // they came (in milliseconds since the test began), the records left,
    // the requests the print system answered and its log.
    std::string story() const
    {
        QList<std::pair<qint64, QString>> events = seen;
        for (const QString& document : queue.sentDocuments())
            events.append({began.msecsTo(QFileInfo(document).lastModified()),
                           QString("the queue took %1, painted at %2 dpi")
                               .arg(QFileInfo(document).fileName())
                               .arg(paintedResolution(document))});
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList lines;
        for (const auto& [ms, what] : events)
            lines << QString("%1 ms: %2").arg(ms).arg(what);
        lines << "records left: " + records().join(", ");
        lines << "requests answered: " + queue.requests().join(", ");
        lines << "log: " + queue.log();
        return "\n" + lines.join('\n').toStdString();
    }

    const QDateTime began = QDateTime::currentDateTime();
    QList<std::pair<qint64, QString>> seen;

    // 確定 of two orders while the print system is stopped, the order
    // screen closed (終了) after each and opened again: resumed, each
    // document of both prints once, the records end, and the next start
    // names none of them.
    void closeScreensWhileStoppedThenResume()
    {
        stopForAWhile();
        for (int order = 0; order < 2; ++order) {
            f = FrmMain::instance();
            f->show();
            ordertest::clearAll(f);
            ordertest::commitOneSide(f);
            ASSERT_TRUE(f->session().isStored());
            ordertest::control<QPushButton>(f->orderPad(), "Command8")->click();
            ordertest::control<QPushButton>(f, "Command18")->click();
            forms::flushUnloaded();
            ASSERT_FALSE(FrmMain::loaded());
        }
        f = nullptr;
        EXPECT_EQ(records().size(), 2);

        ASSERT_TRUE(resume());
        EXPECT_TRUE(WaitFor([&] { return queue.sentDocuments().size() == 6 && records().isEmpty(); }, 60000))
            << queue.log().toStdString();
        // Nothing more comes of them.
        EXPECT_TRUE(WaitFor([] { return !order::PrintRun::shared().waiting(); }, 60000));
        EXPECT_EQ(queue.sentDocuments().size(), 6);
        msgbox::clearShown();
        fixture::startAgain();
        EXPECT_EQ(msgbox::shownTexts(), QStringList());
    }

    std::thread watchdog;
    std::mutex watchdogMutex;
    std::condition_variable watchdogDone;
    bool resumed = false;
    // The slip number of the order stored last.
    qint64 lastSlip() const
    {
        return q("USE.dat", "SELECT DID FROM USE WHERE USEID = (SELECT MAX(USEID) FROM USE)").toLongLong();
    }
};

// The print system stops answering before the program has learnt which
// queue is its default: 確定 stores the order without waiting for it, staff
// are told within a few seconds that the documents wait for the printer,
// and they print once it answers again.
TEST_F(CommitToDefaultQueueTest, APrintSystemThatDoesNotAnswerNeverHoldsTheScreenAndTheDocumentsWait)
{
    commitWhileStoppedThenResume();
}

// The print system stops answering once the program knows its default
// queue: 確定 hands the documents over without waiting for it, staff are
// told within a few seconds that they wait for the printer, and once it
// answers each prints once and nothing is left to name.
TEST_F(CommitToDefaultQueueTest, AHandOverThatDoesNotAnswerNeverHoldsTheScreenAndTheDocumentsWait)
{
    printer::readQueues();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    ASSERT_TRUE(printer::defaultKnown());
    commitWhileStoppedThenResume();
}

// The box that tells staff the documents wait for the printer goes once
// they have printed: whether the run waited for the print system to name
// its default queue or was handing a document over.
TEST_F(CommitToDefaultQueueTest, TheWaitNoticeGoesOnceTheDocumentsPrint)
{
    for (const bool defaultKnown : {false, true}) {
        if (defaultKnown) {
            printer::readQueues();
            ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
            ASSERT_TRUE(printer::defaultKnown());
        }
        resumed = false;
        stopForAWhile();
        msgbox::scriptStop();
        const auto script = qScopeGuard([] { msgbox::scriptStart(); });
        commitWithRealBoxes();
        const QString notice = waitNotice(lastSlip());
        EXPECT_TRUE(WaitFor([&] { return fixture::showsRealNotice(notice); }, 30000)) << defaultKnown << story();
        ASSERT_TRUE(resume());
        EXPECT_TRUE(WaitFor([&] { return records().isEmpty() && !fixture::showsRealNotice(notice); }, 60000)) << defaultKnown << story();
        EXPECT_EQ(msgbox::pendingNotices(), 0) << defaultKnown;
    }
    EXPECT_EQ(queue.sentDocuments().size(), 6);
}

// The documents of orders stored while the print system has not named its
// default queue wait for it, though the order screen was closed meanwhile.
TEST_F(CommitToDefaultQueueTest, DocumentsWaitingForThePrintSystemOutliveTheOrderScreen)
{
    closeScreensWhileStoppedThenResume();
}

// Documents being handed to a print system that does not answer outlive
// the order screen too.
TEST_F(CommitToDefaultQueueTest, DocumentsBeingHandedOverOutliveTheOrderScreen)
{
    printer::readQueues();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    ASSERT_TRUE(printer::defaultKnown());
    closeScreensWhileStoppedThenResume();
}

// The default queue removed while the program runs: the documents go to PDF
// files in print/, and staff are told so, with the printer and the folder,
// each document as often as it was made (two store copies, then the
// receipt).
TEST_F(CommitToDefaultQueueTest, ARemovedDefaultQueueIsToldWithWhereTheDocumentsWent)
{
    printer::readQueues();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    commit();
    ASSERT_EQ(queue.sentDocuments().size(), 3);

    ASSERT_EQ(queue.remove(), "");
    // (Each print asks in the background whether the default changed.)
    printer::defaultKnown();
    ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
    QDir(printer::pdfFolder()).removeRecursively();
    msgbox::scriptStop();
    const auto script = qScopeGuard([] { msgbox::scriptStart(); });
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
    ordertest::commitOneSide(f);
    ASSERT_TRUE(f->session().isStored());
    const qint64 slip = lastSlip();
    EXPECT_EQ(RealNotice(10000),
              QString("プリンタ TarvoniReceipt が見つからない為、伝票No %1 の伝票（2枚）とレシートは印刷されず、"
                      "PDFファイルとしてフォルダ %2 に保存されました。\nプリンタを確かめて、これらのファイルを印刷して下さい。")
                  .arg(slip)
                  .arg(QDir::toNativeSeparators(printer::pdfFolder())));
    EXPECT_EQ(QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).size(), 3);
}

} // namespace
