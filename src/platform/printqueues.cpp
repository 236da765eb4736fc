#include "platform/printqueues.h"

#include "platform/background.h"
#include "platform/cupslib.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcQueues, "tarvoni.printqueues")

namespace printqueues {

namespace {

// How long a read waits for the print system: to connect, and for each
// answer.
constexpr int kConnectMs = 5000;
std::atomic<double> gAnswerSeconds{10};

// libcups: the platform's one binding (platform/cupslib).
using cupslib::Cups;
using cupslib::cups;

// What is known of one queue of one print server.
struct Entry {
    bool known = false; // read at least once
    int dpi = 0;
    QByteArray stamp;   // what the read saw of the queue's configuration
    int reads = 0;
    bool running = false; // a read or check of it is under way
    bool again = false;   // read it again, whatever it finds, once that ends
    bool forced = false;  // the next read starts whatever the stamp says
    QString failure;      // the last failure logged, so that it is logged once
    QString defaultQueue; // of the print server as a whole (queue "")
    QString lastDefault;  // the last queue it named its default ("" none yet)
    QString nextDefault;  // the default it names once that queue's read ends
    bool relist = false;  // the server's next read lists its queues again
    bool listed = false;  // its queues have been listed
    QStringList queues;   // as last listed, with their descriptions
    QHash<QString, QString> descriptions;
};

struct State {
    std::mutex mutex;
    std::condition_variable idle;
    QHash<QString, Entry> entries; // by key()
    int running = 0;               // threads under way
    QString programFolder;         // as the screen's thread last gave it
    QString readDefault;           // a default queue read, not yet remembered
};

// Never destroyed: a read the print system does not answer may still be
// under way when the program ends.
State& state()
{
    static State* s = new State;
    return *s;
}

// The print server jobs go to now (lp uses the same): "" for the system's.
QString currentServer()
{
    return qEnvironmentVariable("CUPS_SERVER");
}

// The program folder, taken for the reads on the thread that asks (the
// threads of the reads never read it themselves). Called with the state's
// lock held.
void takeProgramFolder()
{
    state().programFolder = paths::programFolder();
}

// The file of the program folder whose presence tells that this counter
// has read a default queue from a print system (once, in any run): it
// holds the first one's name.
QString defaultReadFile(const QString& programFolder)
{
    return programFolder + "/printsystem.txt";
}

// The default queue the file of the program folder names: the last one
// this counter read from a print system; "" when the file names none it
// can read (rememberedQueue), nothing when it never read one (no file).
std::optional<QString> rememberedDefault(const QString& programFolder)
{
    if (programFolder.isEmpty() || !QFileInfo::exists(defaultReadFile(programFolder)))
        return std::nullopt;
    QFile memo(defaultReadFile(programFolder));
    if (!memo.open(QIODevice::ReadOnly)) {
        qCWarning(lcQueues).noquote() << "cannot read" << memo.fileName() << memo.errorString();
        return QString();
    }
    // (A queue's name is short: more is no name.)
    return rememberedQueue(memo.read(4096));
}

// Notes that this counter has read a default queue from a print system,
// and which: a file written whole under a temporary name and renamed, each
// time the default read is another than the one it names. A failure is
// logged.
void rememberDefaultRead(const QString& programFolder, const QString& queue)
{
    const QString file = defaultReadFile(programFolder);
    if (programFolder.isEmpty() || rememberedDefault(programFolder) == queue)
        return;
    QSaveFile memo(file);
    if (memo.open(QIODevice::WriteOnly) && memo.write(queue.toUtf8() + '\n') > 0 && memo.commit())
        return;
    qCWarning(lcQueues).noquote() << "cannot write" << file << memo.errorString();
}

// Whether nothing takes connections where the print server is named: its
// socket is absent or refuses them, or its host refuses the port on every
// address. A server that takes the connection, is not answered within
// kConnectMs or cannot be looked up is not: it may answer later.
bool unreachable(const QString& server, int port)
{
    if (server.startsWith('/')) {
        const QByteArray path = QFile::encodeName(server);
        sockaddr_un address{};
        if (size_t(path.size()) >= sizeof address.sun_path)
            return false;
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const int error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
        ::close(fd);
        return error == ENOENT || error == ENOTDIR || error == ECONNREFUSED;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(server.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool refused = false, other = false;
    for (const addrinfo* a = found; a && !other; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue; // an address family this machine does not have
        int error = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t size = sizeof error;
            if (::poll(&p, 1, kConnectMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = ETIMEDOUT;
        }
        ::close(fd);
        if (error == ECONNREFUSED)
            refused = true;
        else if (error != EADDRNOTAVAIL && error != ENETUNREACH && error != EAFNOSUPPORT)
            other = true;
    }
    ::freeaddrinfo(found);
    return refused && !other;
}

QString key(const QString& server, const QString& queue)
{
    return server + '\n' + queue;
}

int dpiOf(int across, ipp_res_t units)
{
    return units == IPP_RES_PER_CM ? qRound(across * 2.54) : across;
}

QByteArray modified(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() ? QByteArray::number(info.lastModified().toMSecsSinceEpoch()) : QByteArray("-");
}

// A connection to the print server, given up on when it does not answer.
class Connection {
public:
    Connection(const Cups& api, const QString& server) : m_api(api)
    {
        // Per thread: this thread's requests go to the server named.
        m_api.setServer(server.isEmpty() ? nullptr : server.toLocal8Bit().constData());
        m_http = m_api.connect(m_api.server(), m_api.port(), nullptr, AF_UNSPEC, m_api.encryption(), 1, kConnectMs,
                               nullptr);
        if (m_http)
            m_api.setTimeout(m_http, gAnswerSeconds.load(), [](http_t*, void*) { return 0; }, nullptr);
    }
    ~Connection()
    {
        if (m_http)
            m_api.close(m_http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* http() const { return m_http; }

private:
    const Cups& m_api;
    http_t* m_http = nullptr;
};

// What tells whether the queue's resolution may have changed since it was
// read: the scheduler's time of the queue's last configuration change (in
// seconds) and its default resolution, and the user's and the system's
// lpoptions files. Empty when the print system did not answer.
QByteArray stampOf(const Cups& api, http_t* http, const QString& queue)
{
    ipp_t* request = api.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[1024];
    api.assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                    queue.toUtf8().constData());
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-config-change-time", "printer-resolution-default"};
    api.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* answer = api.doRequest(http, request, "/");
    if (!answer)
        return QByteArray();
    QByteArray stamp = "-";
    if (ipp_attribute_t* changed = api.findAttribute(answer, "printer-config-change-time", IPP_TAG_INTEGER))
        stamp = QByteArray::number(api.integer(changed, 0));
    if (ipp_attribute_t* d = api.findAttribute(answer, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
        int down = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        stamp += ' ' + QByteArray::number(api.resolution(d, 0, &down, &units)) + 'x' + QByteArray::number(down)
                 + (units == IPP_RES_PER_CM ? "dpcm" : "dpi");
    }
    api.deleteIpp(answer);
    const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT", "/etc/cups");
    return stamp + ' ' + modified(QDir::homePath() + "/.cups/lpoptions") + ' ' + modified(serverRoot + "/lpoptions");
}

// The queue's resolution as the print system gives it; nothing when it did
// not answer.
std::optional<int> resolutionOf(const Cups& api, http_t* http, const QString& queue)
{
    cups_dest_t* dest = api.namedDest(http, queue.toUtf8().constData(), nullptr);
    if (!dest) {
        // A queue the print system does not know has no resolution (and
        // one that did not answer is not known not to be there).
        if (api.lastStatus() == IPP_STATUS_ERROR_NOT_FOUND && api.connectionError(http) == 0)
            return 0;
        return std::nullopt;
    }
    int dpi = 0;
    // The user's own default first (lpoptions), as the CUPS client marks it.
    for (const char* name : {"Resolution", "printer-resolution"})
        if (!dpi)
            if (const char* value = api.option(name, dest->num_options, dest->options))
                dpi = resolutionOfValue(QString::fromUtf8(value));
    if (!dpi)
        if (cups_dinfo_t* info = api.copyDestInfo(http, dest)) {
            if (ipp_attribute_t* d = api.findDestDefault(http, dest, info, "printer-resolution")) {
                int down = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int across = api.resolution(d, 0, &down, &units);
                dpi = across > 0 ? dpiOf(across, units) : 0;
            }
            api.freeDestInfo(info);
        }
    api.freeDests(1, dest);
    return dpi;
}

void start(const QString& server, const QString& queue);

// The library's words for its last failure, after a colon; "" when it has
// none (a request given up on for want of an answer).
QString why(const Cups& api)
{
    if (api.lastStatus() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    return ": " + QString::fromUtf8(api.lastError());
}

// Logs a failure of a queue's read once, until a read goes through.
void noteFailure(const QString& k, const QString& what)
{
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Entry& e = s.entries[k];
        if (e.failure == what)
            return;
        e.failure = what;
    }
    qCWarning(lcQueues).noquote() << what;
}

// The print server's default queue is queue ("" none) from now on.
// Called with the state's lock held.
void nameDefault(const QString& server, const QString& queue)
{
    Entry& e = state().entries[key(server, QString())];
    e.known = true;
    e.defaultQueue = queue;
    e.nextDefault.clear();
    if (!queue.isEmpty()) {
        e.lastDefault = queue;
        state().readDefault = queue;
    }
}

// Notes the print server's default queue ("" none). A queue not read yet
// is read first, and named the default once its read has ended (answered
// or not): a document made for the default meanwhile would not know the
// resolution its printer prints at; until then the default named before
// stands. Called with the state's lock held.
void noteDefault(const QString& server, const QString& queue)
{
    State& s = state();
    const Entry named = s.entries.value(key(server, queue));
    if (queue.isEmpty() || named.known)
        return nameDefault(server, queue);
    s.entries[key(server, QString())].nextDefault = queue;
    if (!named.running)
        start(server, queue);
}

// The print server cannot be reached at all. Where this counter never read
// a default queue from a print system (in this run or one before), it has
// none: jobs for the default printer become PDF files. Otherwise the one
// read is waited for, as for a print system that does not answer. Whether
// it has none.
bool noteUnreachable(const QString& server)
{
    State& s = state();
    QString folder;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        folder = s.programFolder;
    }
    if (folder.isEmpty() || QFileInfo::exists(defaultReadFile(folder)))
        return false;
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry& e = s.entries[key(server, QString())];
    if (!e.lastDefault.isEmpty() || !s.readDefault.isEmpty())
        return false;
    nameDefault(server, QString());
    return true;
}

// The queue the print server names its default ("" none), asked on its
// own (a listing's mark of the default comes from a request of its own that
// may go unanswered without a word); nothing when it did not answer, the
// failure logged under k.
std::optional<QString> defaultNamed(const Cups& api, http_t* http, const QString& k)
{
    cups_dest_t* dest = api.namedDest(http, nullptr, nullptr);
    // (A request given up for want of an answer is told as "no default
    // destination" too: only a connection without an error says so.)
    if (!dest && (api.lastStatus() != IPP_STATUS_ERROR_NOT_FOUND || api.connectionError(http) != 0)) {
        noteFailure(k, QString("the print system %1 does not name its default queue%2")
                           .arg(QString::fromLocal8Bit(api.server()), why(api)));
        return std::nullopt;
    }
    const QString name = dest ? QString::fromUtf8(dest->name) : QString();
    if (dest)
        api.freeDests(1, dest);
    return name;
}

// The print server as a whole ("" stands for it): when it must be read
// again, every queue it has is read, each on a thread of its own;
// otherwise its default queue is checked.
void readServer(const Cups& api, http_t* http, const QString& server)
{
    const QString k = key(server, QString());
    bool all = false, list = false;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        Entry& e = s.entries[k];
        all = e.forced || !e.known;
        list = all || e.relist;
        e.forced = false;
        e.relist = false;
    }
    if (!list) {
        const std::optional<QString> name = defaultNamed(api, http, k);
        if (!name)
            return;
        // Naming none, its queues are listed with it: whether the queue
        // that was the default is gone or only lost its mark is told by
        // the list.
        if (!name->isEmpty()) {
            State& s = state();
            std::lock_guard<std::mutex> lock(s.mutex);
            noteDefault(server, *name);
            return;
        }
    }
    cups_dest_t* dests = nullptr;
    const int n = api.getDests(http, &dests);
    // A listing given up for want of an answer, or cut off with its
    // connection, is no answer: it never says that there is no queue, and
    // so no default (only a connection without an error says so).
    if (n == 0
        && ((api.lastStatus() > IPP_STATUS_OK_EVENTS_COMPLETE && api.lastStatus() != IPP_STATUS_ERROR_NOT_FOUND)
            || api.connectionError(http) != 0)) {
        noteFailure(k, QString("cannot list the queues of the print system %1%2")
                           .arg(QString::fromLocal8Bit(api.server()), why(api)));
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        Entry& e = s.entries[k];
        e.forced = e.forced || all;
        e.relist = e.relist || !all;
        return;
    }
    const std::optional<QString> byDefault = defaultNamed(api, http, k);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    QStringList names;
    QHash<QString, QString> descriptions;
    for (int i = 0; i < n; ++i) {
        if (dests[i].instance)
            continue;
        const QString name = QString::fromUtf8(dests[i].name);
        names << name;
        if (const char* info = api.option("printer-info", dests[i].num_options, dests[i].options))
            descriptions.insert(name, QString::fromUtf8(info));
        // Every queue again when all are read; else those not known yet.
        Entry& queue = s.entries[key(server, name)];
        if (!all && (queue.known || queue.running))
            continue;
        queue.forced = all;
        start(server, name);
    }
    api.freeDests(n, dests);
    Entry& e = s.entries[k];
    e.listed = true;
    e.queues = names;
    e.descriptions = descriptions;
    if (byDefault) {
        noteDefault(server, *byDefault);
    } else {
        // Listed, its default not told: asked again.
        e.forced = e.forced || all;
        e.relist = e.relist || !all;
    }
}

// On a thread of its own: checks the queue, and reads it when it is not
// known, was changed or must be read again.
void readQueue(const QString& server, const QString& queue)
{
    const QString k = key(server, queue);
    const Cups* api = cups();
    if (!api) {
        if (queue.isEmpty() && noteUnreachable(server))
            noteFailure(k, "the print system's library cannot be used (" + cupslib::error()
                               + "), and no default printer was ever read here: documents for it become PDF files");
        else
            noteFailure(k, "the print system's library cannot be used: " + cupslib::error());
        return;
    }
    Connection c(*api, server);
    if (!c.http()) {
        const QString named = QString::fromLocal8Bit(api->server());
        if (queue.isEmpty() && unreachable(named, api->port()) && noteUnreachable(server))
            noteFailure(k, QString("nothing takes connections as the print system %1, and no default printer was ever "
                                   "read here: documents for it become PDF files")
                               .arg(named));
        else
            noteFailure(k, QString("cannot reach the print system %1 for the queue %2%3").arg(named, queue, why(*api)));
        return;
    }
    if (queue.isEmpty())
        return readServer(*api, c.http(), server);
    const QByteArray stamp = stampOf(*api, c.http(), queue);
    if (stamp.isEmpty()) {
        noteFailure(k, QString("the print system %1 does not answer for the queue %2")
                           .arg(QString::fromLocal8Bit(api->server()), queue));
        return;
    }
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        const Entry& e = s.entries[k];
        if (e.known && !e.forced && e.stamp == stamp)
            return;
    }
    const std::optional<int> dpi = resolutionOf(*api, c.http(), queue);
    if (!dpi) {
        noteFailure(k, QString("cannot read the options of the queue %1%2").arg(queue, why(*api)));
        return;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry& e = s.entries[k];
    e.known = true;
    e.forced = false;
    e.dpi = *dpi;
    e.stamp = stamp;
    e.failure.clear();
    ++e.reads;
}

// Starts the queue's read unless one is under way, which is then followed
// by another. Called with the state's lock held.
void start(const QString& server, const QString& queue)
{
    State& s = state();
    Entry& e = s.entries[key(server, queue)];
    if (e.running) {
        e.again = e.again || e.forced;
        return;
    }
    e.running = true;
    ++s.running;
    background::start([server, queue] {
        readQueue(server, queue);
        State& s = state();
        QString read, folder;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            Entry& e = s.entries[key(server, queue)];
            e.running = false;
            if (e.again) {
                e.again = false;
                e.forced = true;
                start(server, queue);
            }
            if (!queue.isEmpty() && s.entries[key(server, QString())].nextDefault == queue)
                nameDefault(server, queue);
            read = std::exchange(s.readDefault, QString());
            folder = s.programFolder;
        }
        // Kept before the read counts as ended.
        if (!read.isEmpty())
            rememberDefaultRead(folder, read);
        std::lock_guard<std::mutex> lock(s.mutex);
        --s.running;
        s.idle.notify_all();
    });
}

} // namespace

QString rememberedQueue(const QByteArray& note)
{
    // One line, as rememberDefaultRead writes it.
    const QByteArray name = note.endsWith('\n') ? note.chopped(1) : note;
    if (name.isEmpty() || name.size() > 127)
        return QString();
    for (const char c : name)
        if (uchar(c) <= ' ' || uchar(c) == 127 || QByteArray("/\\?'\"#").contains(c))
            return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(name);
    if (utf8.hasError() || std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isPrint(); }))
        return QString();
    return text;
}

int resolutionOfValue(const QString& value)
{
    static const QRegularExpression resolution("^\\s*(\\d+)(?:x(\\d+))?(dpi|dpcm)\\s*$");
    const auto m = resolution.match(value);
    if (!m.hasMatch())
        return 0;
    return dpiOf(m.captured(1).toInt(), m.captured(3) == "dpcm" ? IPP_RES_PER_CM : IPP_RES_PER_INCH);
}

bool unreachableNow()
{
    const Cups* api = cups();
    if (!api)
        return false;
    const QString server = currentServer();
    // Per thread: this thread's requests go to the server named.
    api->setServer(server.isEmpty() ? nullptr : server.toLocal8Bit().constData());
    return unreachable(QString::fromLocal8Bit(api->server()), api->port());
}

std::optional<bool> goneNow(const QString& queue)
{
    const Cups* api = cups();
    if (!api)
        return std::nullopt;
    const QString server = currentServer();
    const Connection connection(*api, server);
    if (!connection.http())
        return std::nullopt;
    cups_dest_t* dest = api->namedDest(connection.http(), queue.toUtf8().constData(), nullptr);
    if (dest) {
        api->freeDests(1, dest);
        return false;
    }
    // (Only an answer naming none says it is gone.)
    if (api->lastStatus() != IPP_STATUS_ERROR_NOT_FOUND || api->connectionError(connection.http()) != 0)
        return std::nullopt;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry& e = s.entries[key(server, QString())];
    e.queues.removeAll(queue);
    e.relist = true;
    start(server, QString());
    return true;
}

void setAnswerSeconds(double seconds)
{
    gAnswerSeconds = seconds > 0 ? seconds : 10;
}

int resolution(const QString& queue)
{
    if (queue.isEmpty())
        return 0;
    const QString server = currentServer();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    takeProgramFolder();
    const Entry e = s.entries.value(key(server, queue));
    start(server, queue);
    return e.dpi;
}

std::optional<QString> defaultQueue()
{
    const QString server = currentServer();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    takeProgramFolder();
    const Entry e = s.entries.value(key(server, QString()));
    start(server, QString());
    return e.known ? std::optional<QString>(e.defaultQueue) : std::nullopt;
}

std::optional<QString> lostDefaultQueue()
{
    QString folder;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        takeProgramFolder();
        const Entry e = s.entries.value(key(currentServer(), QString()));
        if (!e.known || !e.defaultQueue.isEmpty())
            return std::nullopt;
        if (!e.lastDefault.isEmpty())
            return e.lastDefault;
        folder = s.programFolder;
    }
    // Named none since this copy started: the one this counter printed on
    // before, as the program folder keeps it.
    return rememberedDefault(folder);
}

