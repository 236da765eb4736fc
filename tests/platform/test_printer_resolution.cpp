// The resolution an option of a print queue names, as the print system
// gives its value ("203dpi", "300x300dpi"): dots per inch across; and the
// resolution of the print system's default queue, known by the time the
// queue is named the default.
#include "fixtures/PrintQueue.h"
#include "platform/paths.h"
#include "platform/printqueues.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(PrinterResolution, TheResolutionAnOptionsValueNames)
{
    const struct {
        const char* value;
        int dpi;
    } cases[] = {
        {"203dpi", 203},
        {"300x300dpi", 300},
        {"203x406dpi", 203}, // across by down: the bars are laid across
        {" 600dpi ", 600},
        {"80dpcm", 203},     // dots per centimetre
        {"118x118dpcm", 300},
        {"*203dpi", 0},      // a list's mark is no part of a value
        {"203", 0},
        {"High", 0},
        {"dpi", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printqueues::resolutionOfValue(QString::fromUtf8(c.value)), c.dpi) << c.value;
}

// The first read of the print system names its default queue and reads
// the queue's resolution on a thread of its own: the queue is named the
// default only once that read has ended, so that a document made for the
// default the moment it is known is painted at its printer's resolution.
// (Asked over and over, the default is seen the moment it is named.)
TEST(PrinterResolution, TheDefaultQueueIsNamedWithItsResolution)
{
    // (What the counter keeps of the print system stays in a folder of
    // the test's own.)
    QTemporaryDir program;
    paths::setProgramFolder(program.path());
    const auto restore = qScopeGuard([] { paths::setProgramFolder(QString()); });
    PrintQueue queue(203, PrintQueue::kA4);
    if (const QString why = queue.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(queue.makeDefault(), "");
    const QDeadlineTimer deadline(60000);
    std::optional<QString> named;
    while (!(named = printqueues::defaultQueue()) && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_EQ(named, queue.name()) << queue.log().toStdString();
    EXPECT_EQ(printqueues::resolution(queue.name()), 203) << queue.log().toStdString();
    EXPECT_TRUE(printqueues::waitForReads(60000));
}

} // namespace
