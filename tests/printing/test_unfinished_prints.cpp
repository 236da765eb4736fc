// Orders whose slips did not finish printing: a copy that ends between
// storing an order and the end of its print run leaves a record; the next
// start names the slip numbers and the documents that did not print, and
// prints those again from it, never what did print. Records that stand for
// no stored order are dropped without a word; a stored order of another day
// is named with its day. A record that cannot be written is told at once,
// and one that cannot be read is named at the next start. The record is
// written once a step, never while the data files are held. What became of
// a document being handed to a printer is asked of the print system by its
// job's name; one whose fate it cannot tell is asked for apart.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "fixtures/PrintQueue.h"
#include "order/FrmMain.h"
#include "order/OrderStore.h"
#include "order/PrintRun.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printjobs.h"
#include "platform/scratchbook.h"
#include "printing/UnfinishedPrints.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"
#include "order/OrderScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>
#include <optional>
#include <pthread.h>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 11);

const QString kNotice = "前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票とレシートが印刷されていません。\n"
                        "伝票No：%1\n今、印刷しますか？";

// What the commit tells when no record of its print run can be written for
// a full disk.
QString fullDiskAtTheCommit()
{
    return "注文は登録されましたが、印刷の記録をフォルダ " + unfinishedprints::Folder()
           + " に書き込めません（ディスクの空き容量が足りません）。\n"
             "印刷が終わる前にプログラムが終了しても、次の起動時にこの注文を印刷し直すことは出来ません。";
}

// What the run tells at once when its record cannot be written any more for
// a full disk: the documents of the slip that the record does not hold as
// printed.
QString fullDiskInTheRun(qint64 slip, const QString& documents)
{
    return "印刷の途中で、印刷の記録をフォルダ " + unfinishedprints::Folder()
           + " に書き込めなくなりました（ディスクの空き容量が足りません）。\n伝票No " + QString::number(slip) + " の"
           + documents
           + "は、この後印刷されても記録されません。印刷が終わる前にプログラムが終了した場合は、"
             "次の起動時に印刷されていないとお知らせします。\n"
             "印刷が終わったら、これらが印刷されたか確かめて下さい。";
}

// The disk of the print records is full from the from-th write of a record
// on (counted from 1): the system refuses the first byte of each such write,
// as it refuses a write past the file size limit of the process (EFBIG), and
// the limit goes once it has refused it, so that every other file of the
// program is written as before.
// The limit is the process's: a copy of the scratch workbook written on its
// own thread meanwhile would take the refusal meant for the record, so the
// copies asked for are written first, and a refusal met on any other thread
// than the record's is counted, to be told.
rlimit gFileSizeLimit{RLIM_INFINITY, RLIM_INFINITY};
pthread_t gRecordsThread;
volatile sig_atomic_t gRefusedElsewhere = 0;

void RoomForOtherFiles(int)
{
    if (!pthread_equal(pthread_self(), gRecordsThread))
        gRefusedElsewhere = gRefusedElsewhere + 1;
    ::setrlimit(RLIMIT_FSIZE, &gFileSizeLimit);
}

// The PDF names the commit's record reserved are gone once it is written
// (as when print/ is emptied meanwhile): each document takes a name as it
// prints, and the record is written as each is handed over, as it is for a
// printer's.
void FillTheRecordsDiskFrom(int from)
{
    ::getrlimit(RLIMIT_FSIZE, &gFileSizeLimit);
    gRecordsThread = pthread_self();
    gRefusedElsewhere = 0;
    struct sigaction refused {};
    refused.sa_handler = RoomForOtherFiles;
    sigemptyset(&refused.sa_mask);
    ::sigaction(SIGXFSZ, &refused, nullptr);
    int writes = 0;
    unfinishedprints::SetStepHook([writes, from](const QString& step) mutable {
        if (step == "before write" && ++writes >= from) {
            scratchbook::wait();
            const rlimit full{0, gFileSizeLimit.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &full);
        } else if (step == "after write") {
            ::setrlimit(RLIMIT_FSIZE, &gFileSizeLimit);
            const QDir prints(printer::pdfFolder());
            if (writes == 1)
                for (const QString& reserved : prints.entryList({"*.part"}, QDir::Files))
                    QFile::remove(prints.filePath(reserved));
        }
    });
}