QStringList queues()
{
    const QString server = currentServer();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    takeProgramFolder();
    Entry& e = s.entries[key(server, QString())];
    const QStringList names = e.queues;
    e.relist = true;
    start(server, QString());
    return names;
}

QString description(const QString& queue)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.entries.value(key(currentServer(), QString())).descriptions.value(queue);
}

void refresh()
{
    const QString server = currentServer();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    takeProgramFolder();
    // "" stands for every queue of the print server.
    s.entries[key(server, QString())].forced = true;
    start(server, QString());
}

bool waitForReads(int ms)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.idle.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s.running == 0; });
}

int readsOf(const QString& queue)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.entries.value(key(currentServer(), queue)).reads;
}

namespace {

// Who waits for the print system to name its default queue, and whether a
// thread asks it meanwhile; under the state's lock.
struct DefaultWaiter {
    QPointer<QObject> context;
    std::function<void()> then;
};
struct DefaultWaiters {
    std::vector<DefaultWaiter> waiters;
    bool asking = false;
};

DefaultWaiters& defaultWaiters()
{
    static auto* w = new DefaultWaiters;
    return *w;
}

// On the screen's thread: the waiters whose context is still there are
// called.
void callDefaultWaiters()
{
    std::vector<DefaultWaiter> due;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        due.swap(defaultWaiters().waiters);
    }
    for (const DefaultWaiter& w : due)
        if (w.context)
            w.then();
}

