// A second start in the same program folder, against a real first copy in
// another process: a copy that answers comes to the front and keeps running,
// also while its screens' thread waits on the database or another peer
// sends nothing; a hung one (stopped) is ended; one that cannot be reached
// is left running; a stale lock is taken over.
// The running copy's socket, poked by plain peers: only the user can reach
// it, and a peer that sends nothing or garbage is answered with nothing.
#include "fixtures/Child.h"
#include "fixtures/Installation.h"
#include "fixtures/PaintedTexts.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "order/OrderStore.h"
#include "platform/singleinstance.h"
#include "shared/Dialog1.h"
#include "startup/FrmStart.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    EXPECT_LT(size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), qMin(size_t(native.size()), sizeof address.sun_path - 1));
    return address;
}

// A plain peer of the running copy's socket, as another program could be.
class Peer {
public:
    explicit Peer(const QString& path)
    {
        const sockaddr_un address = addressOf(path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Peer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }
    void send(const QByteArray& data)
    {
        ASSERT_EQ(::send(m_fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL), data.size());
    }
    // What the copy sends until it closes the connection, read for up to ms;
    // closed tells whether it did.
    QByteArray answer(int ms, bool* closed)
    {
        QByteArray got;
        *closed = false;
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                break;
            char buffer[256];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) { // the end, or a reset where the copy left our bytes unread
                *closed = true;
                break;
            }
            got.append(buffer, n);
        }
        return got;
    }

private:
    int m_fd = -1;
};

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

// A second start in a process of its own: takes the folder's lock as the
// program does and writes the outcome to the file "outcome".
TARVONI_CHILD(RunSecondStart)
{
    const QString folder = qEnvironmentVariable("TARVONI_FIRST_COPY");
    if (folder.isEmpty())
        return 1;
    singleinstance::Guard guard(folder + "/Tarvoni.lock");
    // Asked to, a start that ended a hung copy stops itself the moment the
    // copy has gone, before it tries to take the lock.
    if (qEnvironmentVariableIsSet("TARVONI_STOP_WHEN_GONE"))
        singleinstance::Guard::setGoneHook([](qint64) { ::raise(SIGSTOP); });
    const singleinstance::Outcome outcome = guard.acquire();
    const QString name = qEnvironmentVariable("TARVONI_OUTCOME", "outcome");
    QFile out(folder + "/" + name);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QByteArray::number(int(outcome)));
    out.close();
    // Asked to, a start that runs goes on running, answering later starts,
    // until the file "stop" appears.
    const bool runs = outcome == singleinstance::Outcome::Alone || outcome == singleinstance::Outcome::EndedEarlier;
    if (runs && qEnvironmentVariableIsSet("TARVONI_HOLD")) {
        const QDeadlineTimer until(120000);
        while (!QFile::exists(folder + "/stop") && !until.hasExpired())
            QThread::msleep(20);
    }
    return 0;
}

// The state of a process as /proc shows it ('R', 'S', 'T', 'Z', ...); 0 once
// it is gone.
char processState(qint64 pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The state follows the command's name in parentheses.
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : 0;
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
        // What the first copy logs shows beside the test's own output.
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fixture::startChild(first, "RunFirstCopy", {"TARVONI_FIRST_COPY=" + folder()});
        ASSERT_TRUE(first.waitForStarted(60000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("ready")); }, 60000));
    }
    // Stops the first copy: from now on it is hung.
    void stopFirstCopy()
    {
        const qint64 pid = first.processId();
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
        ASSERT_TRUE(QTest::qWaitFor([pid] { return processState(pid) == 'T'; }, 30000));
    }
    // Watches the first copy closely (at most 120 s) and gives true the
    // moment it has died, so the start that ended it can be stopped then.
    bool firstCopyDies() const
    {
        const qint64 pid = first.processId();
        const QDeadlineTimer dies(120000);
        char state = processState(pid);
        while (state != 0 && state != 'Z' && !dies.hasExpired()) {
            QThread::usleep(200);
            state = processState(pid);
        }
        return state == 0 || state == 'Z';
    }
    QProcess first;
};

