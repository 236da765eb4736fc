#include "platform/printjobs.h"

#include "platform/background.h"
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
#include <utility>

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

// On the asking thread: a connection to the print system server ("" the
// system's), its requests given up after kAskSeconds; none when it cannot
// be reached, and why in failure.
http_t* connectTo(const Cups& api, const QByteArray& server, QString& failure)
{
    // Per thread: this thread's requests go to the server named.
    api.setServer(server.isEmpty() ? nullptr : server.constData());
    http_t* http = api.connect(api.server(), api.port(), nullptr, AF_UNSPEC, api.encryption(), 1, kConnectMs, nullptr);
    if (!http) {
        failure = QString("cannot reach the print system %1 to ask what became of its jobs: %2")
                      .arg(QString::fromLocal8Bit(api.server()), QString::fromUtf8(api.lastError()));
        return nullptr;
    }
    api.setTimeout(http, kAskSeconds, [](http_t*, void*) { return 0; }, nullptr);
    return http;
}

// What the print system answers of one job: its state, that it does not
// know the job, or nothing.
struct Answered {
    bool answered = false;
    std::optional<JobState> state; // nothing: it does not know the job
};

// Whether the queue a job is in (its job-printer-uri) is stopped (paused),
// as the print system answers; each queue asked once per connection (in
// stopped). A queue it does not tell of counts as not stopped.
bool queueStopped(const Cups& api, http_t* http, const QByteArray& uri, QHash<QByteArray, bool>& stopped)
{
    const auto known = stopped.constFind(uri);
    if (known != stopped.constEnd())
        return *known;
    ipp_t* request = api.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, api.user());
    static const char* const wanted[] = {"printer-state"};
    api.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t* answer = api.doRequest(http, request, "/");
    bool isStopped = false;
    if (answer) {
        if (api.lastStatus() <= IPP_STATUS_OK_EVENTS_COMPLETE)
            if (ipp_attribute_t* a = api.findAttribute(answer, "printer-state", IPP_TAG_ENUM))
                isStopped = ipp_pstate_t(api.integer(a, 0)) == IPP_PSTATE_STOPPED;
        api.deleteIpp(answer);
    }
    stopped.insert(uri, isStopped);
    return isStopped;
}

// The state of one job by its number, as the print system answers it: one
// waiting in a queue that is stopped is paused (the queues' states kept in
// stopped, each asked once).
Answered answerOf(const Cups& api, http_t* http, int id, QHash<QByteArray, bool>& stopped)
{
    ipp_t* request = api.newRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    api.addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    api.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, api.user());
    static const char* const wanted[] = {"job-state", "job-printer-uri"};
    api.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* answer = api.doRequest(http, request, "/");
    Answered told;
    if (!answer)
        return told;
    const ipp_status_t status = api.lastStatus();
    ipp_attribute_t* a = status <= IPP_STATUS_OK_EVENTS_COMPLETE ? api.findAttribute(answer, "job-state", IPP_TAG_ENUM)
                                                                   : nullptr;
    if (a) {
        told.answered = true;
        switch (ipp_jstate_t(api.integer(a, 0))) {
        case IPP_JSTATE_COMPLETED: told.state = JobState::Printed; break;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED: told.state = JobState::Dropped; break;
        case IPP_JSTATE_HELD: told.state = JobState::Held; break;
        case IPP_JSTATE_STOPPED: told.state = JobState::Paused; break;
        default: {
            told.state = JobState::Waiting;
            ipp_attribute_t* queue = api.findAttribute(answer, "job-printer-uri", IPP_TAG_URI);
            const char* uri = queue ? api.string(queue, 0, nullptr) : nullptr;
            if (uri && queueStopped(api, http, uri, stopped))
                told.state = JobState::Paused;
            break;
        }
        }
    } else if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        told.answered = true;
    }
    api.deleteIpp(answer);
    return told;
}

// The state of one job by its number; nothing when the print system does
// not tell it.
std::optional<JobState> stateOf(const Cups& api, http_t* http, int id)
{
    QHash<QByteArray, bool> stopped;
    return answerOf(api, http, id, stopped).state;
}

// On the asking thread: what work gives with a connection to the print
// system server ("" the system's); nothing when it cannot be reached, and
// why in failure.
template <typename Answer, typename Work>
std::optional<Answer> withConnection(const QByteArray& server, QString& failure, const Work& work)
{
    const Cups* api = cupslib::cups();
    if (!api) {
        failure = "the print system's library cannot be used: " + cupslib::error();
        return std::nullopt;
    }
    http_t* http = connectTo(*api, server, failure);
    if (!http)
        return std::nullopt;
    const std::optional<Answer> answer = work(*api, http);
    api->close(http);
    return answer;
}

// On the asking thread: the fates of this user's jobs kept by the print
// system; nothing when it does not tell them, and why in failure.
std::optional<Fates> fatesOf(const Cups* api, http_t* http, QString& failure)
{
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
            // One printed tells that it printed; else one still to print
            // is followed.
            Fate& fate = (*fates)[title];
            if (!taken)
                continue;
            if (job.state == IPP_JSTATE_COMPLETED)
                fate = Fate{Fate::Printed, QString()};
            else if (fate.kind == Fate::Dropped)
                fate = Fate{Fate::Pending, QString("%1-%2").arg(QString::fromUtf8(job.dest ? job.dest : "")).arg(job.id)};
        }
        for (const QString& title : unsure)
            if (fates->value(title).kind == Fate::Dropped)
                fates->remove(title);
    }
    if (listed)
        api->freeJobs(n, listed);
    return fates;
}