void RoomOnTheRecordsDisk()
{
    unfinishedprints::SetStepHook({});
    ::setrlimit(RLIMIT_FSIZE, &gFileSizeLimit);
    std::signal(SIGXFSZ, SIG_DFL);
}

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
        RoomOnTheRecordsDisk();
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
    // An order of one 餃子 for name.
    static order::OrderRecord gyoza(const QString& name)
    {
        order::OrderRecord r;
        r.name = name;
        r.staff = "高橋";
        order::OrderLine line;
        line.name = "餃子";
        line.unitPrice = 350;
        r.lines.add(line);
        r.total = 350;
        return r;
    }
    // The same, stored on day, as a commit stores it.
    order::StoredOrder storeGyoza(const QString& name, const QDate& day = kToday)
    {
        return order::StoreOrder(file("SYSTEM.dat"), file("USE.dat"), gyoza(name), day, QTime(12, 0));
    }
    // The same, with its print record.
    unfinishedprints::Print storeWithRecord(const QString& name, const QDate& day = kToday)
    {
        const order::StoredOrder s = storeGyoza(name, day);
        unfinishedprints::Print p{s.useId, s.slipNumber, day, 350, "12:00:00", {}, {}, s.key, {}};
        p.order.lines = {{"餃子", "1", "350"}};
        p.order.total = "350";
        p.order.slipNumber = QString::number(s.slipNumber);
        p.order.customerName = name;
        unfinishedprints::Write(p);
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

// The child: commits one order and ends itself, as a kill would, at the
// step of its print record or the start of a document's job that the file
// kill-at numbers (from 1); the step's name goes to killed-at. Ends normally
// when the run has fewer steps.
TARVONI_CHILD(CommitAndDieAtARecordStep)
{
    const QString folder = fixture::adoptParentInstallation();
    QFile at(folder + "/kill-at");
    if (!at.open(QIODevice::ReadOnly))
        return 2;
    const int killAt = at.readAll().trimmed().toInt();
    int steps = 0;
    const auto step = [&](const QString& name) {
        if (++steps != killAt)
            return;
        QFile named(folder + "/killed-at");
        if (named.open(QIODevice::WriteOnly))
            named.write(name.toUtf8());
        named.close();
        fixture::writerStarts();
        QThread::sleep(60);
    };
    unfinishedprints::SetStepHook(step);
    // Each document's job starts after the one before has come out whole.
    printer::setJobHook([&](const QString& title) { step("job " + title); });
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    ordertest::commitOneSide(f);
    return f->session().isStored() ? 0 : 3;
}

// The notice for one order of kToday whose documents left are those not in
// printedTitles (two store slips and the receipt).
QString noticeFor(const QStringList& printedTitles, qint64 slip)
{
    const int slipsLeft = 2 - int(printedTitles.count("伝票"));
    QStringList named;
    if (slipsLeft == 2)
        named << "伝票";
    else if (slipsLeft == 1)
        named << "伝票（2枚のうち1枚）";
    if (!printedTitles.contains("レシート"))
        named << "レシート";
    if (named.isEmpty())
        return QString();
    return "前回、印刷が終わる前にプログラムが終了した為、次の注文の" + named.join("と") + "が印刷されていません。\n伝票No："
           + QString::number(slip) + "\n今、印刷しますか？";
}

// Killed at every step of a commit's print record, the next start names
// exactly the documents that did not print, and はい prints those alone:
// every document of the order comes out once.
TEST_F(UnfinishedPrintsTest, KilledAtAnyStepOfTheRunTheNextStartNamesAndPrintsOnlyWhatDidNotPrint)
{
    QStringList steps;
    for (int killAt = 1;; ++killAt) {
        exec("USE.dat", "DELETE FROM USE");
        QDir(printer::pdfFolder()).removeRecursively();
        QDir(unfinishedprints::Folder()).removeRecursively();
        QFile::remove(folder() + "/killed-at");
        {
            QFile at(folder() + "/kill-at");
            ASSERT_TRUE(at.open(QIODevice::WriteOnly));
            at.write(QByteArray::number(killAt));
        }
        bool killed = false;
        try {
            killed = fixture::killChildDuringWriter("CommitAndDieAtARecordStep", folder(), 0);
        } catch (const std::runtime_error&) {
            // The run has no step killAt: it ended whole.
            break;
        }
        ASSERT_TRUE(killed) << killAt;
        QFile named(folder() + "/killed-at");
        ASSERT_TRUE(named.open(QIODevice::ReadOnly));
        const QString step = QString::fromUtf8(named.readAll());
        steps << step;
        const QVariant slip = q("USE.dat", "SELECT DID FROM USE WHERE USEDAY = '2026/12/11'");
        const QStringList before = printedTitles();

        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::Yes);
        fixture::startAgain();
        const QString expected = slip.isNull() ? QString() : noticeFor(before, slip.toLongLong());
        EXPECT_EQ(msgbox::shownTexts(), expected.isEmpty() ? QStringList() : QStringList{expected})
            << "killed " << step.toStdString() << " (step " << killAt << ") with " << before.join(",").toStdString();
        QStringList all = printedTitles();
        all.sort();
        EXPECT_EQ(all, slip.isNull() ? QStringList() : (QStringList{"レシート", "伝票", "伝票"}))
            << "killed " << step.toStdString() << " (step " << killAt << ")";
        EXPECT_EQ(records(), QStringList()) << killAt;
        // Nothing a job cut short left stays in the print folder.
        EXPECT_EQ(QDir(printer::pdfFolder()).entryList({"*.part"}, QDir::Files), QStringList()) << killAt;
    }
    // The record is written before the order is stored, naming the PDF each
    // document becomes (each tells itself whether it was made), the three
    // documents print, and the record is removed at the end: the loop met
    // every step.
    EXPECT_EQ(steps, (QStringList{"before write", "after write", "job 伝票", "job 伝票", "job レシート", "before end",
                                  "after end"}));
}

// Killed as its first slip came out and started again the next day: the
// order, still stored under its day, is named with it and its documents
// left print with it.
TEST_F(UnfinishedPrintsTest, AnOrderLeftUnprintedAcrossMidnightIsNamedWithItsDayAndPrinted)
{
    // The steps: the commit's write (2), the first slip's job, then the
    // second's, as it starts.
    QFile at(folder() + "/kill-at");
    ASSERT_TRUE(at.open(QIODevice::WriteOnly));
    at.write("4");
    at.close();
    ASSERT_TRUE(fixture::killChildDuringWriter("CommitAndDieAtARecordStep", folder(), 0));
    const QStringList before = printed();
    ASSERT_EQ(printedTitles(), QStringList{"伝票"});

    clock_::set(QDateTime(kToday.addDays(1), QTime(9, 0)));
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票（2枚のうち1枚）とレシートが印刷されていません。\n"
                          "伝票No：1（2026/12/11）\n今、印刷しますか？"});
    ASSERT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
    for (const QString& name : printed())
        if (!before.contains(name))
            EXPECT_TRUE(printedText(name).contains("2026年12月11日")) << printedText(name).toStdString();
    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
}

