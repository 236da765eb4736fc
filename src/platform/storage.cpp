#include "platform/storage.h"

#include "platform/db.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>

namespace storage {

FileError::FileError(const QString& what, const QString& path, int systemError)
    : std::runtime_error(what.toStdString()), m_path(path), m_systemError(systemError)
{
}

namespace {

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// A folder that is gone, or no folder that can be entered: a share that
// was unmounted or whose server does not answer.
bool reachable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isExecutable();
}

// Whether this process may open the file to read it now.
bool openableForReading(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != EACCES && errno != EPERM;
    ::close(fd);
    return true;
}

// The trouble a system error number tells of, for a file at path.
Problem fromSystemError(int error, const QString& path)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {Trouble::Full, folderOf(path)};
    case EACCES:
    case EPERM:
        // A file that is there and may not even be read is told as such:
        // advice about writing would send staff to the wrong setting.
        if (QFileInfo(path).isFile() && !openableForReading(path))
            return {Trouble::NotReadable, path};
        return {Trouble::NotWritable, path};
    case EROFS:
        return {Trouble::NotWritable, path};
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ENODEV:
    case ENXIO:
        return {Trouble::Unreachable, path};
    default:
        break;
    }
    if (!reachable(folderOf(path)))
        return {Trouble::Unreachable, path};
    return {};
}

Problem fromEngine(int code, int systemError, const QString& file)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Trouble::Busy, file};
    case SQLITE_FULL:
        return {Trouble::Full, folderOf(file)};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {Trouble::Damaged, file};
    case SQLITE_READONLY:
        // A crashed change that cannot be undone is the file's fault, told
        // by dbfile.
        if (code == SQLITE_READONLY_ROLLBACK)
            return {};
        // The file an open connection writes is no longer at its path.
        if (code == SQLITE_READONLY_DBMOVED)
            return reachable(folderOf(file)) ? Problem{Trouble::Missing, file} : Problem{Trouble::Unreachable, file};
        return {Trouble::NotWritable, file};
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM: {
        if (!reachable(folderOf(file)))
            return {Trouble::Unreachable, file};
        if (!QFileInfo::exists(file))
            return {Trouble::Missing, file};
        Problem p = fromSystemError(systemError, file);
        // The journal beside the file could not be made: the folder is
        // read-only.
        if (p.trouble == Trouble::None && (code & 0xff) == SQLITE_CANTOPEN && QFileInfo::exists(file)
            && !QFileInfo(folderOf(file)).isWritable())
            p = {Trouble::NotWritable, folderOf(file)};
        return p;
    }
    default:
        return {};
    }
}

} // namespace

Problem problemOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const db::Error*>(&e)) {
        if (error->file().isEmpty())
            return {};
        Problem p = fromEngine(error->code(), error->systemError(), error->file());
        p.reading = error->whileReading();
        return p;
    }
    if (const auto* error = dynamic_cast<const FileError*>(&e)) {
        if (error->path().isEmpty())
            return {};
        return fromSystemError(error->systemError(), error->path());
    }
    return {};
}

QString describe(const Problem& problem)
{
    const QString place = QDir::toNativeSeparators(problem.place);
    switch (problem.trouble) {
    case Trouble::None:
        return QString();
    case Trouble::Busy:
        return (problem.reading ? "他の端末がファイルを使用中の為、読み込めませんでした。\n"
                                : "他の端末がファイルを使用中の為、書き込めませんでした。\n")
               + place;
    case Trouble::Full:
        return "ディスクの空き容量が足りない為、書き込めませんでした。\n" + place;
    case Trouble::NotWritable:
        return "書き込みが許可されていない為、書き込めませんでした。\n" + place;
    case Trouble::NotReadable:
        return "読み込みが許可されていない為、読み込めませんでした。\n" + place;
    case Trouble::Unreachable:
        return "データフォルダに接続出来ない為、読み書き出来ませんでした。\n" + place;
    case Trouble::Missing:
        return "ファイルが見つからない為、読み書き出来ませんでした。\n" + place;
    case Trouble::Damaged:
        return "ファイルが壊れています。\n" + place;
    }
    return QString();
}

QString advice(Trouble trouble)
{
    switch (trouble) {
    case Trouble::None:
        return QString();
    case Trouble::Busy:
        return "しばらく待ってから、もう一度行って下さい。";
    case Trouble::Full:
        return "不要なファイルを削除して、ディスクの空き容量を作って下さい。";
    case Trouble::NotWritable:
        return "フォルダとファイルの書き込み権限を確認して下さい。";
    case Trouble::NotReadable:
        return "ファイルの読み取り権限を確認して下さい。";
    case Trouble::Unreachable:
        return "ネットワークとデータフォルダの接続を確認して下さい。";
    case Trouble::Missing:
        return "データフォルダの接続が切れていないか、ファイルが移動されていないかを確認して下さい。";
    case Trouble::Damaged:
        return "これ以上このファイルには書き込みません。バックアップから戻して下さい。";
    }
    return QString();
}

QString retryAfter(Trouble trouble)
{
    switch (trouble) {
    case Trouble::None:
    case Trouble::Damaged:
        return QString();
    case Trouble::Busy:
        return "しばらく待ってから";
    case Trouble::Full:
        return "ディスクの空き容量を作ってから";
    case Trouble::NotWritable:
        return "書き込み権限を直してから";
    case Trouble::NotReadable:
        return "読み取り権限を直してから";
    case Trouble::Unreachable:
        return "データフォルダに接続出来るようになってから";
    case Trouble::Missing:
        return "データフォルダの接続とファイルの場所を確かめてから";
    }
    return QString();
}

QString message(const Problem& problem)
{
    if (problem.trouble == Trouble::None)
        return QString();
    // The engine reported damage, but no check could tell which file it is
    // (the files were held by another program): the file named is not
    // written off, so staff are not told it is.
    if (problem.trouble == Trouble::Damaged && !db::isDamaged(problem.place))
        return "ファイルが壊れている恐れがあります。\n" + QDir::toNativeSeparators(problem.place)
            + "\n他の端末で使用中の為、点検出来ませんでした。"
              "全ての端末を終了してからプログラムを起動し直して下さい。直らなければバックアップから戻して下さい。";
    return describe(problem) + "\n" + advice(problem.trouble);
}

QString writeCause(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
        return "書き込みが許可されていません";
    case EROFS:
        return "読み取り専用のファイルシステムです";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "ディスクがいっぱいです";
    case ENOTDIR:
        return "フォルダではありません";
    default:
        return QString();
    }
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw FileError("cannot sync the folder " + folder, folder, error);
}

void writeWhole(const QString& path, const QByteArray& bytes, const std::function<void()>& beforeSync)
{
    const auto syncing = [&beforeSync] {
        if (beforeSync)
            beforeSync();
    };
    const QString part = path + ".part";
    const QByteArray partName = QFile::encodeName(part);
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw FileError("cannot create " + part, part, errno);
    // The error number of the first call that failed, 0 while none did.
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && !error;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC; // nothing taken: no room
        else if (errno != EINTR)
            error = errno;
    }
    if (!error)
        syncing();
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(partName.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(partName.constData());
        throw FileError("cannot write " + path, path, error);
    }
    syncing();
    syncFolder(QFileInfo(path).absolutePath());
}

} // namespace storage
