/*
 * Sends every Qt log message on to the handler that was in place before and appends it, as one
 * timestamped line, to a file under the program folder. install() sets the file's path and size
 * limit under g_mutex and puts handler() in place only once; handler() formats the line and
 * appendToFile() rotates the file when it has passed the limit, then appends. uninstall() only
 * clears the path, so the handler stays in place and file writes stop. The failure() forms log
 * under lcFailure, and the two that take an exception also hand it to dbfile::noteFailure.
 */
#include "platform/log.h"

#include "platform/dbfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

// Records logged through this category show "tarvoni.failure" as their category in the file line.
Q_LOGGING_CATEGORY(lcFailure, "tarvoni.failure")

namespace logging {

namespace {

QMutex g_mutex;
QString g_file;
// The limit in bytes that appendToFile checks against; install() replaces it.
qint64 g_maxBytes = kMaxLogBytes;
// What qInstallMessageHandler returned, which may be null when Qt's default handler was in place.
QtMessageHandler g_previous = nullptr;
bool g_installed = false;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

// Moves tarvoni.log to .1, .1 to .2 and so on; the last one is dropped.
void rotate(const QString& file)
{
    // With kKeptLogs at 5, this removes .5, renames .4 to .5 down to .1 to .2, and then renames
    // the live file to .1; going from the highest number down keeps each rename from landing on a
    // file that is still wanted.
    QFile::remove(file + "." + QString::number(kKeptLogs));
    for (int i = kKeptLogs - 1; i >= 1; --i)
        QFile::rename(file + "." + QString::number(i), file + "." + QString::number(i + 1));
    QFile::rename(file, file + ".1");
}

void appendToFile(const QString& line)
{
    QMutexLocker lock(&g_mutex);
    if (g_file.isEmpty())
        return;
    // The size is checked before the write, so a file may pass the limit by one line before it is
    // rotated; a file that does not exist yet reports size 0.
    if (QFileInfo(g_file).size() > g_maxBytes)
        rotate(g_file);
    QFile f(g_file);
    // Going through Qt's logging here would re-enter handler() and this function while g_mutex,
    // which is not recursive, is still held.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        std::fprintf(stderr, "tarvoni: cannot write the log file %s\n", qPrintable(g_file));
        return;
    }
    f.write(line.toUtf8());
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The earlier handler runs first, so standard error gets the message as it would without this
    // handler.
    if (g_previous)
        g_previous(type, context, message);
    // The line holds the local time to the millisecond, the category ("default" when there is
    // none), the level name and the message.
    const QString line = QStringLiteral("%1 %2 %3: %4\n")
                             .arg(QDateTime::currentDateTime().toString("yyyy/MM/dd HH:mm:ss.zzz"),
                                  QString::fromLatin1(context.category ? context.category : "default"),
                                  QString::fromLatin1(levelName(type)), message);
    appendToFile(line);
}

} // namespace

void install(const QString& programFolder, qint64 maxBytes)
{
    const QString dir = programFolder + "/log";
    QDir().mkpath(dir);
    {
        QMutexLocker lock(&g_mutex);
        g_file = dir + "/tarvoni.log";
        g_maxBytes = maxBytes;
    }
    // Without this guard a second install() would get handler() back as g_previous, and handler()
    // would then call itself without end.
    if (!g_installed) {
        g_previous = qInstallMessageHandler(handler);
        g_installed = true;
    }
}

void uninstall()
{
    QMutexLocker lock(&g_mutex);
    g_file.clear();
}

QString logFile()
{
    QMutexLocker lock(&g_mutex);
    return g_file;
}

void failure(const QString& text, std::source_location where)
{
    // No exception is involved, so unlike the other two forms nothing is passed to dbfile.
    qCWarning(lcFailure).noquote() << placeText(where) << "failed:" << text;
}

QString placeText(const std::source_location& where)
{
    QString file = QString::fromUtf8(where.file_name());
    // A file name such as "/build/proj/src/platform/mail.cpp" becomes "platform/mail.cpp"; 5 is
    // the length of "/src/".
    const qsizetype src = file.lastIndexOf(QStringLiteral("/src/"));
    if (src >= 0)
        file = file.mid(src + 5);
    return QStringLiteral("%1 (%2:%3)").arg(QString::fromUtf8(where.function_name()), file).arg(where.line());
}

void failure(const std::exception& e, std::source_location where)
{
    qCWarning(lcFailure).noquote() << placeText(where) << "failed:" << QString::fromUtf8(e.what());
    dbfile::noteFailure(e);
}

void failure(const char* step, const std::exception& e)
{
    // The step's name stands where the other forms put the source place.
    qCWarning(lcFailure).noquote() << step << "failed:" << QString::fromUtf8(e.what());
    dbfile::noteFailure(e);
}

} // namespace logging
