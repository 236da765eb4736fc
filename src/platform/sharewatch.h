// Watches the data folder while the program runs, so that a share that goes
// (unmounted, renamed, cut from the network) is told at once, not first when
// a screen next reads or writes, and its return is told too.
// The folder is looked at every intervalMs on a thread of its own: a look
// that hangs (a share that no longer answers) never holds the screens'
// thread, and a look unanswered for hungMs counts as the folder gone.
// The folder watched is asked for at each look (folder()), so a switch of
// the data folder is followed.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QThread;
class QTimer;

namespace sharewatch {

// Whether folder can be reached now: it is a folder that can be listed and
// its file (the settings file SYSTEM.dat, whose absence tells an empty
// mount point) is there. Empty when it can; else why not, for the log.
// May block as long as the file system does.
QString unreachable(const QString& folder, const QString& file);

// Looks at the folder on the watch's own thread.
class Looker : public QObject {
    Q_OBJECT
public slots:
    void look(const QString& folder, const QString& file) { emit answered(folder, unreachable(folder, file)); }
signals:
    void answered(const QString& folder, const QString& why);
};

class ShareWatch : public QObject {
    Q_OBJECT
public:
    ShareWatch(std::function<QString()> folder, QString file, int intervalMs, int hungMs,
               QObject* parent = nullptr);
    ~ShareWatch() override;
    // Whether the folder was gone at the last look.
    bool gone() const { return m_gone; }

signals:
    // The folder went: the folder and why, as the system says it.
    void lost(const QString& folder, const QString& why);
    // The folder that went can be reached again.
    void back(const QString& folder);

private:
    void look();
    void answered(const QString& folder, const QString& why);
    std::function<QString()> m_folder;
    QString m_file;
    int m_hungMs;
    QTimer* m_timer;
    QThread* m_thread;
    Looker* m_worker;
    bool m_asking = false;
    QElapsedTimer m_asked;
    bool m_gone = false;
    QString m_goneFolder;
};

} // namespace sharewatch