TEST_F(SecondStartTest, ACopyThatAnswersComesToTheFrontAndTheSecondLeavesQuietly)
{
    startFirstCopy();
    FrmStart* f = FrmStart::instance();
    EXPECT_TRUE(f->mustExit());
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("raised")); }, 60000));
    // The first copy goes on working.
    EXPECT_FALSE(first.waitForFinished(500));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStartTest, APeerThatSendsNothingDoesNotHoldUpTheAnswerToASecondStart)
{
    startFirstCopy();
    singleinstance::Guard second(file("Tarvoni.lock"));
    Peer silent(second.socketPath());
    ASSERT_TRUE(silent.connected());
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(second.acquire(), singleinstance::Outcome::Raised);
    // Well before the silent peer's time is up.
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("raised")); }, 60000));
}

TEST_F(SecondStartTest, ACopyWaitingOnTheDatabaseLongerThanAFewSecondsIsNotEndedAndItsOrderIsStored)
{
    // Another counter holds USE.dat's write lock for 4 seconds: longer than
    // a second start used to wait for an answer, shorter than the engine's
    // busy wait.
    db::Database holder(file("USE.dat"), db::Mode::Shared);
    auto hold = std::make_unique<db::Transaction>(holder);
    fixture::startChild(first, "RunFirstCopyCommitting", {"TARVONI_FIRST_COPY=" + folder()});
    ASSERT_TRUE(first.waitForStarted(60000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("ready")); }, 60000));
    std::thread release([&hold] {
        QThread::msleep(4000);
        hold.reset();
    });

    FrmStart* f = FrmStart::instance();
    release.join();

    EXPECT_TRUE(f->mustExit());
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    ASSERT_TRUE(first.waitForFinished(60000));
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
    // The stop takes effect a moment later: the second start begins once
    // the first copy is stopped.
    const QString stat = QString("/proc/%1/stat").arg(first.processId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&stat] {
            QFile f(stat);
            return f.open(QIODevice::ReadOnly) && f.readAll().split(' ').value(2) == "T";
        },
        30000));
    // While the start waits for the silent copy, a notice says so.
    fixture::PaintedTexts painted(Dialog1::instance()->Label1);
    FrmStart* f = FrmStart::instance();
    EXPECT_FALSE(f->mustExit());
    EXPECT_TRUE(painted.texts.contains("既に起動しているTarvoni!が応答しません。応答を待っています。\n"
                                       "応答が無い場合は終了させてから起動します。しばらくお待ち下さい。"))
        << painted.texts.join("|").toStdString();
    EXPECT_FALSE(Dialog1::loaded());
    // Then what was done, and what it cost.
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "既に起動していたTarvoni!（プロセス番号 " + QString::number(first.processId())
                                           + "）が応答しなかった為、終了させました。\n"
                                             "終了させたTarvoni!で登録されていなかったオーダーは失われました。"
                                             "必要であれば入力し直して下さい。");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_TRUE(first.waitForFinished(60000));
    EXPECT_FALSE(QFile::exists(file("raised")));
}

// The start that ends a hung copy is itself held up (a loaded machine; here
// it is stopped) at the moment the copy dies, for longer than it gives a
// copy to go: the copy has gone and its lock is free, so the start takes it
// and runs. No copy is left running otherwise.
TEST_F(SecondStartTest, AStartHeldUpWhileTheHungCopyDiesTakesTheLockAndRuns)
{
    startFirstCopy();
    stopFirstCopy();

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto cleanUp = qScopeGuard([&second] {
        if (second.state() != QProcess::NotRunning) {
            ::kill(pid_t(second.processId()), SIGCONT);
            second.kill();
            second.waitForFinished(5000);
        }
    });
    fixture::startChild(second, "RunSecondStart", {"TARVONI_FIRST_COPY=" + folder()});
    ASSERT_TRUE(second.waitForStarted(60000));
    const qint64 secondPid = second.processId();

    // The second start finds the first silent and ends it; the moment the
    // first has died, the second is stopped.
    ASSERT_TRUE(firstCopyDies()) << "the hung copy was not ended";
    ASSERT_EQ(::kill(pid_t(secondPid), SIGSTOP), 0);
    // Longer than a start waits for an ended copy to go (a few seconds for
    // the end signal, a few more after the kill).
    QThread::sleep(10);
    ASSERT_EQ(::kill(pid_t(secondPid), SIGCONT), 0);

    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    QFile outcome(file("outcome"));
    ASSERT_TRUE(outcome.open(QIODevice::ReadOnly));
    first.waitForFinished(10000);
    EXPECT_EQ(outcome.readAll().toInt(), int(singleinstance::Outcome::EndedEarlier))
        << "the hung copy ended " << (first.exitStatus() == QProcess::CrashExit ? "by signal " : "with code ")
        << first.exitCode();
    EXPECT_FALSE(QFile::exists(file("raised")));
}

