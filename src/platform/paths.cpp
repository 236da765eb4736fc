/*
 * Gives the program folder (a test override set by setProgramFolder, else the executable's
 * folder), creates the owner-only per-user data folder, and lists a folder's files through a
 * caller's filter.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace paths {

namespace {
QString& overrideFolder()
{
    static QString f;
    return f;
}
} // namespace

QString programFolder()
{
    // An empty override means none is set, so setProgramFolder("") restores the executable's
    // folder.
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder)
{
    QString f = folder;
    // Trailing slashes are dropped but a lone "/" stays: "/tmp/x//" becomes "/tmp/x".
    while (f.size() > 1 && f.endsWith('/'))
        f.chop(1);
    overrideFolder() = f;
}

QString privateDataFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    // Permissions are reset on every call, even when the folder already existed.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QStringList filesIn(const QString& folder, const std::function<bool(const QString& name)>& keep)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeIf([&](const QString& name) { return !keep(name); });
    return names;
}

} // namespace paths
