#include "platform/printjobs.h"

#include "platform/cupslib.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <thread>

Q_LOGGING_CATEGORY(lcJobs, "tarvoni.printjobs")

namespace printjobs {

namespace {

// How long the connection may take: the print system is local.
constexpr int kConnectMs = 2000;

// libcups: the platform's one binding (platform/cupslib).
using cupslib::Cups;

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
    const Cups* api = cupslib::cups();
    if (!api) {
        failure = "the print system's library cannot be used: " + cupslib::error();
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

} // namespace

void ask(QObject* context, std::function<void(const std::optional<Fates>& fates)> then)
{
    QObject* post = cupslib::screenThreadPost();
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
