/*
 * Watches a folder from a timer on this thread and hands each check to a Looker on a worker
 * thread, so a share that blocks never stalls the caller. At most one check is outstanding: its
 * queued answer comes back to answered(), which emits lost once and back once as the state flips.
 * A check unanswered for hungMs emits lost without a reply, and its late reply can then emit back.
 */
#include "platform/sharewatch.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace sharewatch {

QString unreachable(const QString& folder, const QString& file)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo dir(folder);
    if (!dir.exists())
        return "the folder is not there";
    if (!dir.isDir())
        return "not a folder";
    if (!dir.isReadable())
        return "the folder cannot be read";
    if (!QFileInfo::exists(QDir(folder).filePath(file)))
        return file + " is not in the folder";
    return {};
}

ShareWatch::ShareWatch(std::function<QString()> folder, QString file, int intervalMs, int hungMs, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_file(std::move(file)), m_hungMs(hungMs),
      m_timer(new QTimer(this)), m_thread(new QThread), m_worker(new Looker)
{
    m_thread->setObjectName("share watch");
    m_worker->moveToThread(m_thread);
    // Queued: the answer comes to this thread; dropped once this watch goes.
    connect(m_worker, &Looker::answered, this, &ShareWatch::answered);
    // The worker is deleted on its own thread once that thread's event loop ends.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &ShareWatch::look);
    m_timer->start();
}

ShareWatch::~ShareWatch()
{
    m_timer->stop();
    m_thread->quit();
    // A look hung on a share that does not answer is left to end alone.
    if (m_thread->wait(2000))
        delete m_thread;
}

void ShareWatch::look()
{
    // No new look is sent while one is still out, so a hung share never piles up requests.
    if (m_asking) {
        if (m_asked.elapsed() >= m_hungMs && !m_gone) {
            m_gone = true;
            // The folder is asked for again here, so it may differ from the one the unanswered
            // look was sent for.
            m_goneFolder = m_folder();
            emit lost(m_goneFolder, "the folder does not answer");
        }
        return;
    }
    const QString folder = m_folder();
    m_asking = true;
    m_asked.start();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, folder, file = m_file] { worker->look(folder, file); },
                              Qt::QueuedConnection);
}

void ShareWatch::answered(const QString& folder, const QString& why)
{
    m_asking = false;
    // m_gone keeps both signals edge-triggered: a folder still gone, or still there, emits
    // nothing.
    if (!why.isEmpty() && !m_gone) {
        m_gone = true;
        m_goneFolder = folder;
        emit lost(folder, why);
    } else if (why.isEmpty() && m_gone) {
        m_gone = false;
        emit back(m_goneFolder);
    }
}

} // namespace sharewatch
