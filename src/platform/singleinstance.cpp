#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSaveFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "tarvoni.instance")

namespace singleinstance {

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "ok\n";
// How long the answering thread waits for one peer's line.
constexpr int kPeerMs = 2000;
// The longest line read from a peer: a request is a few bytes.
constexpr qint64 kLineMax = 64;
// How often a start tries again to reach a copy that does not listen yet.
constexpr qint64 kRetryMs = 100;
// How long an ended copy has to go before it is killed, and to let go of
// the lock after that.
constexpr int kTermMs = 3000;
constexpr int kGoneMs = 5000;

// Whether the path fits in a socket address (it is never cut short).
bool fitsSocketAddress(const QString& path)
{
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// Starts at the same moment take turns at the lock: QLockFile makes its file
// and locks it natively a moment later, and a start that removes a stale
// file must not remove the one another start has just made. The turn is a
// lock on the program folder itself, held for a few milliseconds.
class Turn {
public:
    explicit Turn(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        // A start stopped in its turn holds up the others for a while only.
        const QDeadlineTimer until(kTurnMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || until.hasExpired()) {
                qCWarning(lcInstance) << "went ahead without waiting for another start's turn at the lock";
                return;
            }
            QThread::msleep(5);
        }
    }
    ~Turn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    static constexpr int kTurnMs = 3000;
    int m_fd;
};

} // namespace

// Answers other starts on a thread of its own: the screens' thread may be
// held for seconds (a commit waiting for a file another counter holds, a long
// report, a modal box), and a second start must not take that for a hung copy.
// Each peer has kPeerMs to send its line and is served as its bytes come, so
// one that sends nothing holds up no other. The request to come to the front
// is handed to the guard's thread.
class Answerer {
public:
    explicit Answerer(Guard* guard) : m_guard(guard) { m_thread.setObjectName("tarvoni.instance"); }
    ~Answerer()
    {
        if (!m_thread.isRunning())
            return;
        // The server closes (and removes its socket file) on its own thread.
        QMetaObject::invokeMethod(m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    // Listens at path and starts answering; false, logged, when it cannot.
    bool listen(const QString& path)
    {
        if (path.isEmpty()) {
            qCWarning(lcInstance) << "cannot listen for other starts: the user has no runtime folder";
            return false;
        }
        if (!fitsSocketAddress(path)) {
            qCWarning(lcInstance) << "cannot listen for other starts: the socket's path is too long:" << path;
            return false;
        }
        m_thread.start();
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QString why;
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                // Only the holder of the lock listens, so what a crashed copy
                // left at the path is ours to remove (a folder stays).
                QLocalServer::removeServer(path);
                auto* server = new QLocalServer(m_context);
                // Made in a private folder, given the user's access alone and
                // moved into place: from its first moment no other user can
                // connect.
                server->setSocketOptions(QLocalServer::UserAccessOption);
                if (!server->listen(path)) {
                    why = server->errorString();
                    delete server;
                    return;
                }
                QObject::connect(server, &QLocalServer::newConnection, server, [this, server] { take(server); });
            },
            Qt::BlockingQueuedConnection);
        if (why.isEmpty())
            return true;
        qCWarning(lcInstance).noquote() << "cannot listen for other starts:" << path << why;
        QMetaObject::invokeMethod(m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        return false;
    }

private:
    // Runs on the answering thread.
    void take(QLocalServer* server)
    {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            QTimer::singleShot(kPeerMs, peer, [peer] { drop(peer); });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { answer(peer); });
            answer(peer);
        }
    }

    static void drop(QLocalSocket* peer)
    {
        peer->abort();
        peer->deleteLater();
    }

    // Answers a whole line; a peer that sends more than a request's length
    // without one is dropped.
    void answer(QLocalSocket* peer)
    {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() >= kLineMax)
                drop(peer);
            return;
        }
        const QByteArray line = peer->readLine(kLineMax + 1);
        if (line == kRaise) {
            peer->write(kRaised);
            Guard* guard = m_guard;
            QMetaObject::invokeMethod(guard, [guard] { emit guard->raiseRequested(); }, Qt::QueuedConnection);
        }
        // Closes once the answer is written.
        peer->disconnectFromServer();
    }

    Guard* m_guard;
    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread, with the server and its peers
};

