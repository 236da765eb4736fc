#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcInstance, "tarvoni.instance")

namespace singleinstance {

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "ok\n";
// How long the answering thread waits for one peer's line.
constexpr int kPeerMs = 2000;
// The longest line read from a peer: a request is a few bytes.
constexpr qsizetype kLineMax = 64;
// Peers served at once; more wait in the listening queue.
constexpr size_t kMaxPeers = 16;
// How often a start tries again to reach a copy that does not listen yet.
constexpr qint64 kRetryMs = 100;

// A file descriptor, closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// The address of the socket file at path; false when the path does not fit
// in one (it is never cut short).
bool socketAddress(const QByteArray& path, sockaddr_un* address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A connection to the socket at path, made at once or not at all (nobody
// listens there, or the listening queue is full).
Fd connectOnce(const QByteArray& path)
{
    sockaddr_un address;
    if (!socketAddress(path, &address))
        return {};
    Fd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s.valid() || ::connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return s;
}

void pauseBefore(const QDeadlineTimer& deadline)
{
    QThread::msleep(unsigned(qBound(qint64(1), deadline.remainingTime(), kRetryMs)));
}

// A connection made before the deadline, trying every kRetryMs.
Fd connectBefore(const QByteArray& path, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (Fd s = connectOnce(path); s.valid())
            return s;
        if (deadline.hasExpired())
            return {};
        pauseBefore(deadline);
    }
}

enum class Read {
    Line,  // the line is whole: up to and with its first newline
    More,  // no newline yet
    Ended  // the peer closed or failed, or sent kLineMax bytes without a newline
};

// Adds what the peer has sent to line, never more than kLineMax bytes in all.
Read readSome(int fd, QByteArray* line)
{
    char buffer[kLineMax];
    const ssize_t n = ::recv(fd, buffer, size_t(kLineMax - line->size()), 0);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Read::More : Read::Ended;
    if (n == 0)
        return Read::Ended;
    line->append(buffer, n);
    const qsizetype end = line->indexOf('\n');
    if (end >= 0) {
        line->truncate(end + 1);
        return Read::Line;
    }
    return line->size() >= kLineMax ? Read::Ended : Read::More;
}

bool sendAll(int fd, const QByteArray& data)
{
    return ::send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL) == data.size();
}

// Sends the request and reads the answer's line until the deadline; More
// when the peer stays silent until then.
Read exchange(int fd, const QByteArray& request, QByteArray* answer, const QDeadlineTimer& deadline)
{
    if (!sendAll(fd, request))
        return Read::Ended;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, int(qMax(qint64(0), deadline.remainingTime())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Read::Ended;
        if (n == 0)
            return Read::More;
        if (const Read r = readSome(fd, answer); r != Read::More)
            return r;
    }
}

// True when no process holds the lock file's native lock: a live copy keeps
// it locked for as long as it runs. A file that cannot be opened is judged
// by whether a copy listens on the folder's socket.
bool nobodyHolds(const QString& path, const QString& socketPath)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return !connectBefore(QFile::encodeName(socketPath), QDeadlineTimer(500)).valid();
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
// The thread waits in poll() on the listening socket, the peers and a wake-up
// counter that ends it. Each peer has kPeerMs to send its line, and peers are
// served side by side, so one that sends nothing holds up no other. The
// request to come to the front is handed to the guard's thread.
class Answerer {
public:
    explicit Answerer(Guard* guard) : m_guard(guard) {}
    ~Answerer()
    {
        if (m_thread.joinable()) {
            const quint64 one = 1;
            (void)::write(m_wake.get(), &one, sizeof one);
            m_thread.join();
        }
        // The file goes only while it is still the one this copy made.
        struct stat at;
        if (m_made && ::lstat(m_path.constData(), &at) == 0 && at.st_dev == m_device && at.st_ino == m_inode)
            ::unlink(m_path.constData());
    }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    // Listens at path and starts answering; false, logged, when it cannot.
    bool listen(const QString& path)
    {
        m_path = QFile::encodeName(path);
        sockaddr_un address;
        if (!socketAddress(m_path, &address)) {
            qCWarning(lcInstance) << "cannot listen for other starts: the socket's path is too long:" << path;
            return false;
        }
        m_server = Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        m_wake = Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!m_server.valid() || !m_wake.valid())
            return failed(path);
        // Only the holder of the lock listens, so a socket left by a crashed
        // copy is ours to remove; anything else at the path stays.
        struct stat at;
        if (::lstat(m_path.constData(), &at) == 0 && S_ISSOCK(at.st_mode))
            ::unlink(m_path.constData());
        // bind() makes the file with the socket's own mode less the umask:
        // from its first moment no other user can connect.
        if (::fchmod(m_server.get(), S_IRUSR | S_IWUSR) != 0
            || ::bind(m_server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return failed(path);
        m_made = ::lstat(m_path.constData(), &at) == 0;
        m_device = at.st_dev;
        m_inode = at.st_ino;
        if (!m_made || ::listen(m_server.get(), SOMAXCONN) != 0)
            return failed(path);
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error& e) {
            qCWarning(lcInstance) << "cannot listen for other starts:" << path << e.what();
            return false;
        }
        return true;
    }

private:
    struct Peer {
        Fd fd;
        QByteArray line;
        QDeadlineTimer deadline;
    };