// A start ends a hung copy and is held up the moment the copy has gone; a
// later start finds the lock free and takes it. The one that runs, the later
// start, tells that the copy was ended; the first, running again, brings it
// to the front. The copy's lock file is there as the copy left it, or gone:
// a start held up in the middle of taking it over has removed it, as a copy
// that ends itself when told to does.
class StartTakingAnEndedCopysLockTest : public SecondStartTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartTakingAnEndedCopysLockTest, TheStartThatTakesItTellsIt)
{
    const bool lockFileLeft = GetParam();
    startFirstCopy();
    stopFirstCopy();

    QProcess ender;
    QProcess later;
    const auto cleanUp = qScopeGuard([this, &ender, &later] {
        QFile stop(file("stop"));
        (void)stop.open(QIODevice::WriteOnly);
        for (QProcess* p : {&ender, &later}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), SIGCONT);
            if (!p->waitForFinished(10000))
                p->kill();
            p->waitForFinished(5000);
        }
    });
    ender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fixture::startChild(ender, "RunSecondStart",
                        {"TARVONI_FIRST_COPY=" + folder(), "TARVONI_OUTCOME=ender", "TARVONI_STOP_WHEN_GONE=1"});
    ASSERT_TRUE(ender.waitForStarted(60000));
    const qint64 enderPid = ender.processId();
    ASSERT_TRUE(QTest::qWaitFor([enderPid] { return processState(enderPid) == 'T'; }, 60000))
        << "the start did not end the hung copy; its state " << processState(enderPid) << ", its outcome "
        << [this] {
               QFile f(file("ender"));
               return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("none");
           }() << ", the copy's state " << processState(first.processId());
    ASSERT_TRUE(firstCopyDies());
    first.waitForFinished(10000);
    if (!lockFileLeft)
        ASSERT_TRUE(QFile::remove(file("Tarvoni.lock")));

    later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fixture::startChild(later, "RunSecondStart",
                        {"TARVONI_FIRST_COPY=" + folder(), "TARVONI_OUTCOME=later", "TARVONI_HOLD=1"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo(file("later")).size() > 0; }, 60000));
    ASSERT_EQ(::kill(pid_t(enderPid), SIGCONT), 0);
    ASSERT_TRUE(ender.waitForFinished(60000));

    auto outcomeOf = [this](const QString& name) {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toInt() : -1;
    };
    EXPECT_EQ(outcomeOf("later"), int(singleinstance::Outcome::EndedEarlier));
    EXPECT_EQ(outcomeOf("ender"), int(singleinstance::Outcome::Raised));
    EXPECT_FALSE(QFile::exists(file("Tarvoni.lock.ended")));
}

INSTANTIATE_TEST_SUITE_P(LockFile, StartTakingAnEndedCopysLockTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "left_by_the_copy" : "removed");
                         });

// Several starts at once against a stopped copy: each finds it silent and
// ends it; the one that takes the lock runs, and the others, finding the
// copy they waited for gone, look again and bring the new one to the front.
// None says that a copy could not be reached or that it failed.
class SimultaneousStartsTest : public SecondStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(SimultaneousStartsTest, OneRunsAndTheOthersBringItToTheFront)
{
    const int starts = GetParam();
    startFirstCopy();
    stopFirstCopy();