// Runs work on a thread of its own, then calls then on the screen's thread
// with what it gave (nothing when the print system cannot be reached, or
// does not answer within kAskSeconds: then overdue is logged); a failure
// work names is logged. Nothing is called once context is gone.
template <typename Answer>
void onItsThread(QObject* context, const QString& overdue, std::function<std::optional<Answer>(QString& failure)> work,
                 std::function<void(const std::optional<Answer>&)> then)
{
    QObject* post = cupslib::screenThreadPost();
    // Called once, on the screen's thread: by the answer, or with nothing
    // once it is overdue; a failure is logged once, by the first.
    struct Asking {
        QPointer<QObject> context;
        std::function<void(const std::optional<Answer>&)> then;
        bool answered = false;
        void answer(const std::optional<Answer>& answer, const QString& failure)
        {
            if (std::exchange(answered, true))
                return;
            if (!failure.isEmpty())
                qCWarning(lcJobs).noquote() << failure;
            if (context)
                then(answer);
        }
    };
    const auto asking = std::make_shared<Asking>(Asking{context, std::move(then)});
    QTimer::singleShot(kAskSeconds * 1000, context, [asking, overdue] { asking->answer(std::nullopt, overdue); });
    background::start([asking, post, work = std::move(work)] {
        QString failure;
        const std::optional<Answer> answer = work(failure);
        QMetaObject::invokeMethod(post, [asking, answer, failure] { asking->answer(answer, failure); },
                                  Qt::QueuedConnection);
    });
}

std::optional<FakeJobs> gFake; // set by tests only

// The number of a job id ("Queue-12": 12); 0 when it has none.
int numberOf(const QString& job)
{
    return job.section('-', -1).toInt();
}

// One job's state as work gives it, asked on a thread of its own.
void askOfJob(QObject* context, const std::function<std::optional<JobState>(const Cups&, http_t*)>& work,
              std::function<void(std::optional<JobState>)> then)
{
    onItsThread<JobState>(
        context, QString("the print system does not answer within %1 s").arg(kAskSeconds),
        [work, server = qgetenv("CUPS_SERVER")](QString& failure) {
            return withConnection<JobState>(server, failure, work);
        },
        [then = std::move(then)](const std::optional<JobState>& state) { then(state); });
}

// A fake's answer, told from the event loop as the print system's is.
void fakeAnswer(QObject* context, std::optional<JobState> state, std::function<void(std::optional<JobState>)> then)
{
    QTimer::singleShot(0, context, [state, then = std::move(then)] { then(state); });
}

} // namespace

void ask(QObject* context, std::function<void(const std::optional<Fates>& fates)> then)
{
    onItsThread<Fates>(
        context, QString("the print system does not tell within %1 s what became of its jobs").arg(kAskSeconds),
        [server = qgetenv("CUPS_SERVER")](QString& failure) {
            return withConnection<Fates>(server, failure, [&failure](const Cups& api, http_t* http) {
                return fatesOf(&api, http, failure);
            });
        },
        std::move(then));
}

void askJob(QObject* context, const QString& job, std::function<void(std::optional<JobState> state)> then)
{
    if (gFake)
        return fakeAnswer(context, gFake->state(job), std::move(then));
    const int id = numberOf(job);
    askOfJob(
        context, [id](const Cups& api, http_t* http) { return stateOf(api, http, id); }, std::move(then));
}

void askJobs(QObject* context, const QByteArray& server, const QStringList& jobs,
             std::function<void(const std::optional<JobStates>& states)> then)
{
    if (gFake) {
        JobStates states;
        for (const QString& job : jobs)
            states.insert(job, gFake->state(job));
        QTimer::singleShot(0, context, [states, then = std::move(then)] { then(states); });
        return;
    }
    // (Asked again and again while jobs are followed: their asker logs a
    // print system that does not tell, once.)
    onItsThread<JobStates>(
        context, QString(),
        [server, jobs](QString&) {
            QString unlogged;
            return withConnection<JobStates>(
                server, unlogged, [&](const Cups& api, http_t* http) -> std::optional<JobStates> {
                    JobStates states;
                    QHash<QByteArray, bool> stopped;
                    for (const QString& job : jobs) {
                        const Answered told = answerOf(api, http, numberOf(job), stopped);
                        if (!told.answered)
                            return std::nullopt;
                        states.insert(job, told.state);
                    }
                    return states;
                });
        },
        std::move(then));
}

void cancelJob(QObject* context, const QString& job, std::function<void(std::optional<JobState> state)> then)
{
    if (gFake)
        return fakeAnswer(context, gFake->cancel(job), std::move(then));
    const int id = numberOf(job);
    askOfJob(
        context,
        [id](const Cups& api, http_t* http) -> std::optional<JobState> {
            if (cancel(api, http, id))
                return JobState::Dropped;
            // Not cancelled: it may have printed, or been cancelled, meanwhile.
            return stateOf(api, http, id);
        },
        std::move(then));
}

void setFakeJobs(std::optional<FakeJobs> fake)
{
    gFake = std::move(fake);
}

} // namespace printjobs