// On a thread of its own while someone waits: asks the print system for
// its default again each time a read has ended without it (a read ending
// wakes it), until one has it and the default queue's read has ended.
void askForDefault()
{
    using namespace std::chrono;
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    steady_clock::time_point asked{};
    for (;;) {
        const QString server = currentServer();
        const Entry& e = s.entries[key(server, QString())];
        // The default queue's own read (its resolution) ends first, so that
        // a job for it is painted as its printer prints.
        if (e.known && (e.defaultQueue.isEmpty() || !s.entries.value(key(server, e.defaultQueue)).running))
            break;
        if (!e.running && steady_clock::now() - asked >= seconds(1)) {
            asked = steady_clock::now();
            start(server, QString());
        }
        s.idle.wait_for(lock, seconds(1));
    }
    defaultWaiters().asking = false;
    lock.unlock();
    QMetaObject::invokeMethod(cupslib::screenThreadPost(), &callDefaultWaiters, Qt::QueuedConnection);
}

} // namespace

void whenDefaultKnown(QObject* context, std::function<void()> then)
{
    cupslib::screenThreadPost();
    std::lock_guard<std::mutex> lock(state().mutex);
    takeProgramFolder();
    DefaultWaiters& w = defaultWaiters();
    w.waiters.push_back({context, std::move(then)});
    if (!w.asking) {
        w.asking = true;
        background::start(askForDefault);
    }
}

} // namespace printqueues
