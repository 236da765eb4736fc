#include "platform/printer_p.h"

#include "platform/background.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/storage.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printer {

namespace {

QString safeTitle(const QString& title)
{
    QString t;
    for (QChar ch : title.left(40))
        t += ch.isLetterOrNumber() || ch == '-' || ch == '_' ? ch : QChar('_');
    return t.isEmpty() ? QString("job") : t;
}

// What the staff are told when no file can be made in print/: the folder
// and the cause the system's error number gives.
QString cannotWriteFolder(const QString& folder, int systemError)
{
    const QString cause = storage::writeCause(systemError);
    if (cause.isEmpty())
        return cannotWrite(folder);
    return QString("印刷フォルダ %1 に書き込めません（%2）。").arg(folder, cause);
}

// A PDF is written under its name with this ending and renamed when whole,
// so that print/ never shows a PDF cut short by a crash.
const QString kUnfinished = ".part";

} // namespace

QString cannotWrite(const QString& path, QFileDevice::FileError error)
{
    if (error == QFileDevice::ResourceError)
        return QString("ディスクがいっぱいで、%1 に書き込めません。").arg(path);
    return QString("%1 に書き込めません。").arg(path);
}

std::unique_ptr<QFile> newPdfFile(const QString& title)
{
    const QString folder = pdfFolder();
    if (!QDir().mkpath(folder)) {
        // Why, as far as the folder tells: a file in its place, or what
        // keeps it from being made in the program folder.
        const QFileInfo in(folder);
        QString cause = "同じ名前のファイルがあります";
        if (!in.exists() || in.isDir()) {
            const int error = ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0 ? 0 : errno;
            cause = storage::writeCause(error);
            if (cause.isEmpty())
                cause = "書き込みが許可されていません";
        }
        throw Error("cannot create the folder " + folder, QString("印刷フォルダ %1 を作れません（%2）。").arg(folder, cause));
    }
    const QString stamp = clock_::now().toString("yyyyMMdd-HHmmss-zzz");
    // Numbered on from the last file this copy made for the same time and
    // folder; a name taken already (by a file of another copy) is passed
    // over, so no file is ever overwritten.
    static QString lastTime;
    static int lastNumber = 0;
    const QString time = folder + "/" + stamp;
    int next = time == lastTime ? lastNumber + 1 : 1;
    for (int tries = 0; tries < 1000; ++tries, ++next) {
        const QString pdf = QDir(folder).filePath(
            QString("%1-%2-%3.pdf").arg(stamp).arg(next, 4, 10, QChar('0')).arg(safeTitle(title)));
        if (QFileInfo::exists(pdf))
            continue;
        // Made by the system's call, whose error number tells why print/
        // takes no file; then opened as the file this job alone made.
        const QByteArray name = QFile::encodeName(pdf + kUnfinished);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            if (error == EEXIST)
                continue;
            throw Error("cannot write " + pdf + kUnfinished + ": " + QString::fromLocal8Bit(std::strerror(error)),
                        cannotWriteFolder(folder, error));
        }
        ::close(fd);
        lastTime = time;
        lastNumber = next;
        auto file = std::make_unique<QFile>(pdf + kUnfinished);
        if (file->open(QIODevice::WriteOnly))
            return file;
        const QString why = file->errorString();
        const QFileDevice::FileError error = file->error();
        file->remove();
        throw Error("cannot write " + file->fileName() + ": " + why, cannotWrite(folder, error));
    }
    throw Error("no free file name in " + folder, cannotWrite(folder));
}

std::unique_ptr<QFile> reservedPdfFile(const QString& pdf)
{
    if (QFileInfo::exists(pdf))
        return nullptr;
    auto file = std::make_unique<QFile>(pdf + kUnfinished);
    if (!file->exists() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    return file;
}

QString finishedName(const QFile& file)
{
    return file.fileName().chopped(kUnfinished.size());
}

QString pdfFolder()
{
    return paths::programFolder() + "/print";
}

void removeUnfinishedFiles()
{
    const QDir dir(pdfFolder());
    // An unfinished print, and the scratch copy its text map was being
    // rewritten in (named after it with a suffix of its own).
    const QString unfinished = ".pdf" + kUnfinished;
    for (const QString& name : paths::filesIn(dir.path(), [&](const QString& name) {
             return name.endsWith(unfinished, Qt::CaseInsensitive)
                    || name.contains(unfinished + ".", Qt::CaseInsensitive);
         }))
        if (!QFile::remove(dir.filePath(name)))
            qCWarning(lcPrinter).noquote() << "cannot remove the unfinished print" << dir.filePath(name);
}

void writePdf(QFile& file, const QByteArray& pdf)
{
    bool whole = file.write(pdf) == pdf.size() && file.flush();
    QFileDevice::FileError error = file.error();
    QString why = file.errorString();
    // On the disk before it is named as printed: a power cut just after
    // never leaves an empty PDF under its name.
    if (whole && error == QFileDevice::NoError) {
        if (gSyncHook)
            gSyncHook(file.fileName());
        if (::fsync(file.handle()) != 0) {
            const int systemError = errno;
            whole = false;
            why = QString::fromLocal8Bit(std::strerror(systemError));
            error = systemError == ENOSPC || systemError == EDQUOT ? QFileDevice::ResourceError : QFileDevice::WriteError;
        }
    }
    file.close();
    if (!whole || error != QFileDevice::NoError)
        throw Error("cannot write " + file.fileName() + ": " + why, cannotWrite(finishedName(file), error));
    if (!file.rename(finishedName(file)))
        throw Error("cannot name the print " + finishedName(file) + ": " + file.errorString(),
                    cannotWrite(finishedName(file), file.error()));
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (gSyncHook)
        gSyncHook(folder);
    background::start([folder] {
        try {
            storage::syncFolder(folder);
        } catch (const std::exception& e) {
            qCWarning(lcPrinter).noquote() << e.what();
        }
    });
}

Ending fileInstead(const QueueDocument& document, const std::optional<QString>& lost)
{
    Ending ending;
    if (document.raw) {
        // (A printer's own commands make no PDF.)
        qCWarning(lcPrinter).noquote() << "no printer takes" << document.title;
        ending.refused = kNoPrinter;
        return ending;
    }
    try {
        const std::unique_ptr<QFile> file = newPdfFile(document.title);
        if (document.handing)
            document.handing(finishedName(*file));
        writePdf(*file, document.pdf);
        ending.job = finishedName(*file);
        ending.instead = lost;
    } catch (const Error& e) {
        qCWarning(lcPrinter).noquote() << e.what();
        ending.refused = e.reason().isEmpty() ? QString("PDFファイルを書けませんでした。") : e.reason();
    }
    return ending;
}

QString reservePdf(const QString& title)
{
    return finishedName(*newPdfFile(title));
}

void releasePdf(const QString& file)
{
    if (!file.isEmpty())
        QFile::remove(file + kUnfinished);
}
} // namespace printer