bool processRunsExecutable(qint64 pid, const QString& exePath)
{
    if (pid <= 0)
        return false;
    const QString link = QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (link.isEmpty())
        return false;
    return QFileInfo(link).canonicalFilePath() == QFileInfo(exePath).canonicalFilePath();
}

Guard::Guard(const QString& lockPath) : m_lockPath(lockPath), m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Only a lock whose owner is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
}

Guard::~Guard()
{
    // Answering ends, and the socket goes, before the lock does.
    m_answerer.reset();
}

QString Guard::folder() const
{
    return QFileInfo(m_lockPath).absolutePath();
}

QString Guard::serverName() const
{
    const QString canonical = QFileInfo(folder()).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((canonical.isEmpty() ? folder() : canonical).toUtf8(), QCryptographicHash::Sha1);
    return "Tarvoni-" + QString::fromLatin1(hash.toHex().left(20));
}

QString Guard::socketPath() const
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + "/" + serverName();
}

bool Guard::takeLock()
{
    const Turn turn(folder());
    m_lastHolder = lockHolder(nullptr);
    // QLockFile takes over a lock whose owner is gone by itself.
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        return false;
    // A file whose native lock no process holds is stale whatever it names
    // (empty, garbled, a process that is not its owner): every live copy
    // keeps that lock for as long as it runs, and removeStaleLockFile()
    // removes the file only when it can take it.
    if (!m_lock->removeStaleLockFile())
        return false;
    qCWarning(lcInstance) << "took over a lock file that no live copy held:" << m_lockPath;
    return m_lock->tryLock(0);
}

void Guard::recordEnding(qint64 pid)
{
    QSaveFile record(endedPath());
    if (!record.open(QIODevice::WriteOnly) || record.write(QByteArray::number(pid)) < 0 || !record.commit())
        qCWarning(lcInstance).noquote() << "cannot record the ending of pid" << pid << "in" << endedPath() << ":"
                                        << record.errorString();
}

qint64 Guard::claimEnded()
{
    QFile record(endedPath());
    if (!record.exists())
        return 0;
    qint64 pid = 0;
    if (record.open(QIODevice::ReadOnly))
        pid = record.read(32).trimmed().toLongLong();
    const QDateTime written = QFileInfo(record).lastModified();
    record.close();
    if (!record.remove())
        qCWarning(lcInstance).noquote() << "cannot remove" << endedPath() << ":" << record.errorString();
    // Only the copy whose lock was taken: a record left by an ending that
    // did not come about names another.
    if (pid > 0 && pid == m_lastHolder)
        return pid;
    // No file named the holder: the copy's, when it was ended a moment ago
    // and has gone.
    const bool fresh = written.isValid() && written.msecsTo(QDateTime::currentDateTime()) < kGiveUpMs;
    if (pid > 0 && m_lastHolder == 0 && fresh && !processRunsExecutable(pid, QCoreApplication::applicationFilePath()))
        return pid;
    qCWarning(lcInstance) << "dropped a record of the ending of pid" << pid << "; the lock taken was pid"
                          << m_lastHolder << "'s";
    return 0;
}

void Guard::listen()
{
    if (m_answerer)
        return;
    // Listening before the start goes on, so a start that comes right after
    // is answered.
    auto answerer = std::make_unique<Answerer>(this);
    if (answerer->listen(socketPath()))
        m_answerer = std::move(answerer);
}