    std::vector<std::unique_ptr<QProcess>> second;
    const auto cleanUp = qScopeGuard([this, &second] {
        QFile stop(file("stop"));
        (void)stop.open(QIODevice::WriteOnly);
        for (auto& p : second)
            if (!p->waitForFinished(10000))
                p->kill();
    });
    for (int i = 0; i < starts; ++i) {
        second.push_back(std::make_unique<QProcess>());
        second.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fixture::startChild(*second.back(), "RunSecondStart",
                            {"TARVONI_FIRST_COPY=" + folder(), "TARVONI_OUTCOME=outcome" + QString::number(i),
                             "TARVONI_HOLD=1"});
    }
    std::map<int, int> outcomes;
    std::vector<int> outcome(starts);
    for (int i = 0; i < starts; ++i) {
        const QString out = file("outcome" + QString::number(i));
        ASSERT_TRUE(QTest::qWaitFor([&out] { return QFileInfo(out).size() > 0; }, 120000)) << "start " << i;
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        outcome[i] = f.readAll().toInt();
        ++outcomes[outcome[i]];
    }
    // The one that runs tells that the copy was ended, whichever start
    // ended it.
    const int ended = int(singleinstance::Outcome::EndedEarlier);
    const std::map<int, int> expected{{ended, 1}, {int(singleinstance::Outcome::Raised), starts - 1}};
    EXPECT_EQ(outcomes, expected);
    EXPECT_TRUE(first.state() == QProcess::NotRunning || first.waitForFinished(30000));
    // Exactly one start still runs: the one that ended the stopped copy.
    for (int i = 0; i < starts; ++i) {
        QProcess& p = *second[i];
        if (outcome[i] == ended)
            EXPECT_EQ(p.state(), QProcess::Running) << "start " << i;
        else
            EXPECT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(60000)) << "start " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, SimultaneousStartsTest, ::testing::Values(2, 20),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// The first copy could not listen: its socket's path is taken by a folder,
// or too long for a socket address. A second start cannot reach it, so it
// is no copy proven hung: it keeps running with its lock, and the second
// start, and every later one, says so and ends.
TEST_F(SecondStartTest, ACopyThatCannotBeReachedIsLeftRunningAndEachLaterStartSaysSo)
{
    QTemporaryDir runtime;
    const QString deep = runtime.path() + "/" + QString(110, 'r');
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    });
    for (const char* what : {"a folder at the socket's path", "a socket path too long"}) {
        SCOPED_TRACE(what);
        const bool folderThere = std::strcmp(what, "a folder at the socket's path") == 0;
        if (!folderThere)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        const QString socket = singleinstance::Guard(file("Tarvoni.lock")).socketPath();
        if (folderThere)
            ASSERT_TRUE(QDir().mkpath(socket));
        startFirstCopy();
        for (int start = 0; start < 2; ++start) {
            FrmStart* f = FrmStart::instance();
            EXPECT_TRUE(f->mustExit());
            ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
            const QString text = msgbox::shown()[0].text;
            EXPECT_TRUE(text.contains("連絡が取れない")) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::number(first.processId()))) << text.toStdString();
            FrmStart::unload();
            forms::flushUnloaded();
            msgbox::clearShown();
            EXPECT_EQ(first.state(), QProcess::Running);
            // Its lock stays, naming it.
            QFile lock(file("Tarvoni.lock"));
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
            EXPECT_EQ(lock.readLine().trimmed().toLongLong(), first.processId());
        }
        first.kill();
        first.waitForFinished(5000);
        QDir(socket).removeRecursively();
        QFile::remove(file("ready"));
    }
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

