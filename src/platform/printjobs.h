// What became of documents handed to the print system (CUPS), asked of it
// by the names their jobs were given (lp -t): among the jobs this user
// handed it that it still keeps, printed, waiting or printing, cancelled.
// A job still waiting for its document (job-incoming) was cut off from its
// sender when this copy ended: it is cancelled, so that no sender left
// running finishes it, and counts as not printed; one that cannot be
// cancelled is not told.
// Asked through the CUPS library on a thread of its own, so that no screen
// waits on a print system that does not answer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace printjobs {

// What the print system tells of the jobs of one name.
struct Fate {
    enum Kind {
        Printed, // one of them completed
        Pending, // none completed, one is waiting to print or printing
        Dropped, // every one was cancelled or aborted, or was still waiting
                 // for its document from a sender cut off: none prints
    };
    Kind kind = Dropped;
    QString job; // Pending: the id of the job that is ("Queue-12")
};

// The fates of the jobs the print system keeps for this user, by name; a
// name it keeps no job of is absent.
using Fates = QHash<QString, Fate>;

// Asks the print system the program's jobs go to (CUPS_SERVER, else the
// system's) on a thread of its own and returns at once; then is called on
// the screen's thread (from its event loop) with the fates of its jobs, or
// with nothing when it could not be asked (no print system, no answer
// within a few seconds: kAskSeconds at most). Nothing is called once
// context is gone; context lives on the screen's thread.
inline constexpr int kAskSeconds = 4;
void ask(QObject* context, std::function<void(const std::optional<Fates>& fates)> then);

// What became of one job, known by the id the print system gave it
// ("Queue-12").
enum class JobState {
    Waiting, // pending or printing: not printed yet
    Held,    // held in its queue: not printed until its hold is released
    Paused,  // its queue is stopped (paused), or it was stopped while it
             // printed: not printed until the queue is resumed
    Printed, // completed
    Dropped, // cancelled or aborted: it never prints
};

// Asks the print system (as ask does, on a thread of its own) what became
// of the job; then is called on the screen's thread with its state, or with
// nothing when it could not be asked or does not know the job.
void askJob(QObject* context, const QString& job, std::function<void(std::optional<JobState> state)> then);
// What became of several jobs of one print system (server: the print
// system as CUPS_SERVER named it when they were handed over, "" the
// system's), asked as ask does, on a thread of its own and in one
// connection; then is called on the screen's thread with the state of each
// job by its id, nothing for a job the print system answers it does not
// know (purged, or a print system reset meanwhile), or with nothing at all
// when it could not be asked.
using JobStates = QHash<QString, std::optional<JobState>>;
void askJobs(QObject* context, const QByteArray& server, const QStringList& jobs,
             std::function<void(const std::optional<JobStates>& states)> then);
// Cancels the job (as ask does, on a thread of its own); then is called on
// the screen's thread with its state after: Dropped once cancelled (or
// cancelled before), Printed when it printed before it could be, Waiting
// when the print system would not cancel it; nothing when it could not be
// asked.
void cancelJob(QObject* context, const QString& job, std::function<void(std::optional<JobState> state)> then);

// Test seam: while set, askJob, askJobs and cancelJob are answered by these
// (on the screen's thread, from its event loop) instead of the print system.
struct FakeJobs {
    std::function<std::optional<JobState>(const QString& job)> state;
    std::function<std::optional<JobState>(const QString& job)> cancel;
};
void setFakeJobs(std::optional<FakeJobs> fake);

} // namespace printjobs