Guard::Answer Guard::askToRaise()
{
    const QString path = socketPath();
    if (path.isEmpty() || !fitsSocketAddress(path)) {
        m_unreached = path.isEmpty() ? QString("no runtime folder") : "the socket's path is too long: " + path;
        return Answer::NotReached;
    }
    // A copy that has just taken the lock may not listen yet: keep trying
    // for a while.
    const QDeadlineTimer reachBy(kReachMs);
    m_wentSilent = false;
    for (;;) {
        QLocalSocket s;
        s.connectToServer(path);
        if (s.waitForConnected(int(qMax(qint64(1), reachBy.remainingTime())))) {
            // Accepted: from now on silence means the copy is hung.
            const QDeadlineTimer answerBy(kAnswerMs);
            const QDeadlineTimer tellBy(kSilentNoticeMs);
            s.write(kRaise);
            (void)s.waitForBytesWritten(int(qMax(qint64(1), answerBy.remainingTime())));
            while (!s.canReadLine() && s.state() == QLocalSocket::ConnectedState && !answerBy.hasExpired()) {
                const QDeadlineTimer& until = !m_toldWaiting && tellBy < answerBy ? tellBy : answerBy;
                (void)s.waitForReadyRead(int(qMax(qint64(1), until.remainingTime())));
                if (!m_toldWaiting && tellBy.hasExpired() && !s.canReadLine()
                    && s.state() == QLocalSocket::ConnectedState) {
                    m_toldWaiting = true;
                    emit waitingForSilentCopy();
                }
            }
            if (s.canReadLine()) {
                // Anything but the answer comes from something that is not
                // this program: not hung, and not to be ended.
                const QByteArray line = s.readLine(kLineMax + 1);
                m_unreached = "it answered " + QString::fromLatin1(line.toPercentEncoding());
                return line == kRaised ? Answer::Raised : Answer::NotReached;
            }
            if (s.state() == QLocalSocket::ConnectedState)
                return Answer::Silent;
            // Closed without an answer: ask again. After a silence the copy
            // has most likely been ended.
            m_wentSilent = m_wentSilent || tellBy.hasExpired();
            m_unreached = "it closed the connection without an answer";
        } else {
            m_unreached = path + ": " + s.errorString();
        }
        if (reachBy.hasExpired())
            return Answer::NotReached;
        QThread::msleep(unsigned(qBound(qint64(1), reachBy.remainingTime(), kRetryMs)));
    }
}

namespace {

std::function<void(qint64)>& goneHook()
{
    static std::function<void(qint64)> hook;
    return hook;
}

} // namespace

void Guard::setGoneHook(std::function<void(qint64 pid)> hook)
{
    goneHook() = std::move(hook);
}

bool Guard::endProcess(qint64 pid)
{
    qCWarning(lcInstance) << "ending a copy that took the connection and did not answer, pid" << pid;
    recordEnding(pid);
    if (::kill(pid_t(pid), SIGTERM) != 0) {
        const int error = errno;
        qCWarning(lcInstance).noquote() << "cannot end pid" << pid << ":" << qt_error_string(error);
        return false;
    }
    // A stopped copy takes the signal only once it runs again.
    ::kill(pid_t(pid), SIGCONT);
    // What decides is the copy's state, looked at afresh after every wait:
    // once it has gone nobody holds the native lock, and the lock is taken.
    // The clocks only say how long a copy that stays is given; a start that
    // was held up itself (a loaded machine, a stop) still looks once more
    // when it runs again, and a copy killed late gets its full time to go.
    const QDeadlineTimer killBy(kTermMs);
    QDeadlineTimer goneBy(QDeadlineTimer::Forever);
    bool toldGone = false;
    for (;;) {
        if (goneHook() && !toldGone && !processRunsExecutable(pid, QCoreApplication::applicationFilePath())) {
            toldGone = true;
            goneHook()(pid);
        }
        // Its file is stale once the copy has gone, even while the copy is
        // not yet reaped (with the test's hook, tried once the hook was told).
        if ((toldGone || !goneHook()) && takeLock())
            return true;
        // Gone, and the lock in other hands: another start that ended it too
        // was quicker. Who runs now is for acquire() to find out.
        if (!processRunsExecutable(pid, QCoreApplication::applicationFilePath()) && lockHolder(nullptr) != pid)
            return false;
        if (goneBy.isForever()) {
            if (killBy.hasExpired()) {
                // Only the copy itself: its number may have gone to another
                // program once it ended.
                if (processRunsExecutable(pid, QCoreApplication::applicationFilePath()))
                    ::kill(pid_t(pid), SIGKILL);
                goneBy.setRemainingTime(kGoneMs);
            }
        } else if (goneBy.hasExpired()) {
            qCWarning(lcInstance).noquote()
                << "the ended copy, pid" << pid << ", still holds the lock"
                << (processRunsExecutable(pid, QCoreApplication::applicationFilePath()) ? "and runs" : "(it has gone)");
            return false;
        }
        QThread::msleep(unsigned(kRetryMs));
    }
}