// A record carries the data folder its order was stored in and the
// receipt texts of that shop: killed as its first slip came out, on a
// counter that then works in another shop's folder (ネットワーク設定 saved
// it), the next start still names the order and prints what did not print,
// checked in the first shop's order log (whose rows the other shop's keys
// would never find), its receipt headed by the first shop, not the other.
TEST_F(UnfinishedPrintsTest, AnOrderLeftUnprintedIsNamedAndPrintedAfterTheCounterMovedToAnotherShop)
{
    QFile at(folder() + "/kill-at");
    ASSERT_TRUE(at.open(QIODevice::WriteOnly));
    at.write("4");
    at.close();
    ASSERT_TRUE(fixture::killChildDuringWriter("CommitAndDieAtARecordStep", folder(), 0));
    ASSERT_EQ(printedTitles(), QStringList{"伝票"});
    const QStringList before = printed();

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    fixture::createInstallation(other.path(), true);
    fixture::execSql(other.path() + "/SYSTEM.dat", "UPDATE KSET SET KR3 = '別の店　駅前店' WHERE KID = 1");
    exec("SETPORT.dat", "UPDATE PATH SET PATH = '" + other.path() + "/' WHERE ID = 1");
    fixture::startAgain();
    EXPECT_EQ(Module1::gDataFolder, other.path() + "/");
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票（2枚のうち1枚）とレシートが印刷されていません。\n"
                          "伝票No：1\n今、印刷しますか？"});
    EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
    for (const QString& name : printed())
        if (!before.contains(name) && name.endsWith("レシート.pdf")) {
            EXPECT_TRUE(printedText(name).contains("麺処あおば")) << printedText(name).toStdString();
            EXPECT_FALSE(printedText(name).contains("別の店")) << printedText(name).toStdString();
        }
    EXPECT_EQ(records(), QStringList());
}

TEST_F(UnfinishedPrintsTest, AWholePrintLeavesNoRecordAndARecordThatCannotBeWrittenIsToldAndTheOrderStoredAndPrinted)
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
    // Told at the commit, once the order is stored.
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"注文は登録されましたが、印刷の記録をフォルダ " + unfinishedprints::Folder()
                          + " に書き込めません（同じ名前のファイルがあります）。\n"
                            "印刷が終わる前にプログラムが終了しても、次の起動時にこの注文を印刷し直すことは出来ません。"});
}

// What the run tells at once when the disk of its records fills up, by the
// write of a record that first finds it full: at the commit (whose record
// is tried once more as the run starts), that the run is not recorded;
// later, the documents the record does not hold as printed. The order is
// stored and printed whole, and no record is left: the one that could not
// be kept true goes.
TEST_F(UnfinishedPrintsTest, ADiskThatFillsUpIsToldAtOnceNamingWhatTheRecordCannotFollow)
{
    // The writes of a run: the commit's, then each of the two slips and the
    // receipt handed over.
    const QStringList notRecordedAsPrinted{"", "伝票とレシート", "伝票（2枚のうち1枚）とレシート", "レシート"};
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    for (int from = 1; from <= notRecordedAsPrinted.size(); ++from) {
        QDir(printer::pdfFolder()).removeRecursively();
        msgbox::clearShown();
        FillTheRecordsDiskFrom(from);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        ordertest::commitOneSide(f);
        RoomOnTheRecordsDisk();
        ASSERT_TRUE(f->session().isStored()) << from;
        const qint64 slip = q("USE.dat", "SELECT MAX(DID) FROM USE WHERE USEDAY = '2026/12/11'").toLongLong();
        const QString documents = notRecordedAsPrinted[from - 1];
        EXPECT_EQ(msgbox::shownTexts(),
                  QStringList{documents.isEmpty() ? fullDiskAtTheCommit() : fullDiskInTheRun(slip, documents)})
            << "full from write " << from << "; told:\n" << msgbox::shownTexts().join("\n----\n").toStdString();
        EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"})) << from;
        EXPECT_EQ(records(), QStringList()) << from;
        EXPECT_EQ(gRefusedElsewhere, 0) << "a write of another thread was refused, full from write " << from;
    }
}

// Whether another counter could store an order now: neither data file is
// held for writing.
bool DataFilesFree(const QString& folder)
{
    for (const char* name : {"SYSTEM.dat", "USE.dat"}) {
        db::Database other(folder + "/" + name, db::Mode::Shared);
        sqlite3_busy_timeout(other.handle(), 0);
        try {
            other.exec("BEGIN IMMEDIATE");
            other.exec("ROLLBACK");
        } catch (const db::Error&) {
            return false;
        }
    }
    return true;
}

// A commit of two slips and a receipt as PDF files writes its record once,
// before the order is stored, synced with its folder, and never while the
// store holds the data files: another counter could store an order at every
// sync.
TEST_F(UnfinishedPrintsTest, ACommitSyncsItsRecordOnceAStepAndNeverWhileTheDataFilesAreHeld)
{
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    int syncs = 0;
    int whileHeld = 0;
    unfinishedprints::SetSyncHook([&] {
        ++syncs;
        if (!DataFilesFree(folder()))
            ++whileHeld;
    });
    ordertest::commitOneSide(f);
    unfinishedprints::SetSyncHook({});
    ASSERT_TRUE(f->session().isStored());
    EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
    // Printing to PDF files, each document's file is named in the record
    // written before the store's transaction: nothing more is written as
    // the documents print.
    EXPECT_EQ(syncs, 2 * 1);
    EXPECT_EQ(whileHeld, 0);
    EXPECT_EQ(records(), QStringList());
}

