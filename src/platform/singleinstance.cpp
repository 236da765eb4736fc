#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "tarvoni.instance")

namespace singleinstance {

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "ok\n";

// True when no process holds the lock file's native lock: a live copy keeps
// it locked for as long as it runs. A file that cannot be opened is judged
// by whether a copy listens on the folder's socket.
bool nobodyHolds(const QString& path, const QString& serverName)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        QLocalSocket s;
        s.connectToServer(serverName);
        return !s.waitForConnected(500);
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

bool alive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

} // namespace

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
    m_lock->setStaleLockTime(0);
}

Guard::~Guard()
{
    if (m_server)
        m_server->close();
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

bool Guard::takeLock()
{
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        return false;
    // An empty or garbled lock file tells no owner; it is stale when no
    // process holds it.
    qint64 pid = 0;
    QString host, app;
    if (!m_lock->getLockInfo(&pid, &host, &app) && nobodyHolds(m_lockPath, serverName())) {
        qCWarning(lcInstance) << "taking over a lock file without a live owner:" << m_lockPath;
        m_lock->removeStaleLockFile();
        QFile::remove(m_lockPath);
        return m_lock->tryLock(0);
    }
    return false;
}

void Guard::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the lock listens, so a name left by a crashed copy is ours to remove.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName())) {
        qCWarning(lcInstance) << "cannot listen for other starts:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine())
                    return;
                if (s->readLine() == kRaise) {
                    s->write(kRaised);
                    s->flush();
                    emit raiseRequested();
                }
                s->disconnectFromServer();
            });
        }
    });
}

bool Guard::askToRaise()
{
    const QDeadlineTimer deadline(kAnswerMs);
    // A copy that has just taken the lock may not listen yet: keep trying
    // until the deadline.
    while (!deadline.hasExpired()) {
        QLocalSocket s;
        s.connectToServer(serverName());
        if (s.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            s.write(kRaise);
            s.flush();
            while (!s.canReadLine() && !deadline.hasExpired()) {
                if (!s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                    break;
            }
            if (s.canReadLine() && s.readLine() == kRaised)
                return true;
            if (s.state() == QLocalSocket::ConnectedState)
                return false; // connected but silent until the deadline: hung
        }
        QThread::msleep(100);
    }
    return false;
}

bool Guard::endProcess(qint64 pid)
{
    qCWarning(lcInstance) << "ending a copy that does not answer, pid" << pid;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    // A stopped copy takes the signal only once it runs again.
    ::kill(pid_t(pid), SIGCONT);
    for (int i = 0; i < 50; ++i) {
        if (m_lock->tryLock(100))
            return true;
        if (!alive(pid))
            m_lock->removeStaleLockFile();
        else if (i == 30)
            ::kill(pid_t(pid), SIGKILL);
    }
    return false;
}

Outcome Guard::acquire()
{
    if (takeLock()) {
        listen();
        return Outcome::Alone;
    }
    if (m_lock->error() == QLockFile::PermissionError || m_lock->error() == QLockFile::UnknownError) {
        qCWarning(lcInstance) << "cannot make the lock file" << m_lockPath;
        return Outcome::FolderNotWritable;
    }
    m_previous = true;
    qint64 pid = 0;
    QString host, app;
    const bool known = m_lock->getLockInfo(&pid, &host, &app);
    // The lock of this very process is no other copy to ask.
    if (known && pid == QCoreApplication::applicationPid())
        return Outcome::Failed;
    if (askToRaise())
        return Outcome::Raised;
    if (!known)
        return Outcome::Failed;
    if (host != QSysInfo::machineHostName() || pid == QCoreApplication::applicationPid()
        || !processRunsExecutable(pid, QCoreApplication::applicationFilePath()))
        return Outcome::Failed;
    if (!endProcess(pid))
        return Outcome::Failed;
    listen();
    return Outcome::EndedEarlier;
}

} // namespace singleinstance
