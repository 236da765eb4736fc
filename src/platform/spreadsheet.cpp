/*
 * Saves a workbook under a fresh name in the documents folder, or in the folder set by the test
 * seam, and then asks the desktop to open it. When saving fails, the partial file is removed and a
 * trial file at the same path supplies the system error number. storage::writeCause turns that
 * number into the staff-facing reason carried by SaveError. notOpenedText and failureText build
 * what staff are told from a Handed result or a caught exception.
 */
#include "platform/spreadsheet.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace spreadsheet {

namespace {
QString& folderOverride()
{
    // Function-local static, so the override exists on first use; empty means the user's documents
    // folder.
    static QString f;
    return f;
}

// Why no workbook can be written at path, as far as a new file there tells:
// the system's error number of making it or of filling it with a little; 0
// when a file can be made and written there. The trial file is removed.
int writeErrorAt(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL means the trial never truncates or reuses a file that already stands at the path.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // A 64 KiB block rather than a few bytes, so a nearly full disk also reports its lack of room.
    const QByteArray block(64 * 1024, '\0');
    int error = 0;
    const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
    // fsync catches errors that are only reported once the data is flushed.
    if (written < 0 || ::fsync(fd) != 0)
        error = errno;
    else if (written != block.size())
        error = ENOSPC;
    ::close(fd);
    ::unlink(name.constData());
    return error;
}
} // namespace

QString documentsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty())
        d = QDir::homePath();
    QDir().mkpath(d);
    return d;
}

QString newFileName(const QString& folder, const QString& stem)
{
    // For stem "sales", this gives "<folder>/sales_<yyyyMMdd_HHmmss>.xlsx", and the loop then
    // tries "_2", "_3" and so on.
    const QString base = QDir(folder).filePath(stem + "_" + clock_::now().toString("yyyyMMdd_HHmmss"));
    QString path = base + ".xlsx";
    for (int n = 2; QFile::exists(path); ++n)
        path = base + "_" + QString::number(n) + ".xlsx";
    return path;
}

Handed saveAndOpen(const xl::Workbook& book, const QString& stem)
{
    return saveAndOpenAt(book, newFileName(documentsFolder(), stem));
}

Handed saveAndOpenAt(const xl::Workbook& book, const QString& path)
{
    try {
        book.save(path);
    } catch (const xl::Error& e) {
        // What was written of it is no workbook.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        // The error number is got afresh by the trial write, since the save itself gives none; an
        // unlisted number yields an empty cause and the shorter message.
        const QString cause = storage::writeCause(writeErrorAt(path));
        const QString shown = QDir::toNativeSeparators(path);
        throw SaveError(QString::fromUtf8(e.what()),
                        cause.isEmpty() ? QString("%1 に保存できませんでした。").arg(shown)
                                        : QString("%1 に保存できませんでした（%2）。").arg(shown, cause));
    }
    const desktop::Opened opened = desktop::open(path);
    // A failed open is only logged; the workbook stays saved and the outcome is returned for
    // notOpenedText.
    if (opened != desktop::Opened::Yes)
        logging::failure(QString(opened == desktop::Opened::NoProgram ? "no program to open %1 was found"
                                                                      : "the desktop did not open %1")
                             .arg(path));
    return {path, opened};
}

QString notOpenedText(const Handed& handed)
{
    const QString path = QDir::toNativeSeparators(handed.path);
    switch (handed.opened) {
    case desktop::Opened::Yes:
        return QString();
    case desktop::Opened::NoProgram:
        return QString("%1 に保存しました。このファイルを開くプログラムが見つからない為、開いていません。"
                       "表計算ソフトを入れてから、このファイルを開いて下さい。")
            .arg(path);
    case desktop::Opened::Refused:
        return QString("%1 に保存しました。デスクトップがこのファイルを開く事を断った為、開いていません。"
                       "表計算ソフトから、このファイルを開いて下さい。")
            .arg(path);
    }
    return QString();
}

QString failureText(const QString& text, const std::exception& failure)
{
    // Any other exception type gives null here, so the text comes back unchanged.
    const auto* error = dynamic_cast<const SaveError*>(&failure);
    return error && !error->reason().isEmpty() ? text + "\n" + error->reason() : text;
}

void setDocumentsFolder(const QString& folder)
{
    folderOverride() = folder;
}

} // namespace spreadsheet