// Another counter that stores an order while the record of a commit is being
// written takes the key and slip number it was written for: the record is
// written again for the order stored, and the first one goes, never naming
// the other counter's order.
TEST_F(UnfinishedPrintsTest, AnOrderAnotherCounterStoresAsTheRecordIsWrittenIsNeverNamedByIt)
{
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    bool otherStored = false;
    unfinishedprints::SetSyncHook([&] {
        if (!std::exchange(otherStored, true))
            storeGyoza("他の端末");
    });
    QStringList recordsInTheRun;
    QVector<qint64> slipsNamed;
    printer::setJobHook([&](const QString&) {
        if (!recordsInTheRun.isEmpty())
            return;
        recordsInTheRun = records();
        for (const unfinishedprints::Print& p : unfinishedprints::Unfinished(file("USE.dat")).prints)
            slipsNamed << p.slipNumber;
    });
    ordertest::commitOneSide(f);
    unfinishedprints::SetSyncHook({});
    ASSERT_TRUE(f->session().isStored());
    const QVariant useId = q("USE.dat", "SELECT USEID FROM USE WHERE USEDAY = '2026/12/11' AND DID = 2");
    ASSERT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEDAY = '2026/12/11' AND DID = 1").toString(), "他の端末");
    ASSERT_EQ(recordsInTheRun.size(), 1);
    EXPECT_TRUE(QRegularExpression("^20261211-" + useId.toString() + "-[0-9a-f]{8}\\.json$")
                    .match(recordsInTheRun[0])
                    .hasMatch())
        << recordsInTheRun[0].toStdString();
    EXPECT_EQ(slipsNamed, QVector<qint64>{2});
    EXPECT_EQ(records(), QStringList());
    for (const QString& name : printed())
        EXPECT_TRUE(printedText(name).contains(QRegularExpression("伝票No：\\s*2\\b"))) << name.toStdString();
}

// An order whose record was written and that then fails to be stored
// leaves no record behind: it stands for no order, and the key and slip
// number it names go to the next order stored, on any counter.
TEST_F(UnfinishedPrintsTest, ACommitThatFailsAfterItsRecordWasWrittenLeavesNone)
{
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    unfinishedprints::SetSyncHook([] {
        db::setWriteHook([](const QString&) { throw db::Error("disk I/O error"); });
    });
    ordertest::commitOneSide(f);
    unfinishedprints::SetSyncHook({});
    db::setWriteHook({});
    EXPECT_FALSE(f->session().isStored());
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEDAY = '2026/12/11'").toLongLong(), 0);
    EXPECT_EQ(records(), QStringList());
    EXPECT_EQ(printed(), QStringList());
}

// The child: commits one order, the disk of the records full from the write
// that the file full-from numbers, and stalls in the print job that stall-at
// numbers until the parent kills it; what staff were told by then goes to
// told.
TARVONI_CHILD(CommitOnAFullDiskAndStallInThePrint)
{
    const QString folder = fixture::adoptParentInstallation();
    const auto number = [&](const QString& name) {
        QFile in(folder + "/" + name);
        return in.open(QIODevice::ReadOnly) ? in.readAll().trimmed().toInt() : 0;
    };
    const int stallAt = number("stall-at");
    FillTheRecordsDiskFrom(number("full-from"));
    msgbox::scriptHoldNotices(true);
    int jobs = 0;
    printer::setJobHook([&](const QString&) {
        if (++jobs != stallAt)
            return;
        // What staff were told, and whether they have seen it: a notice
        // posted but not yet shown stays open.
        QFile told(folder + "/told");
        if (told.open(QIODevice::WriteOnly))
            told.write((msgbox::shownTexts().join("\n----\n") + QString("\n(open: %1)").arg(msgbox::pendingNotices()))
                           .toUtf8());
        told.close();
        fixture::writerStarts();
        QThread::sleep(60);
    });
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    ordertest::commitOneSide(f);
    return 3; // the parent kills the copy before this
}

// Killed in a run whose record could not be written for a full disk, the
// copy has told staff, before it handed over the next document, what is not
// followed up, and keeps the record as last written: the next start names
// the documents it does not hold as printed, and prints them when asked.
TEST_F(UnfinishedPrintsTest, KilledInARunOnAFullDiskTheNextStartNamesWhatWasNotFollowed)
{
    struct Case {
        int fullFrom;
        int stallAt;
        QString documents; // named at once; "" for the commit's notice
        int named;         // documents named again at the next start
    };
    const Case cases[] = {
        {1, 1, "", 0},                              // the commit's write, and its second try
        {2, 2, "伝票とレシート", 3},                 // the first slip's
        {3, 3, "伝票（2枚のうち1枚）とレシート", 2}, // as the second slip is handed over
    };
    for (const Case& c : cases) {
        exec("USE.dat", "DELETE FROM USE");
        QDir(printer::pdfFolder()).removeRecursively();
        QDir(unfinishedprints::Folder()).removeRecursively();
        QFile::remove(folder() + "/told");
        for (const auto& [name, value] : {std::pair{"full-from", c.fullFrom}, std::pair{"stall-at", c.stallAt}}) {
            QFile f(folder() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(value));
        }
        ASSERT_TRUE(fixture::killChildDuringWriter("CommitOnAFullDiskAndStallInThePrint", folder(), 0)) << c.fullFrom;
        const qint64 slip = q("USE.dat", "SELECT DID FROM USE WHERE USEDAY = '2026/12/11'").toLongLong();
        QFile told(folder() + "/told");
        ASSERT_TRUE(told.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(told.readAll()),
                  (c.documents.isEmpty() ? fullDiskAtTheCommit() : fullDiskInTheRun(slip, c.documents)) + "\n(open: 0)")
            << "full from write " << c.fullFrom;
        EXPECT_EQ(records().size(), c.named > 0 ? 1 : 0) << c.fullFrom;
        const QStringList before = printed();
        ASSERT_EQ(before.size(), c.stallAt - 1);

        msgbox::clearShown();
        fixture::startAgain();
        EXPECT_EQ(msgbox::shownTexts(),
                  c.named > 0 ? QStringList{"前回、印刷が終わる前にプログラムが終了した為、次の注文の" + c.documents
                                            + "が印刷されていません。\n伝票No：" + QString::number(slip)
                                            + "\n今、印刷しますか？"}
                              : QStringList())
            << c.fullFrom << ": " << msgbox::shownTexts().join("\n----\n").toStdString();
        EXPECT_EQ(printed().size(), before.size() + c.named) << c.fullFrom;
        EXPECT_EQ(records(), QStringList()) << c.fullFrom;
    }
}