qint64 Guard::lockHolder(QString* host) const
{
    qint64 pid = 0;
    QString name, app;
    if (!m_lock->getLockInfo(&pid, &name, &app))
        return 0;
    if (host)
        *host = name;
    return pid;
}

Outcome Guard::acquire()
{
    // A folder (or any other non-file) at the lock's path can be neither
    // locked nor taken over: only the operator can move it away.
    const QFileInfo at(m_lockPath);
    if (at.exists() && !at.isFile()) {
        qCWarning(lcInstance) << "the lock file's path is taken by something that is no file:" << m_lockPath;
        return Outcome::LockNotAFile;
    }
    if (takeLock()) {
        listen();
        // The lock of a copy another start has just ended as hung: this
        // start, which runs, tells.
        if (const qint64 ended = claimEnded()) {
            m_previous = true;
            m_holder = ended;
            return Outcome::EndedEarlier;
        }
        return Outcome::Alone;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        const int error = ::access(QFile::encodeName(folder()).constData(), W_OK) == 0 ? 0 : errno;
        qCWarning(lcInstance).noquote() << "cannot make the lock file" << m_lockPath << ":"
                                        << (error ? qt_error_string(error) : QString("error %1").arg(m_lock->error()));
        return Outcome::FolderNotWritable;
    }
    m_previous = true;
    const QString exe = QCoreApplication::applicationFilePath();
    // The copy that was found hung and has gone, if any: named to staff when
    // the lock ends up ours.
    qint64 ended = 0;
    // Starts at the same moment race for a copy that has just gone: each
    // looks again at who holds the lock, and asks that copy in turn. Every
    // round follows a copy that went or a lock that changed hands, so a few
    // are plenty.
    const QDeadlineTimer giveUpBy(kGiveUpMs);
    for (int asked = 0; asked < kRounds && !giveUpBy.hasExpired();) {
        if (asked > 0 && takeLock()) {
            if (const qint64 recorded = claimEnded())
                ended = recorded;
            m_holder = ended;
            listen();
            return ended ? Outcome::EndedEarlier : Outcome::Alone;
        }
        QString host;
        const qint64 pid = lockHolder(&host);
        // The lock of this very process is no other copy to ask.
        if (pid == QCoreApplication::applicationPid())
            return Outcome::Failed;
        const bool here = pid > 0 && host == QSysInfo::machineHostName();
        // A copy on its way out holds its lock a moment longer than it runs.
        if (asked > 0 && here && !processRunsExecutable(pid, exe)) {
            QThread::msleep(unsigned(kRetryMs));
            continue;
        }
        ++asked;
        m_holder = pid;
        switch (askToRaise()) {
        case Answer::Raised:
            return Outcome::Raised;
        case Answer::NotReached:
            if (lockHolder(nullptr) != pid || (here && !processRunsExecutable(pid, exe))) {
                // The copy asked has gone (another start ended it, or it
                // crashed): when it had kept silent, it was hung.
                if (m_wentSilent)
                    ended = pid;
                continue;
            }
            qCWarning(lcInstance).noquote()
                << "a running copy holds the lock but cannot be reached; it is left alone, pid" << pid
                << "(" + m_unreached + ")";
            return Outcome::Unreachable;
        case Answer::Silent:
            break;
        }
        if (!here)
            return Outcome::Failed;
        if (!processRunsExecutable(pid, exe))
            continue;
        if (endProcess(pid)) {
            claimEnded();
            listen();
            return Outcome::EndedEarlier;
        }
        if (processRunsExecutable(pid, exe)) {
            // Not ended after all: its lock is not to be taken for an ended one.
            claimEnded();
            return Outcome::Failed;
        }
        // Gone, and another start took the lock it left: ask that one.
        ended = pid;
    }
    qCWarning(lcInstance) << "the lock kept changing hands; this start gives up";
    return Outcome::Failed;
}

} // namespace singleinstance
