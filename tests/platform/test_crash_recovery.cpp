// A writer killed in the middle of a transaction leaves a hot journal. The
// start-up rolls it back, and a read-only open that meets one recovers it
// instead of failing, so every screen reads the data as last committed. An
// order's commit killed at any moment, with its receipt and slip, leaves
// no half order, no PDF cut short and, after the next start, no journal.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/OrderStore.h"
#include "platform/db.h"
#include "platform/printer.h"
#include "printing/OrderDocuments.h"
#include "startup/FrmStart.h"

#include <QDir>
#include <random>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The writer: changes many rows of USE in one transaction, with a cache so
// small that the changes reach the file before the commit, then waits to be
// killed. Started by the tests below as a child process.
TARVONI_CHILD(WriteUntilKilled)
{
    const QString path = qEnvironmentVariable("TARVONI_CRASHING_WRITER");
    if (path.isEmpty())
        return 1;
    db::Database d(path, db::Mode::Shared);
    d.exec("PRAGMA cache_size = 1");
    d.exec("BEGIN IMMEDIATE");
    d.exec("DELETE FROM USE");
    for (int i = 0; i < 2000; ++i)
        d.exec("INSERT INTO USE (USEID, USENAM, USEORD) VALUES (?, 'half', ?)",
               {100000 + i, QString(400, QChar('x'))});
    QFile ready(path + ".ready");
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    QThread::sleep(60);
    return 0;
}

class CrashRecoveryTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        for (int i = 1; i <= 50; ++i)
            exec("USE.dat", QString("INSERT INTO USE (USEID, USENAM) VALUES (%1, 'kept')").arg(i));
    }
    // Leaves USE.dat with the journal of a writer killed mid-transaction.
    void crashAWriter()
    {
        QProcess writer;
        fixture::startChild(writer, "WriteUntilKilled", {"TARVONI_CRASHING_WRITER=" + file("USE.dat")});
        ASSERT_TRUE(writer.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("USE.dat.ready")); }, 20000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(5000));
        ASSERT_TRUE(QFile::exists(file("USE.dat-journal")));
    }
    int keptRows(db::Mode mode) const
    {
        db::Database d(file("USE.dat"), mode);
        return d.scalar("SELECT COUNT(*) FROM USE WHERE USENAM = 'kept'").toInt()
               + 1000 * d.scalar("SELECT COUNT(*) FROM USE WHERE USENAM = 'half'").toInt();
    }
};

TEST_F(CrashRecoveryTest, AReadOnlyOpenRecoversTheJournalInsteadOfFailing)
{
    crashAWriter();
    EXPECT_EQ(keptRows(db::Mode::ReadOnly), 50);
    EXPECT_FALSE(QFile::exists(file("USE.dat-journal")));
}

TEST_F(CrashRecoveryTest, TheStartUpRollsBackWhatACrashedWriterLeft)
{
    crashAWriter();
    FrmStart::instance();
    EXPECT_FALSE(QFile::exists(file("USE.dat-journal")));
    EXPECT_EQ(keptRows(db::Mode::ReadOnly), 50);
}

// The counter: commits ten-line orders and prints each one's receipt and
// slip, one order after another, until it is killed.
TARVONI_CHILD(CommitAndPrintUntilKilled)
{
    const QString folder = fixture::adoptParentInstallation();
    order::OrderRecord r;
    r.name = "佐藤";
    r.staff = "高橋";
    r.orderType = 2;
    for (int k = 0; k < 10; ++k) {
        order::OrderLine line;
        line.name = QString("品%1").arg(k);
        line.unitPrice = 100 + k;
        line.menuNumber = k;
        r.lines.add(line);
    }
    r.total = r.lines.totals(numbers::Decimal::fromText("10")).amount;
    printing::PrintedOrder printed;
    for (int k = 0; k < 10; ++k)
        printed.lines.append({QString("品%1").arg(k), "1", QString::number(100 + k)});
    fixture::writerStarts();
    for (int n = 0; n < 100000; ++n) {
        const order::StoredOrder stored =
            order::StoreOrder(folder + "/SYSTEM.dat", folder + "/USE.dat", r, QDate(2026, 12, 11), QTime(12, 0));
        printed.slipNumber = QString::number(stored.slipNumber);
        xl::Workbook book;
        xl::Worksheet& receipt = book.addWorksheet();
        printing::layoutReceipt(receipt, printed, {}, QDate(2026, 12, 11), "12:00:00");
        printer::printSheet(receipt, "領収書");
        xl::Worksheet& slip = book.addWorksheet();
        printing::layoutSlip(slip, printed, true, false, QDate(2026, 12, 11), "12:00:00");
        printer::printSheet(slip, "伝票");
    }
    return 0;
}

TEST_F(CrashRecoveryTest, ACommitAndPrintKilledAtAnyMomentLeaveWholeOrdersAndWholePdfs)
{
    std::mt19937 random(1211);
    std::uniform_int_distribution<int> delayMs(0, 120);
    for (int kill = 0; kill < 16; ++kill) {
        SCOPED_TRACE(kill);
        ASSERT_TRUE(fixture::killChildDuringWriter("CommitAndPrintUntilKilled", folder(), delayMs(random)));
        // What is in print/ is whole.
        const QDir print(printer::pdfFolder());
        for (const QString& name : print.entryList({"*.pdf"}, QDir::Files)) {
            QFile pdf(print.filePath(name));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.readAll().trimmed().endsWith("%%EOF")) << name.toStdString();
        }
        fixture::startAgain();
        EXPECT_EQ(fixture::crashLeftovers(folder()), QStringList());
        EXPECT_EQ(fixture::crashLeftovers(print.path()), QStringList());
        // Every stored order has its ten lines and a slip number of its own.
        db::Database use(file("USE.dat"), db::Mode::ReadOnly);
        EXPECT_EQ(use.scalar("SELECT COUNT(*) FROM USE u WHERE USENAM = '佐藤' AND "
                             "(SELECT COUNT(*) FROM ORD WHERE ORDNO = u.USEID) <> 10").toInt(), 0);
        EXPECT_EQ(use.scalar("SELECT COUNT(*) - COUNT(DISTINCT DID) FROM USE WHERE USENAM = '佐藤'").toInt(), 0);
    }
}

TEST_F(CrashRecoveryTest, TheStartUpRemovesASuperJournalNoTransactionOwns)
{
    // What a commit over SYSTEM.dat and USE.dat leaves when it is killed
    // after writing its super-journal and before either journal named it.
    QFile orphan(file("SYSTEM.dat-mj0A1B2C3D9"));
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.write(QFile::encodeName(file("SYSTEM.dat-journal")) + '\0' + QFile::encodeName(file("USE.dat-journal"))
                 + '\0');
    orphan.close();
    fixture::startAgain();
    EXPECT_EQ(fixture::crashLeftovers(folder()), QStringList());
    EXPECT_EQ(keptRows(db::Mode::ReadOnly), 50);
}

} // namespace