// A record that cannot be read (left by a write that was not checked, or
// damaged on the disk) is named at the next start by its order's slip number, which
// its file's name tells, or by its file when the name tells no order; one of
// an order not stored stands for nothing, as a readable one does. Told
// once.
TEST_F(UnfinishedPrintsTest, ARecordThatCannotBeReadIsNamedAtTheNextStartByItsSlipOrItsFile)
{
    const unfinishedprints::Print today = storeWithRecord("一");
    const unfinishedprints::Print yesterday = storeWithRecord("昨日", kToday.addDays(-1));
    const QDir folder(unfinishedprints::Folder());
    for (const unfinishedprints::Print& p : {today, yesterday}) {
        QFile f(folder.filePath(p.day.toString("yyyyMMdd") + "-" + QString::number(p.useId) + ".json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << f.fileName().toStdString();
        if (p.day != kToday)
            f.write("{\"useId\":\"");
    }
    for (const QString& name : {QString("20261211-900.json"), QString("record.json")}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{");
    }
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"前回、印刷が終わる前にプログラムが終了しましたが、印刷の記録が読めない為、次の注文の伝票とレシートが"
                          "印刷されたか分かりません。\n伝票No：1（2026/12/10）、1\n"
                          "次の記録の注文の伝票とレシートも、印刷されたか分かりません。\n"
                          + folder.filePath("record.json") + "\n印刷されたか確かめて下さい。"});
    EXPECT_EQ(printed(), QStringList());
    EXPECT_EQ(records(), QStringList());
    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
}

// Run by the test below as a user who may not write the records' folder
// (root runs it as nobody): commits one order and prints the messages shown
// and the files printed.
TARVONI_CHILD(CommitWithoutWritingTheRecords)
{
    fixture::adoptParentInstallation();
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 3;
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    ordertest::commitOneSide(f);
    if (!f->session().isStored())
        return 2;
    const QByteArray out = (msgbox::shownTexts().join("\n----\n") + "\n====\n"
                            + QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).join("\n"))
                               .toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

TEST_F(UnfinishedPrintsTest, ARecordsFolderThatMayNotBeWrittenIsToldAtTheCommit)
{
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                     | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    ASSERT_TRUE(QDir().mkpath(unfinishedprints::Folder()));
    ASSERT_TRUE(QDir().mkpath(folder() + "/home"));
    QDirIterator it(folder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), all);
    QFile::setPermissions(folder(), all);
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                          | QFile::ExeOther;
    QFile::setPermissions(unfinishedprints::Folder(), readOnly);

    QProcess child;
    fixture::startChild(child, "CommitWithoutWritingTheRecords",
                        {"TARVONI_CRASH_FOLDER=" + folder(), "HOME=" + folder() + "/home",
                         "XDG_RUNTIME_DIR=" + folder() + "/home"});
    ASSERT_TRUE(child.waitForFinished(60000));
    QFile::setPermissions(unfinishedprints::Folder(), all);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(out.section("\n====\n", 0, 0).toStdString(),
              ("注文は登録されましたが、印刷の記録をフォルダ " + unfinishedprints::Folder()
                  + " に書き込めません（書き込みが許可されていません）。\n"
                    "印刷が終わる前にプログラムが終了しても、次の起動時にこの注文を印刷し直すことは出来ません。")
                  .toStdString());
    // Stored and printed all the same.
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEDAY = '2026/12/11'").toLongLong(), 1);
    EXPECT_EQ(out.section("\n====\n", 1).split('\n', Qt::SkipEmptyParts).size(), 3) << out.toStdString();
}

// Two counters on one data folder: counter A records the print run of its
// order, and ends before the order's transaction; counter B stores an order
// meanwhile under the same row, day, slip number and total. A's next start
// names nothing and prints nothing: the record is of no stored order, and
// B's order is never printed as A's.
TEST_F(UnfinishedPrintsTest, ARecordOfAnOrderNeverStoredIsNeverTakenForAnotherCountersOrder)
{
    Module1::gSettings.printOnCommit = true;
    order::PrintRun counterA;
    order::OrderWriter writerA(file("SYSTEM.dat"), file("USE.dat"));
    struct Ended {};
    order::StoredOrder expected;
    const order::CommitNote note{[&](const order::StoredOrder& e) {
                                     expected = e;
                                     counterA.recordDue(e, {});
                                     // Counter B, on a connection of its own.
                                     storeGyoza("他の端末");
                                     throw Ended{};
                                 },
                                 {},
                                 {}};
    EXPECT_THROW(writerA.store(gyoza("一番"), kToday, QTime(12, 0), note), Ended);
    ASSERT_EQ(records().size(), 1);
    ASSERT_EQ(q("USE.dat", "SELECT USEID || '/' || DID || '/' || USETAX FROM USE WHERE USENAM = '他の端末'").toString(),
              QString("%1/%2/350").arg(expected.useId).arg(expected.slipNumber));

    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
    EXPECT_EQ(printed(), QStringList());
    EXPECT_EQ(records(), QStringList());
}

