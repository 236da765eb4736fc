#include "platform/printjobs.h"

#include "platform/lazylib.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cups/cups.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

Q_LOGGING_CATEGORY(lcJobs, "tarvoni.printjobs")

namespace printjobs {

namespace {

// How long the connection may take: the print system is local.
constexpr int kConnectMs = 2000;

// libcups, loaded on the asking thread rather than linked (see
// platform/lazylib.h); only these entry points are used.
struct Cups {
    decltype(&cupsSetServer) setServer = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&cupsGetJobs2) getJobs = nullptr;
    decltype(&cupsFreeJobs) freeJobs = nullptr;
    decltype(&cupsLastErrorString) lastError = nullptr;
};

// The entry points, bound once; nothing when the library cannot be used
// (why in error).
const Cups* cups(QString& error)
{
    static Cups api;
    static QString failure;
    static std::once_flag once;
    std::call_once(once, [] {
        static lazylib::Library lib(TARVONI_CUPS_SONAME);
        lib.bind(api.setServer, "cupsSetServer");
        lib.bind(api.server, "cupsServer");
        lib.bind(api.port, "ippPort");
        lib.bind(api.encryption, "cupsEncryption");
        lib.bind(api.connect, "httpConnect2");
        lib.bind(api.setTimeout, "httpSetTimeout");
        lib.bind(api.close, "httpClose");
        lib.bind(api.getJobs, "cupsGetJobs2");
        lib.bind(api.freeJobs, "cupsFreeJobs");
        lib.bind(api.lastError, "cupsLastErrorString");
        if (!lib.ok())
            failure = lib.error();
    });
    error = failure;
    return failure.isEmpty() ? &api : nullptr;
}

// Whether the print system still means to print a job in this state, or
// has printed it.
bool taken(ipp_jstate_t state)
{
    return state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED;
}

// On the asking thread: the fates of this user's jobs kept by the print
// system server ("" the system's); nothing when it cannot be asked, and
// why in failure.
std::optional<Fates> read(const QByteArray& server, QString& failure)
{
    QString error;
    const Cups* api = cups(error);
    if (!api) {
        failure = "the print system's library cannot be used: " + error;
        return std::nullopt;
    }
    // Per thread: this thread's requests go to the server named.
    api->setServer(server.isEmpty() ? nullptr : server.constData());
    http_t* http = api->connect(api->server(), api->port(), nullptr, AF_UNSPEC, api->encryption(), 1, kConnectMs,
                                nullptr);
    if (!http) {
        failure = QString("cannot reach the print system %1 to ask what became of its jobs: %2")
                      .arg(QString::fromLocal8Bit(api->server()), QString::fromUtf8(api->lastError()));
        return std::nullopt;
    }
    api->setTimeout(http, kAskSeconds, [](http_t*, void*) { return 0; }, nullptr);
    cups_job_t* jobs = nullptr;
    const int n = api->getJobs(http, &jobs, nullptr, 1, CUPS_WHICHJOBS_ALL);
    std::optional<Fates> fates;
    if (n < 0) {
        failure = QString("the print system %1 does not tell what became of its jobs: %2")
                      .arg(QString::fromLocal8Bit(api->server()), QString::fromUtf8(api->lastError()));
    } else {
        fates.emplace();
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromUtf8(jobs[i].title ? jobs[i].title : "");
            if (taken(jobs[i].state))
                (*fates)[name] = Fate::Taken;
            else if (!fates->contains(name))
                (*fates)[name] = Fate::Dropped;
        }
        api->freeJobs(n, jobs);
    }
    api->close(http);
    return fates;
}

// Lives on the screen's thread and is never destroyed: an asking thread
// posts its answer to it, whatever became of the one who asked.
QObject* screenThreadPost()
{
    static QObject* const post = [] {
        auto* o = new QObject;
        if (QCoreApplication::instance())
            o->moveToThread(QCoreApplication::instance()->thread());
        return o;
    }();
    return post;
}

} // namespace

void ask(QObject* context, std::function<void(const std::optional<Fates>& fates)> then)
{
    QObject* post = screenThreadPost();
    // Called once, on the screen's thread: by the answer, or with nothing
    // once it is overdue; a failure is logged once, by the first.
    struct Asking {
        QPointer<QObject> context;
        std::function<void(const std::optional<Fates>&)> then;
        bool answered = false;
        void answer(const std::optional<Fates>& fates, const QString& failure)
        {
            if (answered)
                return;
            answered = true;
            if (!failure.isEmpty())
                qCWarning(lcJobs).noquote() << failure;
            if (context)
                then(fates);
        }
    };
    const auto asking = std::make_shared<Asking>(Asking{context, std::move(then)});
    QTimer::singleShot(kAskSeconds * 1000, context, [asking] {
        asking->answer(std::nullopt,
                       QString("the print system does not tell within %1 s what became of its jobs").arg(kAskSeconds));
    });
    std::thread([asking, post, server = qgetenv("CUPS_SERVER")] {
        QString failure;
        const std::optional<Fates> fates = read(server, failure);
        QMetaObject::invokeMethod(post, [asking, fates, failure] { asking->answer(fates, failure); },
                                  Qt::QueuedConnection);
    }).detach();
}

} // namespace printjobs
