// One running copy per program folder, kept with a lock file. A second start
// may end the earlier copy only when the lock file proves that it is this
// program (same host, and the process runs this very executable).
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace singleinstance {

enum class Outcome {
    Alone,        // no other copy: the lock is ours
    EndedEarlier, // an earlier copy was ended and the lock is ours
    Failed        // another copy holds the lock and could not be ended
};

class Guard {
public:
    explicit Guard(const QString& lockPath);
    ~Guard();
    // Takes the lock; ends an earlier copy when it is verifiably this program.
    Outcome acquire();
    bool previousInstance() const { return m_previous; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_previous = false;
};

// True when pid runs the executable exePath (compared through /proc).
bool processRunsExecutable(qint64 pid, const QString& exePath);

} // namespace singleinstance