TEST_F(UnfinishedPrintsTest, OnlyStoredOrdersAreFoundOfAnyDayAndTheRestIsDropped)
{
    const unfinishedprints::Print first = storeWithRecord("一");
    const unfinishedprints::Print second = storeWithRecord("二");
    const unfinishedprints::Print yesterday = storeWithRecord("昨日", kToday.addDays(-1));
    const unfinishedprints::Print deleted = storeWithRecord("取消");
    exec("USE.dat", QString("UPDATE USE SET USEJUB = 1 WHERE USEID = %1").arg(deleted.useId));
    // Written just before a commit that then failed: no such order, or
    // another order under the same key and slip.
    unfinishedprints::Print rolledBack = first;
    rolledBack.useId = 900;
    unfinishedprints::Write(rolledBack);
    unfinishedprints::Print reused = second;
    reused.total = 999;
    reused.useId = 901;
    unfinishedprints::Write(reused);
    exec("USE.dat", QString("INSERT INTO USE (USEID, USEDAY, DID, USETAX, USEJUB) VALUES (901, '2026/12/11', %1, 350, 0)")
                        .arg(second.slipNumber));
    // A record half written, and one that is no record.
    for (const QString& name : {QString("20261211-77.json.Ab12Cd"), QString("20261211-78.json")}) {
        QFile junk(unfinishedprints::Folder() + "/" + name);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("{\"useId\":");
    }

    const unfinishedprints::Found all = unfinishedprints::Unfinished(file("USE.dat"));
    EXPECT_TRUE(all.unreadable.isEmpty());
    const QVector<unfinishedprints::Print>& found = all.prints;
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].useId, yesterday.useId);
    EXPECT_EQ(found[0].day, kToday.addDays(-1));
    EXPECT_EQ(found[1].useId, first.useId);
    EXPECT_EQ(found[2].useId, second.useId);
    EXPECT_EQ(found[2].order.customerName, "二");
    EXPECT_EQ(found[2].order.lines.value(0).text, "餃子");
    EXPECT_EQ(found[2].printTime, "12:00:00");
    EXPECT_EQ(records().size(), 3);
}

// A record carries the data folder whose order log holds its order: a start
// in another folder finds it in its own shop's log, not dropped as an
// order the start's log does not hold; one whose folder cannot be reached
// is kept, and told with its folder, for a later start.
TEST_F(UnfinishedPrintsTest, ARecordIsCheckedInTheShopItWasMadeIn)
{
    QTemporaryDir shopB;
    fixture::createInstallation(shopB.path(), true);
    const QString b = shopB.path() + "/";
    const order::StoredOrder inB =
        order::StoreOrder(b + "SYSTEM.dat", b + "USE.dat", gyoza("別の店"), kToday, QTime(12, 0));
    unfinishedprints::Print made{inB.useId, inB.slipNumber, kToday, 350, "12:00:00", {}, {}, inB.key, b};
    made.order.lines = {{"餃子", "1", "350"}};
    unfinishedprints::Write(made);
    unfinishedprints::Print unreachable = made;
    unreachable.useId = inB.useId + 1;
    unreachable.folder = folder() + "/unmounted/";
    unfinishedprints::Write(unreachable);

    const unfinishedprints::Found found = unfinishedprints::Unfinished(file("USE.dat"));
    ASSERT_EQ(found.prints.size(), 1);
    EXPECT_EQ(found.prints[0].useId, inB.useId);
    EXPECT_EQ(found.prints[0].folder, b);
    ASSERT_EQ(found.unreached.size(), 1);
    EXPECT_EQ(found.unreached[0].folder, folder() + "/unmounted/");
    EXPECT_EQ(records().size(), 2);

    // An order of this shop's on the same row and day as the one waiting
    // for its folder keeps a record of its own, and ends only its own.
    unfinishedprints::Print here = unreachable;
    here.folder = folder() + "/";
    unfinishedprints::Write(here);
    EXPECT_EQ(records().size(), 3);
    unfinishedprints::End(here);
    const unfinishedprints::Found left = unfinishedprints::Unfinished(file("USE.dat"));
    ASSERT_EQ(left.unreached.size(), 1);
    EXPECT_EQ(left.unreached[0].useId, unreachable.useId);
    EXPECT_EQ(records().size(), 2);
}

// The questions of the start for a slip of today whose receipt did not
// print and whose slip was being handed to a printer.
QString ReceiptNotPrinted(qint64 slip)
{
    return QString("前回、印刷が終わる前にプログラムが終了した為、次の注文のレシートが印刷されていません。\n"
                   "伝票No：%1\n今、印刷しますか？")
        .arg(slip);
}
QString SlipMayHavePrinted(qint64 slip)
{
    return QString("前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票は、印刷されたか分かりません。\n"
                   "伝票No：%1\n印刷されていた場合は、二重に印刷されます。\n今、印刷しますか？")
        .arg(slip);
}