// The socket of a running copy: a socket left at its path by a crashed copy
// is replaced, the new one is the user's alone whatever the umask, and it
// goes when the copy ends.
TEST(SingleInstance, TheSocketReplacesALeftOneIsTheUsersAloneAndGoesWithTheCopy)
{
    QTemporaryDir dir;
    auto guard = std::make_unique<singleinstance::Guard>(dir.filePath("Tarvoni.lock"));
    const QString path = guard->socketPath();
    {
        Peer leftBehind(path); // nothing listens there yet
        ASSERT_FALSE(leftBehind.connected());
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(path);
        ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(s); // the crashed copy's file stays
    }
    const mode_t oldMask = ::umask(0);
    const singleinstance::Outcome outcome = guard->acquire();
    ::umask(oldMask);
    ASSERT_EQ(outcome, singleinstance::Outcome::Alone);

    struct stat at;
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &at), 0);
    EXPECT_TRUE(S_ISSOCK(at.st_mode));
    EXPECT_EQ(at.st_mode & 077, 0u);
    EXPECT_EQ(at.st_mode & 0600, 0600u);
    EXPECT_EQ(at.st_uid, ::getuid());
    Peer peer(path);
    ASSERT_TRUE(peer.connected());
    peer.send("raise\n");
    bool closed = false;
    EXPECT_EQ(peer.answer(5000, &closed), "ok\n");

    guard.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Peers that send garbage are closed with no answer at once, one that sends
// nothing once its time is up; meanwhile a start that asks is answered.
TEST(SingleInstance, PeersThatSendGarbageOrNothingAreAnsweredWithNothingAndHoldUpNoOne)
{
    QTemporaryDir dir;
    singleinstance::Guard guard(dir.filePath("Tarvoni.lock"));
    ASSERT_EQ(guard.acquire(), singleinstance::Outcome::Alone);
    QSignalSpy raised(&guard, &singleinstance::Guard::raiseRequested);

    Peer silent(guard.socketPath());
    ASSERT_TRUE(silent.connected());
    for (const QByteArray& garbage :
         {QByteArray("garbage\n"), QByteArray("RAISE\n"), QByteArray("raise \n"), QByteArray(4096, 'x')}) {
        SCOPED_TRACE(garbage.left(20).toStdString());
        Peer peer(guard.socketPath());
        ASSERT_TRUE(peer.connected());
        peer.send(garbage);
        bool closed = false;
        EXPECT_EQ(peer.answer(1500, &closed), QByteArray());
        EXPECT_TRUE(closed);
    }
    Peer asking(guard.socketPath());
    ASSERT_TRUE(asking.connected());
    asking.send("raise\n");
    bool closed = false;
    EXPECT_EQ(asking.answer(1500, &closed), "ok\n");
    EXPECT_TRUE(raised.wait(60000));
    EXPECT_EQ(raised.size(), 1);

    EXPECT_EQ(silent.answer(5000, &closed), QByteArray());
    EXPECT_TRUE(closed);
}

// A runtime folder so deep that the socket's path does not fit in a socket
// address: the copy runs without answering other starts, and says so.
TEST(SingleInstance, ASocketPathTooLongIsALoggedFailureToListen)
{
    QTemporaryDir program;
    QTemporaryDir runtime;
    const QString deep = runtime.path() + "/" + QString(110, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    logging::install(program.path());
    {
        singleinstance::Guard guard(program.filePath("Tarvoni.lock"));
        EXPECT_TRUE(guard.socketPath().startsWith(deep)) << guard.socketPath().toStdString();
        EXPECT_EQ(guard.acquire(), singleinstance::Outcome::Alone);
        EXPECT_FALSE(QFileInfo::exists(guard.socketPath()));
    }
    QFile log(logging::logFile());
    const QByteArray records = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    logging::uninstall();
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    EXPECT_EQ(records.count("cannot listen for other starts"), 1) << records.constData();
    EXPECT_TRUE(records.contains("too long")) << records.constData();
}

TEST(SingleInstance, AFolderThatCannotBeWrittenIsNamed)
{
    singleinstance::Guard guard("/nonexistent-tarvoni-folder/Tarvoni.lock");
    EXPECT_EQ(guard.acquire(), singleinstance::Outcome::FolderNotWritable);
    EXPECT_EQ(guard.folder(), "/nonexistent-tarvoni-folder");
}

} // namespace
