#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace singleinstance {

bool processRunsExecutable(qint64 pid, const QString& exePath)
{
    if (pid <= 0)
        return false;
    const QString link = QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (link.isEmpty())
        return false;
    return QFileInfo(link).canonicalFilePath() == QFileInfo(exePath).canonicalFilePath();
}

Guard::Guard(const QString& lockPath) : m_lock(std::make_unique<QLockFile>(lockPath))
{
    m_lock->setStaleLockTime(0);
}

Guard::~Guard() = default;

Outcome Guard::acquire()
{
    if (m_lock->tryLock(0))
        return Outcome::Alone;
    m_previous = true;
    qint64 pid = 0;
    QString host, app;
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return Outcome::Failed;
    if (host != QSysInfo::machineHostName() || pid == QCoreApplication::applicationPid()
        || !processRunsExecutable(pid, QCoreApplication::applicationFilePath()))
        return Outcome::Failed;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return Outcome::Failed;
    for (int i = 0; i < 50; ++i) {
        if (m_lock->tryLock(100))
            return Outcome::EndedEarlier;
        if (::kill(pid_t(pid), 0) != 0) {
            m_lock->removeStaleLockFile();
        }
    }
    return Outcome::Failed;
}

} // namespace singleinstance