// Sets CUPS_SERVER while it stands, and puts it back when it goes.
class PrintServer {
public:
    explicit PrintServer(const QString& server) : m_old(qgetenv("CUPS_SERVER")), m_had(qEnvironmentVariableIsSet("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", server.toUtf8());
    }
    ~PrintServer()
    {
        if (m_had)
            qputenv("CUPS_SERVER", m_old);
        else
            qunsetenv("CUPS_SERVER");
    }
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

// Slip 1's record: its slip was being handed to a printer (the job named
// for it), its receipt waited.
unfinishedprints::Print CutOffWhileAPrinterTookTheSlip(unfinishedprints::Print p)
{
    using unfinishedprints::State;
    p.documents = {{printing::Document::StoreSlip, State::Handing, {}, {}}, {printing::Document::Receipt, State::Waiting, {}, {}}};
    unfinishedprints::Write(p);
    return p;
}

// A slip cut off while a printer was taking it, where the print system
// cannot tell what became of it (there is none, or it does not answer): it
// is asked for apart from what surely did not print, with the warning that
// it may print twice; declined, it is not asked for again. A print system
// that does not answer holds the start a few seconds at most.
TEST_F(UnfinishedPrintsTest, ASlipWhoseFateThePrintSystemCannotTellIsAskedForApart)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString servers[] = {folder() + "/no-print-system.sock", QString("127.0.0.1:%1").arg(silent.serverPort())};
    for (const QString& server : servers) {
        exec("USE.dat", "DELETE FROM USE");
        QDir(printer::pdfFolder()).removeRecursively();
        const qint64 slip = CutOffWhileAPrinterTookTheSlip(storeWithRecord("一")).slipNumber;
        const PrintServer printSystem(server);
        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::Yes);
        msgbox::scriptAnswer(msgbox::No);
        QElapsedTimer held;
        held.start();
        fixture::startAgain();
        EXPECT_LT(held.elapsed(), (printjobs::kAskSeconds + 4) * 1000) << server.toStdString();
        EXPECT_EQ(msgbox::shownTexts(), (QStringList{ReceiptNotPrinted(slip), SlipMayHavePrinted(slip)}))
            << server.toStdString() << ": " << msgbox::shownTexts().join("\n----\n").toStdString();
        EXPECT_EQ(msgbox::shown().value(1).title, "印刷されたか分からない注文");
        EXPECT_EQ(printedTitles(), QStringList{"レシート"}) << server.toStdString();
        EXPECT_EQ(records(), QStringList()) << server.toStdString();
        msgbox::clearShown();
        fixture::startAgain();
        EXPECT_EQ(msgbox::shownTexts(), QStringList()) << server.toStdString();
    }
}

// After a kill while a slip was being handed to a printer, the start asks
// the print system what became of it with the main menu on the screen: a
// print system that takes the connection and never answers holds the
// questions a few seconds, never an empty screen.
TEST_F(UnfinishedPrintsTest, TheMainMenuIsShownWhileThePrintSystemIsAskedWhatPrinted)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    CutOffWhileAPrinterTookTheSlip(storeWithRecord("一"));
    const PrintServer printSystem(QString("127.0.0.1:%1").arg(silent.serverPort()));
    msgbox::scriptAnswer(msgbox::No);
    msgbox::scriptAnswer(msgbox::No);
    // Looked at while the start waits, before any question.
    bool menuBeforeTheQuestions = false;
    QTimer look;
    look.setInterval(20);
    look.callOnTimeout([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FrmStart" && w->isVisible() && msgbox::shown().isEmpty())
                menuBeforeTheQuestions = true;
    });
    look.start();
    fixture::startAgain();
    look.stop();
    EXPECT_TRUE(menuBeforeTheQuestions);
    EXPECT_EQ(msgbox::shown().size(), 2) << msgbox::shownTexts().join("\n----\n").toStdString();
}

