#include "platform/printer.h"

#include "platform/PdfTextMap.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printqueues.h"
#include "platform/storage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPrinter, "tarvoni.printer")

namespace printer {

namespace {

std::atomic<bool> gPdfOnly{false};
std::atomic<bool> gFailing{false};
std::function<void(const QString&)> gJobHook; // set by tests only
std::function<void(const QString&)> gSyncHook; // set by tests only
std::mutex gChosenMutex;
QString gChosen;
std::optional<QStringList> gInstalled; // set by tests only
QHash<QString, QString> gDescriptions; // set by tests only

QPageSize pageSizeOf(const QSizeF& points)
{
    const double mm = 25.4 / 72;
    return QPageSize(QSizeF(points.width() * mm, points.height() * mm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

QString safeTitle(const QString& title)
{
    QString t;
    for (QChar ch : title.left(40))
        t += ch.isLetterOrNumber() || ch == '-' || ch == '_' ? ch : QChar('_');
    return t.isEmpty() ? QString("job") : t;
}

// What the staff are told when a file of print/ cannot be written.
QString cannotWrite(const QString& path, QFileDevice::FileError error = QFileDevice::WriteError)
{
    if (error == QFileDevice::ResourceError)
        return QString("ディスクがいっぱいで、%1 に書き込めません。").arg(path);
    return QString("%1 に書き込めません。").arg(path);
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

// A new unfinished file in print/, for a PDF named after the time and
// numbered above the files this copy made for that time.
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

// The unfinished file of a reserved PDF name, opened for its job; none when
// the name is not reserved (or was finished or released meanwhile).
std::unique_ptr<QFile> reservedPdfFile(const QString& pdf)
{
    if (QFileInfo::exists(pdf))
        return nullptr;
    auto file = std::make_unique<QFile>(pdf + kUnfinished);
    if (!file->exists() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    return file;
}

// The name the PDF of an unfinished file gets when it is whole.
QString finishedName(const QFile& file)
{
    return file.fileName().chopped(kUnfinished.size());
}

} // namespace

QString defaultPrinter()
{
    if (gPdfOnly)
        return QString();
    const QString chosen = chosenPrinter();
    return chosen.isEmpty() ? systemDefaultPrinter() : chosen;
}

void setChosenPrinter(const QString& name)
{
    {
        const std::lock_guard<std::mutex> lock(gChosenMutex);
        gChosen = name;
    }
    readQueues();
}

QString chosenPrinter()
{
    const std::lock_guard<std::mutex> lock(gChosenMutex);
    return gChosen;
}

QStringList installedPrinters()
{
    // As last read in the background: the print system may not answer.
    return gInstalled ? *gInstalled : printqueues::queues();
}

QString systemDefaultPrinter()
{
    if (gInstalled)
        return gInstalled->value(0);
    // As last read in the background: the print system may not answer.
    return printqueues::defaultQueue().value_or(QString());
}

bool defaultKnown()
{
    if (gPdfOnly || gInstalled || !chosenPrinter().isEmpty())
        return true;
    return printqueues::defaultQueue().has_value();
}

QString lostDefaultPrinter()
{
    if (gPdfOnly || gInstalled || !chosenPrinter().isEmpty())
        return QString();
    return printqueues::lostDefaultQueue();
}

void setInstalledPrinters(const std::optional<QStringList>& names)
{
    gInstalled = names;
    if (!names)
        gDescriptions.clear();
}

QString printerDescription(const QString& name)
{
    if (gInstalled)
        return gDescriptions.value(name);
    return printqueues::description(name);
}

void setPrinterDescriptions(const QHash<QString, QString>& descriptions)
{
    gDescriptions = descriptions;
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

void setPdfOnly(bool on)
{
    gPdfOnly = on;
}

void setFailing(bool on)
{
    gFailing = on;
}

void setJobHook(std::function<void(const QString& title)> hook)
{
    gJobHook = std::move(hook);
}

void setSyncHook(std::function<void(const QString& path)> hook)
{
    gSyncHook = std::move(hook);
}

int resolutionOf(const QString& name)
{
    // (Qt gives every CUPS queue the same resolution; the queue's own
    // options tell what its printer prints at.)
    return printqueues::resolution(name);
}

void readQueues()
{
    if (gPdfOnly || gInstalled)
        return;
    printqueues::refresh();
}

int jobResolution(const QString& printerName)
{
    if (!printerName.isEmpty())
        if (const int dpi = resolutionOf(printerName))
            return dpi;
    return 1200;
}

namespace {

std::function<void(QueueDocument)> gQueueTaker;

QString refusedBy(const QString& name)
{
    return QString("プリンタ %1 が印刷を受け付けませんでした。").arg(name);
}

// Starts lp for a document; its pages are written to it as it starts.
// Throws Error when there is no lp.
void startLp(QProcess& p, const QueueDocument& d)
{
    const QString lp = QStandardPaths::findExecutable("lp");
    if (lp.isEmpty())
        throw Error("no print system: the CUPS client lp is not installed", refusedBy(d.queue));
    const double mm = 25.4 / 72;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(lp, {"-d", d.queue, "-t", d.title, "-o",
                 QString("media=Custom.%1x%2mm").arg(d.firstPage.width() * mm, 0, 'f', 1).arg(d.firstPage.height() * mm, 0, 'f', 1)});
    p.write(d.pdf);
    p.closeWriteChannel();
}

// Why lp, ended, did not take the document; nothing when it did.
std::optional<Error> refusal(QProcess& p, const QueueDocument& d)
{
    if (p.error() == QProcess::FailedToStart)
        return Error("cannot start lp: " + p.errorString(), refusedBy(d.queue));
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return Error("printer " + d.queue + " refused " + d.title + ": " + out, refusedBy(d.queue));
    return std::nullopt;
}

// Writes a whole PDF to its unfinished file, syncs it to the disk and gives
// it its name; the folder's sync follows on a thread of its own (the PDF is
// whole and named, and until the folder is synced a power cut can only take
// the name back: the document then counts as not printed; a folder that
// cannot be synced is logged). Throws Error.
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
    std::thread([folder] {
        try {
            storage::syncFolder(folder);
        } catch (const std::exception& e) {
            qCWarning(lcPrinter).noquote() << e.what();
        }
    }).detach();
}

// The documents of forms other than the order run's, handed to their
// queues one after another without waiting: each queue takes its documents
// in the order they were made, one lp at a time. A document for the
// default printer made while the print system has not named it waits for
// it (whenDefaultKnown), then goes to it, or becomes a PDF file where there
// is none. A queue that has not answered within kHandOverNoticeMs, or a
// default not named by then, is told to staff with the documents that wait
// for it; they are handed over once it answers (lp keeps trying), and a
// document it refuses is told. A wait notice is taken down once every
// document it names has been handed over, refused or written. Lives as
// long as the application.
class Handing : public QObject {
public:
    static Handing& instance()
    {
        static QPointer<Handing> handing;
        if (!handing)
            handing = new Handing;
        return *handing;
    }

    void add(const QueueDocument& document) { add(Pending{document, ++mMade}); }

    // A document for the default printer, made while it is not known.
    void addForDefault(const QueueDocument& document)
    {
        mForDefault.waiting.append(Pending{document, ++mMade});
        if (!mForDefault.since.isValid())
            mForDefault.since.start();
        if (!mAskingDefault) {
            mAskingDefault = true;
            whenDefaultKnown(this, [this] {
                mAskingDefault = false;
                defaultKnownNow();
            });
        }
        mCheck.start();
    }

    bool idle() const { return mLines.empty() && mForDefault.waiting.isEmpty(); }

    void whenIdle(QObject* context, std::function<void(const QStringList&)> then)
    {
        mIdleWaiters.push_back({context, mMade, std::move(then)});
        QTimer::singleShot(0, this, [this] { callIdleWaiters(); });
    }

    // A document for the default printer became a PDF file because the
    // printer named the default before is gone: told once the documents
    // made meanwhile are known too.
    void tellLost(const QString& caption)
    {
        if (mLost.isEmpty())
            QTimer::singleShot(0, this, [this] {
                const QString lost = lostDefaultPrinter();
                QStringList captions;
                captions.swap(mLost);
                if (lost.isEmpty())
                    return;
                msgbox::post(QString("プリンタ %1 が見つからない為、%2は印刷されず、PDFファイルとしてフォルダ %3 に保存されました。\n"
                                     "プリンタを確かめて、これらのファイルを印刷して下さい。")
                                 .arg(lost, counted(captions), QDir::toNativeSeparators(pdfFolder())),
                             msgbox::Style::Exclamation);
            });
        mLost << caption;
    }

private:
    Handing() : QObject(QCoreApplication::instance())
    {
        mCheck.setInterval(250);
        mCheck.callOnTimeout(this, [this] { check(); });
    }

    // A document not yet taken, numbered in the order documents were made.
    struct Pending {
        QueueDocument document;
        quint64 number = 0;
    };
    // The documents of one queue not yet taken: the first is being handed
    // over since `since`; told, those staff were told of as waiting.
    struct Line {
        QList<Pending> waiting;
        std::unique_ptr<QProcess> handing;
        QElapsedTimer since;
        int told = 0;
    };
    // Who waits until the documents made so far (up to `made`) were handed
    // over, and is given those refused.
    struct IdleWaiter {
        QPointer<QObject> context;
        quint64 made;
        std::function<void(const QStringList&)> then;
    };

    void add(const Pending& pending)
    {
        Line& line = mLines[pending.document.queue];
        line.waiting.append(pending);
        if (!line.handing)
            next(pending.document.queue);
    }

    void next(const QString& queue)
    {
        Line& line = mLines[queue];
        if (line.waiting.isEmpty()) {
            mLines.erase(queue);
            if (idle())
                mCheck.stop();
            return;
        }
        line.since.start();
        line.handing = handOver(line.waiting.first().document, [this, queue](const QString& refused) {
            Line& line = mLines[queue];
            // (The process ends its signal before it goes.)
            line.handing.release()->deleteLater();
            const Pending done = line.waiting.takeFirst();
            line.told = qMax(0, line.told - 1);
            if (!refused.isEmpty())
                notPrinted(done, refused);
            settled(done.number);
            next(queue);
            callIdleWaiters();
        });
        mCheck.start();
    }

    // The print system has named its default printer, or said it has none:
    // the documents that waited for it go there, in the order they were
    // made, or become PDF files.
    void defaultKnownNow()
    {
        if (!defaultKnown()) {
            // (Another print system is named meanwhile.)
            addForDefaultAgain();
            return;
        }
        QList<Pending> waiting;
        waiting.swap(mForDefault.waiting);
        mForDefault = Line{};
        const QString name = defaultPrinter();
        for (const Pending& p : waiting) {
            if (!name.isEmpty()) {
                Pending forQueue = p;
                forQueue.document.queue = name;
                add(forQueue);
                continue;
            }
            try {
                const std::unique_ptr<QFile> file = newPdfFile(p.document.title);
                writePdf(*file, p.document.pdf);
                if (!lostDefaultPrinter().isEmpty())
                    tellLost(captionOf(p.document));
            } catch (const Error& e) {
                qCWarning(lcPrinter).noquote() << e.what();
                notPrinted(p, e.reason().isEmpty() ? QString("PDFファイルを書けませんでした。") : e.reason());
            }
            settled(p.number);
        }
        if (idle())
            mCheck.stop();
        callIdleWaiters();
    }

    void addForDefaultAgain()
    {
        if (!mAskingDefault) {
            mAskingDefault = true;
            whenDefaultKnown(this, [this] {
                mAskingDefault = false;
                defaultKnownNow();
            });
        }
    }

    void notPrinted(const Pending& p, const QString& why)
    {
        const QString told = captionOf(p.document) + "：" + why;
        msgbox::post("次の書類は印刷されていません。\n・" + told, msgbox::Style::Exclamation);
        mRefused.append({p.number, told});
    }

    // The waiters whose documents have all been handed over are called
    // (with those refused among them), on this thread's event loop.
    void callIdleWaiters()
    {
        quint64 oldest = mMade + 1; // of the documents not yet taken
        for (const auto& [queue, line] : mLines)
            for (const Pending& p : line.waiting)
                oldest = std::min(oldest, p.number);
        for (const Pending& p : mForDefault.waiting)
            oldest = std::min(oldest, p.number);
        std::vector<IdleWaiter> due;
        for (auto w = mIdleWaiters.begin(); w != mIdleWaiters.end();) {
            if (w->made < oldest) {
                due.push_back(std::move(*w));
                w = mIdleWaiters.erase(w);
            } else {
                ++w;
            }
        }
        for (const IdleWaiter& w : due) {
            QStringList refused;
            for (const auto& [number, told] : mRefused)
                if (number <= w.made)
                    refused << told;
            if (w.context)
                w.then(refused);
        }
        if (mIdleWaiters.empty() && idle())
            mRefused.clear();
    }

    // Tells staff of the documents that wait for a queue that has not
    // answered, or for the default printer to be named, once each.
    void check()
    {
        for (auto& [queue, line] : mLines)
            tellWaiting(line, QString("プリンタ %1 が応答しない為、").arg(queue));
        tellWaiting(mForDefault, "プリンタが応答しない為、");
    }

    void tellWaiting(Line& line, const QString& printer)
    {
        const bool waitsForAnswer = line.handing || (&line == &mForDefault && !line.waiting.isEmpty());
        if (!waitsForAnswer || !line.since.isValid() || line.since.elapsed() < kHandOverNoticeMs
            || line.told == line.waiting.size())
            return;
        QStringList titles;
        QList<quint64> numbers;
        for (const Pending& p : line.waiting) {
            titles << captionOf(p.document);
            numbers << p.number;
        }
        line.told = int(line.waiting.size());
        const QString text = printer
                             + QString("%1は、まだ印刷されていません。\n"
                                       "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、印刷されません。")
                                   .arg(counted(titles));
        mWaitNotices.push_back({text, numbers});
        msgbox::post(text, msgbox::Style::Exclamation);
    }

    // The document numbered so is out of waiting (handed over, refused or
    // written as a PDF file): a wait notice whose documents all are goes,
    // unless another that still holds says the same.
    void settled(quint64 number)
    {
        QStringList gone;
        for (auto told = mWaitNotices.begin(); told != mWaitNotices.end();) {
            told->documents.removeAll(number);
            if (!told->documents.isEmpty()) {
                ++told;
                continue;
            }
            gone << told->text;
            told = mWaitNotices.erase(told);
        }
        for (const QString& text : gone)
            if (std::none_of(mWaitNotices.begin(), mWaitNotices.end(), [&](const WaitNotice& w) { return w.text == text; }))
                msgbox::withdraw(text);
    }

    static QString captionOf(const QueueDocument& d) { return d.caption.isEmpty() ? d.title : d.caption; }

    // Titles as staff are told them: each once, with how many (日報（2枚）).
    static QString counted(const QStringList& titles)
    {
        QStringList named;
        for (int i = 0; i < titles.size(); ++i) {
            if (titles.indexOf(titles[i]) < i)
                continue;
            const auto n = titles.count(titles[i]);
            named << titles[i] + (n > 1 ? QString("（%1枚）").arg(n) : QString());
        }
        return named.join("、");
    }

    std::map<QString, Line> mLines;
    Line mForDefault; // documents for the default printer while it is not known
    bool mAskingDefault = false;
    quint64 mMade = 0; // documents made so far
    std::vector<IdleWaiter> mIdleWaiters;
    QList<std::pair<quint64, QString>> mRefused; // what was told, by document
    QStringList mLost;
    // A wait notice posted, and the documents it names that still wait.
    struct WaitNotice {
        QString text;
        QList<quint64> documents;
    };
    std::vector<WaitNotice> mWaitNotices;
    QTimer mCheck;
};

} // namespace

struct Job::Impl {
    QString title;
    QSizeF firstPage;
    QString queue;               // the printer the job goes to; "" for a PDF file
    std::unique_ptr<QFile> file; // the PDF of a job without a printer
    QByteArray made;             // the PDF, made in memory
    QBuffer buffer{&made};
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    double unitsPerPoint = 1;
    bool finished = false;
    QString printed; // the text the job prints, as noted
    QString caption; // what staff call it
    bool forDefault = false;      // a job for the default printer
    bool awaitingDefault = false; // made while it is not known
};

Job::Job(const QString& title, const QSizeF& firstPage, const QString& printerName, const QString& reservedFile)
    : d(std::make_unique<Impl>())
{
    d->title = title;
    d->firstPage = firstPage;
    if (gJobHook)
        gJobHook(title);
    if (gFailing)
        throw Error("the printer does not answer", "プリンタが応答しません。");
    // Which printer is the default is never asked here: a print system
    // that does not answer would hold the job's caller. A job for it made
    // meanwhile waits for it once made (the order's run waits itself,
    // before it prints).
    d->forDefault = gPdfOnly || printerName.isEmpty();
    if (d->forDefault && !defaultKnown()) {
        if (gQueueTaker)
            throw Error("the print system has not yet named its default printer", "プリンタが応答しません。");
        d->awaitingDefault = true;
    }
    const QString name = d->forDefault ? defaultPrinter() : printerName;
    // A job for a printer is made as a PDF too, so that its text gets the
    // same text map as a file's before the queue takes it; its units are the
    // printer's dots where the print system gives its resolution.
    const int dpi = jobResolution(name);
    // The PDF is made in memory and written out whole once its text is
    // named; a file's name is taken first, so that a print folder that
    // takes no file is told before anything is painted.
    if (!name.isEmpty()) {
        d->queue = name;
    } else if (!d->awaitingDefault) {
        if (!reservedFile.isEmpty())
            d->file = reservedPdfFile(reservedFile);
        if (!d->file)
            d->file = newPdfFile(title);
    }
    d->buffer.open(QIODevice::WriteOnly);
    d->pdf = std::make_unique<QPdfWriter>(&d->buffer);
    d->pdf->setTitle(title);
    d->pdf->setCreator("Tarvoni");
    d->pdf->setResolution(dpi);
    d->pdf->setPageLayout(QPageLayout(pageSizeOf(firstPage), QPageLayout::Portrait, QMarginsF()));
    if (!d->painter.begin(d->pdf.get())) {
        if (d->file)
            d->file->remove();
        throw Error("cannot start the PDF of " + title, d->file ? cannotWrite(finishedName(*d->file)) : QString());
    }
    d->unitsPerPoint = d->pdf->resolution() / 72.0;
}

Job::~Job()
{
    if (d->finished)
        return;
    if (d->painter.isActive())
        d->painter.end();
    if (d->file) {
        d->file->close();
        d->file->remove();
    }
}

QPainter& Job::painter()
{
    return d->painter;
}

double Job::unitsPerPoint() const
{
    return d->unitsPerPoint;
}

void Job::noteText(const QString& text)
{
    d->printed += text;
    d->printed += '\n';
}

void Job::newPage(const QSizeF& pagePoints)
{
    d->pdf->setPageLayout(QPageLayout(pageSizeOf(pagePoints), QPageLayout::Portrait, QMarginsF()));
    if (!d->pdf->newPage())
        throw Error("cannot start a new page of " + d->title);
}

void Job::finish()
{
    if (!d->painter.end())
        throw Error("the document " + d->title + " could not be ended");
    d->buffer.close();
    // Its text reads back as the characters typed (see PdfTextMap.h).
    const QByteArray pdf = pdftext::withTypedText(d->made, d->printed);
    if (d->awaitingDefault) {
        Handing::instance().addForDefault({QString(), d->title, pdf, d->firstPage, d->caption});
        d->finished = true;
        return;
    }
    if (!d->queue.isEmpty()) {
        const QueueDocument document{d->queue, d->title, pdf, d->firstPage, d->caption};
        if (gQueueTaker) {
            gQueueTaker(document);
        } else {
            // Known at once: without the print system's client nothing can
            // take it.
            if (QStandardPaths::findExecutable("lp").isEmpty())
                throw Error("no print system: the CUPS client lp is not installed", refusedBy(d->queue));
            Handing::instance().add(document);
        }
        d->finished = true;
        return;
    }
    writePdf(*d->file, pdf);
    d->finished = true;
    // The default printer went away while this copy ran: the staff are told
    // where its documents are (the order's run tells its own).
    if (d->forDefault && !gQueueTaker && !lostDefaultPrinter().isEmpty())
        Handing::instance().tellLost(d->caption.isEmpty() ? d->title : d->caption);
}

QString Job::file() const
{
    return d->file ? finishedName(*d->file) : QString();
}

void Job::setCaption(const QString& caption)
{
    d->caption = caption;
}

QString cutNotice(const QString& document, const QStringList& texts)
{
    QStringList lines{QString("%1に収まらない文字があり、欠けて印刷されます。").arg(document)};
    for (const QString& t : texts)
        lines << "・" + QString(t).replace('\n', ' ');
    return lines.join('\n');
}

QString missingNotice(const QString& document, const QList<pdftext::Missing>& missing)
{
    QStringList lines{QString("%1に印刷できない文字があり、その文字は正しく印刷されません。").arg(document)};
    for (const pdftext::Missing& m : missing)
        lines << QString("・「%1」の%2文字目「%3」（U+%4）")
                     .arg(QString(m.text).replace('\n', ' '))
                     .arg(m.place)
                     .arg(QString::fromUcs4(&m.character, 1))
                     .arg(QString::number(m.character, 16).toUpper().rightJustified(4, '0'));
    lines << "文字を別の文字に直してから印刷し直して下さい。";
    return lines.join('\n');
}

void setQueueTaker(std::function<void(QueueDocument document)> taker)
{
    gQueueTaker = std::move(taker);
}

bool handedOver()
{
    return Handing::instance().idle();
}

void whenHandedOver(QObject* context, std::function<void(const QStringList& notPrinted)> then)
{
    Handing::instance().whenIdle(context, std::move(then));
}

std::unique_ptr<QProcess> handOver(const QueueDocument& document, std::function<void(const QString& refused)> done)
{
    auto p = std::make_unique<QProcess>();
    const auto answered = [process = p.get(), document, done](std::optional<Error> failure) {
        if (failure)
            qCWarning(lcPrinter).noquote() << failure->what();
        // Once: a process that fails to start is not also finished.
        process->disconnect();
        done(failure ? failure->reason() : QString());
    };
    QObject::connect(p.get(), &QProcess::finished, p.get(),
                     [process = p.get(), document, answered] { answered(refusal(*process, document)); });
    QObject::connect(p.get(), &QProcess::errorOccurred, p.get(), [process = p.get(), document, answered](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            answered(refusal(*process, document));
    });
    try {
        startLp(*p, document);
    } catch (const Error& e) {
        // Told as an answer, as every other refusal.
        QTimer::singleShot(0, p.get(), [answered, e] { answered(e); });
    }
    return p;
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

void printSheet(const xl::Worksheet& sheet, const QString& title,
                const std::function<void(const QString& file)>& handing, const QString& reservedFile)
{
    const xl::SheetPages pages(sheet);
    Job job(title, pages.paperSize(), QString(), reservedFile);
    job.noteText(pages.printedText());
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            job.newPage(pages.paperSize());
        pages.paint(job.painter(), i, job.unitsPerPoint());
    }
    if (handing) {
        handing(job.file());
    }
    job.finish();
}

void whenDefaultKnown(QObject* context, std::function<void()> then)
{
    if (defaultKnown())
        QTimer::singleShot(0, context, std::move(then));
    else
        printqueues::whenDefaultKnown(context, std::move(then));
}

} // namespace printer
