#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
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

// The lock file: made exclusively, holding the owner's process number,
// program name and host, one a line, and kept under the file's native lock
// for as long as the owner runs. A file whose native lock nobody holds is
// stale. The contents are not forced to the disk: they only have to outlast
// the owner's run, and a copy that finds them lost after a power cut takes
// the lock over as stale.
class LockFile {
public:
    enum Error { NoError, LockFailedError, PermissionError, UnknownError };

    explicit LockFile(const QString& path) : m_path(path), m_native(QFile::encodeName(path)) {}
    ~LockFile()
    {
        if (m_fd < 0)
            return;
        // Removed while still locked, so no other start sees it ownerless.
        ::unlink(m_native.constData());
        ::close(m_fd);
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock, trying again for up to timeoutMs while another holds
    // it; a stale file is removed and the lock taken.
    bool tryLock(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (attempt())
                return true;
            if (m_error != LockFailedError || deadline.hasExpired())
                return false;
            QThread::msleep(unsigned(qBound(qint64(1), deadline.remainingTime(), qint64(20))));
        }
    }
    Error error() const { return m_error; }
    // The owner as the file names it; false when the file cannot be read or
    // does not name a process.
    bool getLockInfo(qint64* pid, QString* host, QString* app) const
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = f.read(4096).split('\n');
        if (lines.size() < 3)
            return false;
        bool ok = false;
        const qint64 n = lines[0].toLongLong(&ok);
        if (!ok || n <= 0)
            return false;
        *pid = n;
        *app = QString::fromUtf8(lines[1]);
        *host = QString::fromUtf8(lines[2]);
        return true;
    }
    // Removes the file when no process holds its native lock.
    bool removeStaleLockFile()
    {
        const int fd = ::open(m_native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT;
        // Held while the file goes, so a start that opened it meanwhile
        // finds it held and does not remove a new owner's file.
        const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(m_native.constData()) == 0;
        ::close(fd);
        return stale;
    }

private:
    bool attempt()
    {
        const int fd = ::open(m_native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) {
                m_error = errno == EACCES || errno == EROFS || errno == ENOENT || errno == EPERM ? PermissionError
                                                                                                : UnknownError;
                return false;
            }
            m_error = LockFailedError;
            // A file nobody holds is taken over at once.
            return removeStaleLockFile() && attempt();
        }
        // The native lock fails only where the file system has none; the
        // file itself still keeps other starts out.
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                 + QCoreApplication::applicationName().toUtf8() + '\n'
                                 + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::write(fd, owner.constData(), size_t(owner.size())) != owner.size()) {
            ::unlink(m_native.constData());
            ::close(fd);
            m_error = UnknownError;
            return false;
        }
        m_fd = fd;
        m_error = NoError;
        return true;
    }

    QString m_path;
    QByteArray m_native;
    int m_fd = -1;
    Error m_error = NoError;
};

// Answers other starts on a thread of its own: the screens' thread may be
// held for seconds (a commit waiting for a file another counter holds, a long
// report, a modal box), and a second start must not take that for a hung copy.
// The request to come to the front is handed to the guard's thread.
class Answerer : public QObject {
public:
    explicit Answerer(Guard* guard) : m_guard(guard) {}

    // Runs on the answering thread.
    bool listen(const QString& name)
    {
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        // Only the holder of the lock listens, so a name left by a crashed copy is ours to remove.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            qCWarning(lcInstance) << "cannot listen for other starts:" << server->errorString();
            return false;
        }
        connect(server, &QLocalServer::newConnection, this, [this, server] {
            while (QLocalSocket* s = server->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QLocalSocket::readyRead, this, [this, s] { answer(s); });
                if (s->canReadLine())
                    answer(s);
            }
        });
        return true;
    }

private:
    void answer(QLocalSocket* s)
    {
        if (!s->canReadLine())
            return;
        if (s->readLine() == kRaise) {
            s->write(kRaised);
            s->flush();
            Guard* guard = m_guard;
            QMetaObject::invokeMethod(guard, [guard] { emit guard->raiseRequested(); }, Qt::QueuedConnection);
        }
        s->disconnectFromServer();
    }

    Guard* m_guard;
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

Guard::Guard(const QString& lockPath) : m_lockPath(lockPath), m_lock(std::make_unique<LockFile>(lockPath))
{
}

Guard::~Guard()
{
    if (m_answerThread) {
        m_answerThread->quit();
        m_answerThread->wait();
    }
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
    if (m_lock->error() != LockFile::LockFailedError)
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
    m_answerThread = new QThread(this);
    m_answerThread->setObjectName("single instance");
    m_answerer = new Answerer(this);
    m_answerer->moveToThread(m_answerThread);
    connect(m_answerThread, &QThread::finished, m_answerer, &QObject::deleteLater);
    m_answerThread->start();
    // Listening before the start goes on, so a start that comes right after
    // is answered.
    const QString name = serverName();
    bool listening = false;
    QMetaObject::invokeMethod(
        m_answerer, [this, &name, &listening] { listening = m_answerer->listen(name); },
        Qt::BlockingQueuedConnection);
    if (!listening)
        qCWarning(lcInstance) << "cannot listen for other starts:" << name;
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
    // A folder (or any other non-file) at the lock's path can be neither
    // locked nor taken over: only the operator can move it away.
    const QFileInfo at(m_lockPath);
    if (at.exists() && !at.isFile()) {
        qCWarning(lcInstance) << "the lock file's path is taken by something that is no file:" << m_lockPath;
        return Outcome::LockNotAFile;
    }
    if (takeLock()) {
        listen();
        return Outcome::Alone;
    }
    if (m_lock->error() == LockFile::PermissionError || m_lock->error() == LockFile::UnknownError) {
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