// A print system of the test's own, whose queue keeps what it is sent.
class UnfinishedPrintsOnAQueueTest : public UnfinishedPrintsTest {
protected:
    void SetUp() override
    {
        UnfinishedPrintsTest::SetUp();
        if (const QString why = queue.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    // Hands the queue a job of this name, as lp does.
    bool send(const QString& name)
    {
        QProcess lp;
        lp.start("lp", {"-d", queue.name(), "-t", name, folder() + "/SYSTEM.dat"});
        return lp.waitForFinished(20000) && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
    }
    static bool cancelAll(const QString& queue)
    {
        QProcess cancel;
        cancel.start("cancel", {"-a", queue});
        return cancel.waitForFinished(20000) && cancel.exitStatus() == QProcess::NormalExit && cancel.exitCode() == 0;
    }

    PrintQueue queue{203, PrintQueue::kA4, "TarvoniCounter"};
};

// The print system is asked what became of the slip's job, by the name
// the run gave it: still waiting in its paused queue, the slip is not asked
// for (only the receipt is): its job is followed, staff told once why it
// waits, and its record ends once the queue is resumed and prints it;
// cancelled, the slip is asked for with the receipt as not printed; a job
// of that name it does not keep is asked for apart.
TEST_F(UnfinishedPrintsOnAQueueTest, TheSlipsJobInThePrintSystemTellsWhetherItIsAskedFor)
{
    ASSERT_EQ(queue.hold(), "");
    struct Case {
        const char* job; // what the print system keeps of the slip's job
        std::function<QStringList(qint64 slip)> asked;
        QStringList printed;
    };
    const Case cases[] = {
        {"waiting", [](qint64 slip) { return QStringList{ReceiptNotPrinted(slip)}; }, {"レシート"}},
        {"cancelled",
         [](qint64 slip) {
             return QStringList{"前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票とレシートが印刷されていません。\n伝票No："
                                + QString::number(slip) + "\n今、印刷しますか？"};
         },
         {"伝票", "レシート"}},
        {"none", [](qint64 slip) { return QStringList{ReceiptNotPrinted(slip), SlipMayHavePrinted(slip)}; },
         {"伝票", "レシート"}},
    };
    for (const Case& c : cases) {
        exec("USE.dat", "DELETE FROM USE");
        QDir(printer::pdfFolder()).removeRecursively();
        const unfinishedprints::Print p = CutOffWhileAPrinterTookTheSlip(storeWithRecord("一"));
        ASSERT_TRUE(cancelAll(queue.name()));
        if (QString(c.job) != "none") {
            ASSERT_TRUE(send(unfinishedprints::JobName(p, 0))) << queue.log().toStdString();
            // Another order's slip of the same number, and the receipt of another run: none of them is it.
            unfinishedprints::Print other = p;
            other.orderKey = "another";
            ASSERT_TRUE(send(unfinishedprints::JobName(other, 1)));
            ASSERT_TRUE(send(unfinishedprints::JobName(p, 1) + " "));
        }
        if (QString(c.job) == "cancelled")
            ASSERT_TRUE(cancelAll(queue.name()));
        msgbox::clearShown();
        fixture::startAgain();
        const QStringList asked = c.asked(p.slipNumber);
        EXPECT_EQ(msgbox::shownTexts().mid(0, asked.size()), asked)
            << c.job << ": " << msgbox::shownTexts().join("\n----\n").toStdString();
        EXPECT_EQ(printedTitles(), c.printed) << c.job;
        const bool waiting = QString(c.job) == "waiting";
        if (waiting) {
            const QString paused = QString("プリンタ %1 が一時停止している為、伝票No %2 の伝票は、まだ印刷されていません。")
                                       .arg(queue.name())
                                       .arg(p.slipNumber);
            EXPECT_TRUE(QTest::qWaitFor([&] { return msgbox::shownTexts().join("").contains(paused); }, 60000))
                << msgbox::shownTexts().join("\n----\n").toStdString();
            EXPECT_EQ(records().size(), 1);
            ASSERT_TRUE(queue.command("cupsenable"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return records().isEmpty(); }, 60000)) << queue.log().toStdString();
            ASSERT_EQ(queue.hold(), "");
        }
        EXPECT_EQ(msgbox::shownTexts().size(), asked.size() + (waiting ? 1 : 0))
            << c.job << ": " << msgbox::shownTexts().join("\n----\n").toStdString();
        EXPECT_EQ(records(), QStringList()) << c.job;
    }
}

// The child: once the print system has named its default queue and the
// parent has stopped it, commits an order and ends (終了) when staff were
// told that its documents wait for the printer.
TARVONI_CHILD(CommitWhileThePrintSystemIsStoppedAndEnd)
{
    fixture::adoptParentInstallation();
    printer::setPdfOnly(false);
    FrmStart::instance();
    printer::readQueues();
    if (!QTest::qWaitFor([] { return printer::defaultKnown() && !printer::defaultPrinter().isEmpty(); }, 30000))
        return 4;
    fixture::writerStarts();
    if (!fixture::parentDone())
        return 5;
    FrmMain* f = FrmMain::instance();
    f->show();
    ordertest::commitOneSide(f);
    if (!f->session().isStored())
        return 2;
    if (!QTest::qWaitFor([] { return msgbox::shownTexts().join("").contains("まだ印刷されていません"); }, 30000))
        return 3;
    return 0;
}

// The print system stopped once it named its default queue, 確定, 終了, the
// print system resumed: the slip being handed over prints, and the next
// start asks only for the receipt; はい prints the receipt alone, and the
// slip never twice.
TEST_F(UnfinishedPrintsOnAQueueTest, ASlipThatPrintedAfterTheProgramEndedIsNotAskedForAgain)
{
    ASSERT_EQ(queue.makeDefault(), "");
    exec("SYSTEM.dat", "UPDATE KSET SET KR13T = 1");
    std::optional<StoppedPrintSystem> stopped;
    const QDateTime began = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(fixture::runChildAroundWriter("CommitWhileThePrintSystemIsStoppedAndEnd", folder(),
                                            [&] { stopped.emplace(queue, std::chrono::seconds(60)); }),
              0);
    ASSERT_TRUE(stopped && stopped->stopped());
    ASSERT_EQ(records().size(), 1);
    ASSERT_TRUE(stopped->resume());
    // The slip, handed over as the program ended, prints.
    ASSERT_NE(queue.printedSince(began, folder() + "/slip.pdf"), "") << queue.log().toStdString();
    ASSERT_EQ(queue.sentDocuments().size(), 1);

    printer::setPdfOnly(false);
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    fixture::startAgain();
    const qint64 slip = q("USE.dat", "SELECT DID FROM USE").toLongLong();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{ReceiptNotPrinted(slip)}) << msgbox::shownTexts().join("\n----\n").toStdString();
    // (The reprint waits for the print system to name its default printer:
    // its record goes once the receipt is in the queue.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer::handedOver() && records().isEmpty(); }, 60000));
    EXPECT_EQ(queue.sentDocuments().size(), 2);
    EXPECT_EQ(records(), QStringList());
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
    // Named by why they did not print: the printer failed them, as staff
    // were told; the program did not end first.
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"前回、プリンタで印刷出来なかった為、次の注文の伝票とレシートが印刷されていません。\n"
                          "伝票No：1\n今、印刷しますか？"});
    EXPECT_EQ(printedTitles(), (QStringList{"伝票", "伝票", "レシート"}));
}

// A reprint that leaves a slip unprinted keeps the record of what it did
// print in the record itself: the next start names only that slip, even
// with the PDFs gone.
TEST_F(UnfinishedPrintsTest, AReprintCutShortKeepsWhatPrintedInTheRecordNotInItsPdfs)
{
    storeWithRecord("一");
    int jobs = 0;
    printer::setJobHook([&](const QString&) { printer::setFailing(++jobs == 2); });
    fixture::startAgain();
    printer::setJobHook({});
    printer::setFailing(false);
    ASSERT_EQ(printedTitles(), (QStringList{"伝票", "レシート"}));
    QDir(printer::pdfFolder()).removeRecursively();
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"前回、プリンタで印刷出来なかった為、次の注文の伝票（2枚のうち1枚）が印刷されていません。\n"
                          "伝票No：1\n今、印刷しますか？"});
}

// Orders the program ended before and orders the printer failed are named
// apart, each under why.
TEST_F(UnfinishedPrintsTest, OrdersLeftUnprintedAreNamedUnderWhyTheyDidNotPrint)
{
    storeWithRecord("一");
    printer::setFailing(true);
    msgbox::scriptAnswer(msgbox::Yes);
    fixture::startAgain();
    printer::setFailing(false);
    storeWithRecord("二");
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票とレシートが印刷されていません。\n"
                          "伝票No：2\n"
                          "前回、プリンタで印刷出来なかった為、次の注文の伝票とレシートが印刷されていません。\n"
                          "伝票No：1\n今、印刷しますか？"});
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
