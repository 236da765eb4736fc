// Work handed to a thread of its own runs while the program goes on, and the
// application's end waits for it: nothing of it runs on while the
// application and the program's statics are torn down.
#include "fixtures/Child.h"
#include "platform/background.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Hands over work that is still under way when the helper returns and the
// application ends; the work leaves a mark once it has run to its end.
TARVONI_CHILD(BackgroundWorkAtTheEnd)
{
    const QString mark = qEnvironmentVariable("BACKGROUND_MARK");
    background::start([mark] {
        QThread::msleep(500);
        QFile f(mark);
        (void)f.open(QIODevice::WriteOnly);
    });
    return 0;
}

TEST(BackgroundWork, TheApplicationsEndWaitsForWorkUnderWay)
{
    QTemporaryDir dir;
    const QString mark = dir.filePath("ended");
    QProcess child;
    fixture::startChild(child, "BackgroundWorkAtTheEnd", {"BACKGROUND_MARK=" + mark});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(mark)) << "the work was cut off by the program's end";
}

TEST(BackgroundWork, WaitingIsBoundedForWorkThatDoesNotEnd)
{
    std::atomic<bool> release{false};
    background::start([&release] {
        while (!release)
            QThread::msleep(5);
    });
    EXPECT_FALSE(background::waitAll(50));
    release = true;
    EXPECT_TRUE(background::waitAll(60000));
    EXPECT_EQ(background::running(), 0);
}

} // namespace
