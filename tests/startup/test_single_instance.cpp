// A second start in the same program folder, against a real first copy in
// another process: a copy that answers comes to the front and keeps running,
// also while its screens' thread waits on the database; a hung one (stopped)
// is ended; a stale lock is taken over.
#include "fixtures/Child.h"
#include "fixtures/Installation.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "order/OrderStore.h"
#include "platform/singleinstance.h"
#include "startup/FrmStart.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The first copy: holds the folder's lock and answers other starts, as a
// running program does. Started by the tests below as a child process.
TARVONI_CHILD(RunFirstCopy)
{
    const QString folder = qEnvironmentVariable("TARVONI_FIRST_COPY");
    singleinstance::Guard guard(folder + "/Tarvoni.lock");
    if (folder.isEmpty() || guard.acquire() != singleinstance::Outcome::Alone)
        return 1;
    QObject::connect(&guard, &singleinstance::Guard::raiseRequested, [folder] {
        QFile raised(folder + "/raised");
        (void)raised.open(QIODevice::WriteOnly);
    });
    QFile ready(folder + "/ready");
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return 0;
}

// A first copy whose screens' thread commits an order while another counter
// holds USE.dat: it sits in the engine's busy wait, answering nothing on that
// thread, and must neither be ended nor lose the order.
TARVONI_CHILD(RunFirstCopyCommitting)
{
    const QString folder = qEnvironmentVariable("TARVONI_FIRST_COPY");
    singleinstance::Guard guard(folder + "/Tarvoni.lock");
    if (folder.isEmpty() || guard.acquire() != singleinstance::Outcome::Alone)
        return 1;
    QFile ready(folder + "/ready");
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    try {
        orderlog::AppendRow(folder + "/USE.dat", {{"USENAM", "busy-wait order"}});
    } catch (const std::exception&) {
        return 2;
    }
    return 0;
}

class SecondStartTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            ::kill(pid_t(first.processId()), SIGCONT);
            first.kill();
            first.waitForFinished(5000);
        }
        fixture::InstallationTest::TearDown();
    }
    void startFirstCopy()
    {
        fixture::startChild(first, "RunFirstCopy", {"TARVONI_FIRST_COPY=" + folder()});
        ASSERT_TRUE(first.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("ready")); }, 10000));
    }
    QProcess first;
};

TEST_F(SecondStartTest, ACopyThatAnswersComesToTheFrontAndTheSecondLeavesQuietly)
{
    startFirstCopy();
    FrmStart* f = FrmStart::instance();
    EXPECT_TRUE(f->mustExit());
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("raised")); }, 5000));
    // The first copy goes on working.
    EXPECT_FALSE(first.waitForFinished(500));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStartTest, ACopyWaitingOnTheDatabaseLongerThanAFewSecondsIsNotEndedAndItsOrderIsStored)
{
    // Another counter holds USE.dat's write lock for 4 seconds: longer than
    // a second start used to wait for an answer, shorter than the engine's
    // busy wait.
    db::Database holder(file("USE.dat"), db::Mode::Shared);
    auto hold = std::make_unique<db::Transaction>(holder);
    fixture::startChild(first, "RunFirstCopyCommitting", {"TARVONI_FIRST_COPY=" + folder()});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("ready")); }, 10000));
    std::thread release([&hold] {
        QThread::msleep(4000);
        hold.reset();
    });

    FrmStart* f = FrmStart::instance();
    release.join();

    EXPECT_TRUE(f->mustExit());
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USENAM = 'busy-wait order'").toInt(), 1);
}

TEST_F(SecondStartTest, ALockPathTakenByAFolderIsNamedAndTheStartEnds)
{
    ASSERT_TRUE(QDir(folder()).mkdir("Tarvoni.lock"));
    FrmStart* f = FrmStart::instance();
    EXPECT_TRUE(f->mustExit());
    ASSERT_EQ(msgbox::shown().size(), 1);
    const QString text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.contains("フォルダ")) << text.toStdString();
    EXPECT_TRUE(text.contains(file("Tarvoni.lock"))) << text.toStdString();
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    // The folder is left as it was.
    EXPECT_TRUE(QFileInfo(file("Tarvoni.lock")).isDir());
}

TEST_F(SecondStartTest, AHungCopyIsEndedAndTheSecondRuns)
{
    startFirstCopy();
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
    FrmStart* f = FrmStart::instance();
    EXPECT_FALSE(f->mustExit());
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "Success");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Information);
    EXPECT_TRUE(first.waitForFinished(5000));
    EXPECT_FALSE(QFile::exists(file("raised")));
}

TEST_F(SecondStartTest, AnEmptyOrGarbledLockWithoutAProgramIsTakenOver)
{
    // The last: a lock left by a copy that is gone, naming a process that
    // runs but does not hold the file.
    const QByteArray leftBehind = "1\nTarvoni\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    for (const QByteArray& content : {QByteArray(), QByteArray("\x01\xff garbage\n"), leftBehind}) {
        QFile lock(file("Tarvoni.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(content);
        lock.close();
        FrmStart* f = FrmStart::instance();
        EXPECT_FALSE(f->mustExit());
        EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        FrmStart::unload();
        forms::flushUnloaded();
        msgbox::clearShown();
    }
}

TEST_F(SecondStartTest, AProgramFolderThatCannotBeWrittenIsNamedAndTheStartEnds)
{
    const QString missing = folder() + "/gone";
    paths::setProgramFolder(missing);
    FrmStart* f = FrmStart::instance();
    paths::setProgramFolder(folder());
    EXPECT_TRUE(f->mustExit());
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.contains(missing)) << msgbox::shown()[0].text.toStdString();
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
}

TEST(SingleInstance, AFolderThatCannotBeWrittenIsNamed)
{
    singleinstance::Guard guard("/nonexistent-tarvoni-folder/Tarvoni.lock");
    EXPECT_EQ(guard.acquire(), singleinstance::Outcome::FolderNotWritable);
    EXPECT_EQ(guard.folder(), "/nonexistent-tarvoni-folder");
}

} // namespace
