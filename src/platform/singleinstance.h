// One running copy per program folder, kept with a lock file (QLockFile). A
// second start first asks the running copy, over a local socket in the
// user's runtime folder that only the user can reach, to come to the front:
// it sends "raise\n" and the running copy answers "ok\n". The running copy
// answers from a thread of its own, so it answers whatever its screens are
// doing (a commit waiting for a busy file, a long report, a modal box), and a
// peer that sends nothing or something else holds up no other start.
//
// Only a copy that accepted the connection and then did not answer in time
// (hung or stopped) is ended, and only when the lock file proves that it is
// this program (same host, and the process runs this very executable). A
// copy that cannot be reached at all (it could not listen) is left alone:
// the second start says so and ends. A lock not held by a live copy is stale
// and taken over; no start removes a lock file it has not found stale.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLockFile;

namespace singleinstance {

enum class Outcome {
    Alone,             // no other copy: the lock is ours
    Raised,            // a running copy answered and comes to the front; this copy must not run
    EndedEarlier,      // a hung earlier copy was ended and the lock is ours
    Unreachable,       // a running copy holds the lock but cannot be reached; it is left alone and this copy must not run
    Failed,            // another copy holds the lock and could not be ended
    FolderNotWritable, // the lock file cannot be made in the program folder
    LockNotAFile       // something other than a file (a folder) stands at the lock file's path
};

class Answerer;

class Guard : public QObject {
    Q_OBJECT
public:
    // How long a running copy has to answer a connection it accepted before
    // it counts as hung.
    static constexpr int kAnswerMs = 10000;
    // How long a second start tries to reach a running copy, which may have
    // taken the lock a moment ago and not listen yet.
    static constexpr int kReachMs = 5000;

    explicit Guard(const QString& lockPath);
    ~Guard() override;
    // Takes the lock; asks a running copy to come to the front, or ends a
    // hung one when it is verifiably this program.
    Outcome acquire();
    bool previousInstance() const { return m_previous; }
    // The process that holds the lock as its file names it; 0 when unknown.
    qint64 holder() const { return m_holder; }
    // The folder the lock file lives in.
    QString folder() const;
    QString lockPath() const { return m_lockPath; }
    // The local socket a running copy of this folder listens on.
    QString serverName() const;
    // The socket's file: serverName() in the user's runtime folder; empty
    // when the user has none.
    QString socketPath() const;

    // How long a running copy may keep silent before this start says that
    // it waits for it (waitingForSilentCopy).
    static constexpr int kSilentNoticeMs = 500;
    // How often a start looks again at a lock that changed hands.
    static constexpr int kRounds = 8;
    // How long a start keeps following a lock that changes hands.
    static constexpr int kGiveUpMs = 60000;

    // Test seam: called in a start that ended a hung copy, with the copy's
    // process number, once the copy has gone; the start tries to take the
    // lock only after it.
    static void setGoneHook(std::function<void(qint64 pid)> hook);

signals:
    // Another start asked this copy to come to the front.
    void raiseRequested();
    // Raised during acquire(), at most once: the running copy took the
    // connection and has not answered for kSilentNoticeMs. The start waits
    // for it up to kAnswerMs and then ends it when it is this program.
    void waitingForSilentCopy();

private:
    enum class Answer { Raised, Silent, NotReached };

    bool takeLock();
    // The file a start that ends a hung copy names it in: the start that
    // takes that copy's lock, whichever it is, tells staff, once.
    QString endedPath() const { return m_lockPath + ".ended"; }
    void recordEnding(qint64 pid);
    // The copy whose lock this start has just taken, when a start ended it
    // as hung (the record goes); 0 otherwise. A lock taken with no file
    // naming a holder counts as that copy's when the record is fresh and
    // the copy it names has gone: a start held up in the middle of taking
    // the lock over (its stale file removed, its own not yet made) leaves
    // no file, and so does a copy that ends itself when told to.
    qint64 claimEnded();
    Answer askToRaise();
    bool endProcess(qint64 pid);
    // The process the lock file names (0 when unknown), and its host.
    qint64 lockHolder(QString* host) const;
    void listen();

    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    // Answers other starts on a thread of its own while this copy runs.
    std::unique_ptr<Answerer> m_answerer;
    bool m_previous = false;
    qint64 m_holder = 0;
    // The process the lock file named when this start last tried to take it.
    qint64 m_lastHolder = 0;
    // Why the running copy could not be reached, for the log.
    QString m_unreached;
    bool m_toldWaiting = false;
    // The copy asked last kept silent and then closed the connection.
    bool m_wentSilent = false;
};

// True when pid runs the executable exePath (compared through /proc).
bool processRunsExecutable(qint64 pid, const QString& exePath);

} // namespace singleinstance
