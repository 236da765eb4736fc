// A counter on a machine where the print system cannot be reached at all
// (its socket absent, or there and refusing connections): as long as this
// counter never read a default printer from a print system, its documents
// become PDF files in print/ at once and without a notice, so that nothing
// waits and the next start asks about nothing; once it has read one, they
// wait for it and staff are told, as for a print system that does not
// answer. The screen never waits on the print system meanwhile.
#include "order/OrderScreen.h"

#include "fixtures/DayReport.h"
#include "fixtures/Forms.h"
#include "fixtures/PrintQueue.h"
#include "order/OrderLineFixture.h"
#include "order/PrintRun.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "printing/UnfinishedPrints.h"
#include "reports/FrmNIPP1.h"
#include "shared/DataFiles.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Module1;

namespace {

// Generous: a read that waits for the print system gives up long before.
constexpr int kReadsMs = 60000;
// What the screen may take for a commit or a report at most, on a loaded
// machine.
constexpr int kScreenMs = 8000;

enum class Dead { NoSocket, Refusing };

// A unix socket that refuses every connection: bound, never listened on.
bool MakeRefusingSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// The order screen with the print system pointed at a socket that takes
// no connection; prints are not sent to PDF files by the test.
class NoPrintSystemTest : public ordertest::CommitScreenTest, public ::testing::WithParamInterface<Dead> {
protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QString socket = dir.filePath("cups.sock");
        if (GetParam() == Dead::Refusing) {
            ASSERT_TRUE(MakeRefusingSocket(socket));
        }
        oldServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        gSettings.printOnCommit = true;
        gSettings.slipCopies = 1;
        gSettings.openHour = 9;
        printer::setPdfOnly(false);
        printer::setInstalledPrinters(std::nullopt);
        QDir(printer::pdfFolder()).removeRecursively();
    }
    void TearDown() override
    {
        EXPECT_TRUE(printqueues::waitForReads(kReadsMs));
        printer::setPdfOnly(true);
        if (oldServer.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", oldServer);
        CommitScreenTest::TearDown();
    }
    // The titles of the PDFs in print/, oldest first.
    static QStringList printed()
    {
        QStringList titles;
        for (const QString& file : QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
            titles << file.section('-', 4).chopped(4);
        return titles;
    }
    static bool noRecords() { return QDir(unfinishedprints::Folder()).entryList(QDir::Files).isEmpty(); }

    QTemporaryDir dir;
    QByteArray oldServer;
};


// 確定 prints the slip and the receipt as PDFs at once, tells nothing, and
// leaves nothing for the next start to ask about; the daily report is a
// PDF as well.
TEST_P(NoPrintSystemTest, DocumentsBecomePdfFilesAtOnceWithoutANotice)
{
    QElapsedTimer held;
    held.start();
    ordertest::commitOneSide(f);
    EXPECT_LT(held.elapsed(), kScreenMs);
    ASSERT_TRUE(f->session().isStored());
    ASSERT_TRUE(QTest::qWaitFor(noRecords, 20000)) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(printed(), (QStringList{"伝票", "レシート"}));
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();

    // The next start finds nothing to ask about.
    unfinishedprints::OfferReprint(DataFile("USE.dat"), clock_::today(), nullptr);
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();

    held.restart();
    fixture::printTheDayReport();
    EXPECT_LT(held.elapsed(), kScreenMs);
    EXPECT_EQ(FrmNIPP1::instance()->Label1->text(), "出力完了");
    EXPECT_EQ(printed(), (QStringList{"伝票", "レシート", "レジ日報"}));
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
}

// Once this counter has read a default printer from a print system, one it
// cannot reach is waited for and staff are told, though this run never
// asked the print system named now: an order's documents wait, nothing
// reaches print/, and the screen does not wait.
TEST_P(NoPrintSystemTest, ACounterThatOnceReadADefaultPrinterWaitsForIt)
{
    {
        PrintQueue queue(203, PrintQueue::kA4, "TarvoniCounter");
        if (const QString why = queue.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(queue.makeDefault(), "");
        printer::readQueues();
        ASSERT_TRUE(printqueues::waitForReads(kReadsMs));
        ASSERT_EQ(printer::systemDefaultPrinter(), queue.name());
    }
    ASSERT_EQ(qgetenv("CUPS_SERVER"), dir.filePath("cups.sock").toLocal8Bit());
    order::StoredOrder stored;
    stored.useId = 1;
    stored.slipNumber = 99;
    stored.day = clock_::today();
    stored.record.lines.add(ordertest::line("餃子", 350, 1));
    stored.record.total = 350;
    order::PrintRun run;
    QElapsedTimer held;
    held.start();
    run.recordDue(stored, {});
    run.print(stored, {});
    EXPECT_LT(held.elapsed(), kScreenMs);
    ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 20000));
    EXPECT_TRUE(msgbox::shownTexts().value(0).startsWith("プリンタが応答しない為、伝票No 99 の伝票とレシートは"))
        << msgbox::shownTexts().join("|").toStdString();
    EXPECT_TRUE(run.waiting());
    EXPECT_FALSE(noRecords());
    EXPECT_TRUE(printed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dead, NoPrintSystemTest, ::testing::Values(Dead::NoSocket, Dead::Refusing),
                         [](const auto& info) { return info.param == Dead::NoSocket ? "NoSocket" : "Refusing"; });

} // namespace
