#include "platform/printjobs.h"

#include "platform/cupslib.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <algorithm>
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

// A job the print system keeps, and whether it still waits for its
// document (its sender cut off, or still sending).
struct Kept {
    int id = 0;
    bool incoming = false;
};

// This user's jobs, as the print system lists them; nothing when it did
// not answer.
std::optional<QVector<Kept>> listJobs(const Cups& api, http_t* http)
{
    ipp_t* request = api.newRequest(IPP_OP_GET_JOBS);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, api.user());
    api.addBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char* const wanted[] = {"job-id", "job-state-reasons"};
    api.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* answer = api.doRequest(http, request, "/");
    if (!answer)
        return std::nullopt;
    if (api.lastStatus() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        api.deleteIpp(answer);
        return std::nullopt;
    }
    QVector<Kept> jobs;
    // Each job's attributes are a group of their own, in no set order.
    bool inJob = false;
    for (ipp_attribute_t* a = api.firstAttribute(answer); a; a = api.nextAttribute(answer)) {
        const char* name = api.name(a);
        if (!name || api.groupTag(a) != IPP_TAG_JOB) { // between two jobs
            inJob = false;
            continue;
        }
        if (!inJob)
            jobs.append(Kept{});
        inJob = true;
        Kept& job = jobs.last();
        const QByteArray n(name);
        if (n == "job-id")
            job.id = api.integer(a, 0);
        else if (n == "job-state-reasons")
            for (int i = 0; i < api.count(a); ++i)
                if (QByteArray(api.string(a, i, nullptr)) == "job-incoming")
                    job.incoming = true;
    }
    api.deleteIpp(answer);
    return jobs;
}

// Cancels a job; whether the print system did.
bool cancel(const Cups& api, http_t* http, int id)
{
    ipp_t* request = api.newRequest(IPP_OP_CANCEL_JOB);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    api.addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, api.user());
    ipp_t* answer = api.doRequest(http, request, "/jobs/");
    const bool done = answer && api.lastStatus() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (answer)
        api.deleteIpp(answer);
    return done;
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
    cups_job_t* listed = nullptr;
    const int n = api->getJobs(http, &listed, nullptr, 1, CUPS_WHICHJOBS_ALL);
    // Which of them still wait for their document, by job id.
    const std::optional<QVector<Kept>> waiting = n > 0 ? listJobs(*api, http) : QVector<Kept>();
    std::optional<Fates> fates;
    if (n < 0 || !waiting) {
        failure = QString("the print system %1 does not tell what became of its jobs: %2")
                      .arg(QString::fromLocal8Bit(api->server()), QString::fromUtf8(api->lastError()));
    } else {
        fates.emplace();
        QSet<QString> unsure;
        for (int i = 0; i < n; ++i) {
            const cups_job_t& job = listed[i];
            const QString title = QString::fromUtf8(job.title ? job.title : "");
            bool taken = job.state != IPP_JSTATE_CANCELED && job.state != IPP_JSTATE_ABORTED;
            const bool incoming = std::any_of(waiting->begin(), waiting->end(),
                                              [&](const Kept& k) { return k.id == job.id && k.incoming; });
            // A job still waiting for its document was cut off from its
            // sender (this copy ended while it sent): it never prints, and
            // is cancelled so that a sender still under way cannot finish
            // it after the document is printed again. One that cannot be
            // cancelled may yet print: its fate is not told.
            if (taken && incoming) {
                taken = false;
                if (!cancel(*api, http, job.id)) {
                    unsure.insert(title);
                    continue;
                }
            }
            if (taken)
                (*fates)[title] = Fate::Taken;
            else if (!fates->contains(title))
                (*fates)[title] = Fate::Dropped;
        }
        for (const QString& title : unsure)
            if (fates->value(title) != Fate::Taken)
                fates->remove(title);
    }
    if (listed)
        api->freeJobs(n, listed);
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