    bool failed(const QString& path)
    {
        qCWarning(lcInstance) << "cannot listen for other starts:" << path << qt_error_string(errno);
        return false;
    }

    // Runs on the answering thread until the wake-up counter is written.
    void run()
    {
        std::vector<Peer> peers;
        std::vector<pollfd> polled;
        // Set when accepting fails for want of descriptors or memory, so the
        // thread does not spin on a queue it cannot take from.
        QDeadlineTimer acceptPause;
        for (;;) {
            const bool accepting = peers.size() < kMaxPeers && acceptPause.hasExpired();
            polled.clear();
            polled.push_back({m_wake.get(), POLLIN, 0});
            polled.push_back({m_server.get(), short(accepting ? POLLIN : 0), 0});
            qint64 timeout = acceptPause.hasExpired() ? -1 : acceptPause.remainingTime();
            for (const Peer& peer : peers) {
                polled.push_back({peer.fd.get(), POLLIN, 0});
                const qint64 left = peer.deadline.remainingTime();
                timeout = timeout < 0 ? left : qMin(timeout, left);
            }
            if (::poll(polled.data(), nfds_t(polled.size()), int(timeout)) < 0) {
                if (errno == EINTR)
                    continue;
                qCWarning(lcInstance) << "stopped answering other starts:" << qt_error_string(errno);
                return;
            }
            if (polled[0].revents != 0)
                return;
            for (size_t i = peers.size(); i-- > 0;) {
                const bool done = polled[i + 2].revents != 0 ? answer(peers[i]) : peers[i].deadline.hasExpired();
                if (done)
                    peers.erase(peers.begin() + qsizetype(i));
            }
            if ((polled[1].revents & POLLIN) == 0)
                continue;
            while (peers.size() < kMaxPeers) {
                Fd s(::accept4(m_server.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (!s.valid()) {
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                        acceptPause.setRemainingTime(kRetryMs);
                    break;
                }
                peers.push_back({std::move(s), {}, QDeadlineTimer(kPeerMs)});
            }
        }
    }

    // Reads what the peer sent and answers a whole line; true when the
    // peer is done with: answered, closed, or out of time.
    bool answer(Peer& peer)
    {
        switch (readSome(peer.fd.get(), &peer.line)) {
        case Read::More:
            return peer.deadline.hasExpired();
        case Read::Ended:
            return true;
        case Read::Line:
            break;
        }
        if (peer.line == kRaise) {
            (void)sendAll(peer.fd.get(), kRaised);
            Guard* guard = m_guard;
            QMetaObject::invokeMethod(guard, [guard] { emit guard->raiseRequested(); }, Qt::QueuedConnection);
        }
        return true;
    }

    Guard* m_guard;
    QByteArray m_path;
    Fd m_server;
    Fd m_wake;
    bool m_made = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::thread m_thread;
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
    // Where local sockets of a bare name have always been made, so starts of
    // earlier and later builds find each other.
    return QDir::tempPath() + "/" + serverName();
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
    if (!m_lock->getLockInfo(&pid, &host, &app) && nobodyHolds(m_lockPath, socketPath())) {
        qCWarning(lcInstance) << "taking over a lock file without a live owner:" << m_lockPath;
        m_lock->removeStaleLockFile();
        QFile::remove(m_lockPath);
        return m_lock->tryLock(0);
    }
    return false;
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

bool Guard::askToRaise()
{
    const QDeadlineTimer deadline(kAnswerMs);
    const QByteArray path = QFile::encodeName(socketPath());
    // A copy that has just taken the lock may not listen yet: keep trying
    // until the deadline.
    for (;;) {
        const Fd s = connectBefore(path, deadline);
        if (!s.valid())
            return false;
        QByteArray answer;
        switch (exchange(s.get(), kRaise, &answer, deadline)) {
        case Read::Line:
            return answer == kRaised;
        case Read::More:
            return false; // connected but silent until the deadline: hung
        case Read::Ended:
            break; // closed without an answer: ask again
        }
        if (deadline.hasExpired())
            return false;
        pauseBefore(deadline);
    }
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
