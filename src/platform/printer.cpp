#include "platform/printer.h"

#include "platform/PdfTextMap.h"
#include "platform/Workbook.h"
#include "platform/cupslib.h"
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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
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

// A document made for a print queue and not yet handed to it: the queue
// ("" the default printer, while it is not known), the job's title in the
// print system, its pages, and who is told how its hand-over ended (none:
// the service tells staff itself).
struct QueueDocument {
    QString queue, title;
    QByteArray pdf;
    QSizeF firstPage;
    QString caption; // what staff call it; "" its title
    std::function<void(const Ending&)> ended;
    bool raw = false; // the printer's own commands, sent as they are (pdf holds them)
    quint64 group = 0; // the group it belongs to (Group), 0 none
};

// The group whose member the documents finished now are (Group::Member).
quint64 gMemberOf = 0;

std::atomic<int> gRetryMs{0};

int retryMs()
{
    const int ms = gRetryMs;
    return ms > 0 ? ms : 1000;
}

// Why a printer's own commands were not printed where no printer is.
const QString kNoPrinter = QStringLiteral("プリンタがありません。");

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
    QStringList args{"-d", d.queue, "-t", d.title, "-o",
                     d.raw ? QString("raw")
                           : QString("media=Custom.%1x%2mm")
                                 .arg(d.firstPage.width() * mm, 0, 'f', 1)
                                 .arg(d.firstPage.height() * mm, 0, 'f', 1)};
    // The printer's own commands (the drawer's pulse) go before the
    // documents the queue holds.
    if (d.raw)
        args << "-q" << "100";
    p.start(lp, args);
    p.write(d.pdf);
    p.closeWriteChannel();
}

// The job id lp names in its answer ("request id is Queue-12 (1 file(s))");
// "" when it names none.
QString jobIdIn(const QString& answer)
{
    static const QRegularExpression id("request id is (\\S+)");
    return id.match(answer).captured(1);
}

// One document's hand-over to its queue through the print system's client
// lp, with one ending: done is called once, on this thread, with the job id
// the print system gave, or with why it refused the document. What is no
// answer of the print system does not end it: lp cut off while it sent
// (ended by a signal), or an lp that failed while nothing takes connections
// as the print system (its socket gone or refusing them: it was stopped or
// is restarting). lp then runs again after a pause, until the print system
// answers; a job the cut-off lp left behind has no document and never
// prints. Destroyed before its end, it gives up: its lp is stopped and
// done is never called.
class HandOver : public QObject {
public:
    HandOver(const QueueDocument& document, std::function<void(const Ending&)> done)
        : mDocument(document), mDone(std::move(done))
    {
        start();
    }
    ~HandOver() override { giveUp(); }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // The program ends: a document whose maker keeps a record of it (an
    // order's) that lp holds whole goes on to the print system after the
    // program, lp ending by itself (the next start asks the print system
    // what became of it); any other is given up with the hand-over.
    void leaveAtTheEnd()
    {
        if (!mLp || !mDocument.ended || mDocument.raw || mLp->state() != QProcess::Running || mLp->bytesToWrite() > 0)
            return;
        mLp->disconnect();
        // (Left running: not destroyed, as that would stop it.)
        mLp.release()->setParent(nullptr);
    }

private:
    void start()
    {
        mLp = std::make_unique<QProcess>();
        QProcess* p = mLp.get();
        connect(p, &QProcess::finished, this, [this] { answered(); });
        connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                answered();
        });
        try {
            startLp(*p, mDocument);
        } catch (const Error& e) {
            giveUp();
            // Told as an answer, as every other refusal.
            QTimer::singleShot(0, this, [this, e] { refuse(e); });
        }
    }

    // Stops lp without a word from it (a process that ends in its
    // destruction would report it).
    void giveUp()
    {
        if (!mLp)
            return;
        mLp->disconnect();
        if (mLp->state() != QProcess::NotRunning) {
            mLp->kill();
            mLp->waitForFinished(5000);
        }
        mLp.reset();
    }

    void answered()
    {
        QProcess& p = *mLp;
        p.disconnect();
        const bool failedToStart = p.error() == QProcess::FailedToStart;
        const QString out = failedToStart ? QString() : QString::fromLocal8Bit(p.readAll()).trimmed();
        const bool normal = p.exitStatus() == QProcess::NormalExit;
        const int code = p.exitCode();
        const QString why = failedToStart ? "cannot start lp: " + p.errorString() : out;
        // (Ended from its own signal: it goes later.)
        mLp.release()->deleteLater();
        if (failedToStart)
            return refuse(Error(why, refusedBy(mDocument.queue)));
        if (normal && code == 0)
            return end({jobIdIn(out), QString(), QString()});
        // A shell between tells an lp ended by a signal as 128 and more.
        if (!normal || code >= 128) {
            waitFor(QString("lp was cut off while it handed %1 to %2").arg(mDocument.title, mDocument.queue));
            return;
        }
        // Printers set by a test stand for a print system that is there.
        if (gInstalled)
            return refuse(Error("printer " + mDocument.queue + " refused " + mDocument.title + ": " + why,
                                refusedBy(mDocument.queue)));
        // Refused, or the print system is not there to answer: asked off
        // this thread, as reaching a print server may take a few seconds.
        const QPointer<HandOver> self(this);
        std::thread([self, why] {
            const bool unreachable = printqueues::unreachableNow();
            QMetaObject::invokeMethod(
                cupslib::screenThreadPost(),
                [self, unreachable, why] {
                    if (!self)
                        return;
                    if (unreachable)
                        self->waitFor("the print system cannot be reached to hand over " + self->mDocument.title + ": " + why);
                    else
                        self->refusedOnce(why);
                },
                Qt::QueuedConnection);
        }).detach();
    }

    // lp failed while the print system takes connections: a refusal when
    // it fails so again (the print system may have come back between lp's
    // try and the look at it: lp then takes the document).
    void refusedOnce(const QString& why)
    {
        if (std::exchange(mRefusedBefore, true))
            return refuse(Error("printer " + mDocument.queue + " refused " + mDocument.title + ": " + why,
                                refusedBy(mDocument.queue)));
        QTimer::singleShot(retryMs(), this, [this] { start(); });
    }

    // Not an answer: tried again after a pause (logged once).
    void waitFor(const QString& what)
    {
        mRefusedBefore = false;
        if (!std::exchange(mLogged, true))
            qCWarning(lcPrinter).noquote() << what << "- waiting for the print system";
        QTimer::singleShot(retryMs(), this, [this] { start(); });
    }

    void refuse(const Error& e)
    {
        qCWarning(lcPrinter).noquote() << e.what();
        end({QString(), e.reason().isEmpty() ? refusedBy(mDocument.queue) : e.reason(), QString()});
    }

    void end(const Ending& ending)
    {
        if (mEnded)
            return;
        mEnded = true;
        mDone(ending);
    }

    QueueDocument mDocument;
    std::function<void(const Ending&)> mDone;
    std::unique_ptr<QProcess> mLp;
    bool mLogged = false;
    bool mRefusedBefore = false; // lp failed once while the print system took connections
    bool mEnded = false;
};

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


// The one print service: every document for a print queue, whoever made
// it, is handed to its queue after the queue's earlier documents, one at a
// time per queue, without waiting. A document for the default printer made
// while the print system has not named it waits for it (whenDefaultKnown),
// then goes to it, or becomes a PDF file where there is none. A queue that
// has not answered within kHandOverNoticeMs, or a default not named by
// then, is told to staff with the documents that wait for it; they are
// handed over once it answers, and a document it refuses is told. A
// document whose maker is told its ending is told by its maker, never
// here. A wait notice is taken down once every document it names has been
// handed over, refused or written. Lives as long as the application; its
// end gives up the hand-overs under way without a word.
class PrintService : public QObject {
public:
    static PrintService& instance()
    {
        if (!service())
            service() = new PrintService;
        return *service();
    }
    // The service, unless it is gone with the application (or never was).
    static PrintService* existing() { return service(); }

    quint64 openGroup()
    {
        mGroups.insert(++mGroupsMade);
        return mGroupsMade;
    }

    // The group has ended: the documents held back for it go on, in the
    // order they were made.
    void closeGroup(quint64 group)
    {
        mGroups.erase(group);
        if (!mGroups.empty())
            return;
        QList<Pending> held;
        held.swap(mHeld.waiting);
        mHeld = Line{};
        for (const Pending& p : held)
            add(p);
        callIdleWaiters();
    }

    // Both give the document's number.
    quint64 add(const QueueDocument& document)
    {
        add(Pending{document, ++mMade});
        return mMade;
    }

    // A document for the default printer that became a PDF file because
    // the printer that was the default is gone: told to staff, and to the
    // waiters (whenIdle) as not printed.
    void noteFiled(const QString& caption)
    {
        filed(++mMade, caption, lostDefaultPrinter());
        QTimer::singleShot(0, this, [this] { callIdleWaiters(); });
    }

    // A document for the default printer, made while it is not known.
    quint64 addForDefault(const QueueDocument& document)
    {
        mForDefault.waiting.append(Pending{document, ++mMade});
        if (!mForDefault.since.isValid())
            mForDefault.since.start();
        askForDefault();
        mCheck.start();
        return mMade;
    }

    // The document numbered so, when it has not ended, is taken back
    // without a word: one being handed over is given up (its lp stopped).
    void withdraw(quint64 number)
    {
        const auto numbered = [number](const Pending& p) { return p.number == number; };
        mForDefault.waiting.removeIf(numbered);
        mHeld.waiting.removeIf(numbered);
        // (Its lp, if any, is stopped with it.)
        mRaw.erase(number);
        std::optional<QString> given;
        for (auto& [queue, line] : mLines) {
            const auto at = std::find_if(line.waiting.begin(), line.waiting.end(), numbered);
            if (at == line.waiting.end())
                continue;
            if (at == line.waiting.begin() && line.handing) {
                line.handing.reset();
                given = queue;
            }
            line.waiting.erase(at);
            break;
        }
        // Its queue goes on with the next.
        if (given)
            next(*given);
        settled(number);
        callIdleWaiters();
    }

    bool idle() const
    {
        return mLines.empty() && mForDefault.waiting.isEmpty() && mRaw.empty() && mHeld.waiting.isEmpty();
    }
    // Whether nothing is left to tell a waiter.
    bool told() const { return mRefused.isEmpty(); }

    // Whether a document for the printer ("" the default) has waited ms
    // or more for the print system's answer.
    bool stalled(const QString& printerName, int ms) const
    {
        if (printerName.isEmpty() && !mForDefault.waiting.isEmpty() && mForDefault.since.isValid()
            && mForDefault.since.elapsed() >= ms)
            return true;
        const auto line = mLines.find(printerName.isEmpty() ? defaultPrinter() : printerName);
        return line != mLines.end() && line->second.handing && line->second.since.isValid()
               && line->second.since.elapsed() >= ms;
    }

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
                msgbox::post(lostNotice(lost, counted(captions)), msgbox::Style::Exclamation);
            });
        mLost << caption;
    }

    // The program ends: the hand-overs under way end without a word.
    ~PrintService() override
    {
        for (auto& [queue, line] : mLines)
            if (line.handing)
                line.handing->leaveAtTheEnd();
    }

private:
    static QPointer<PrintService>& service()
    {
        static QPointer<PrintService> one;
        return one;
    }

    PrintService() : QObject(QCoreApplication::instance())
    {
        mCheck.setInterval(250);
        mCheck.callOnTimeout(this, [this] { check(); });
    }

    // A document not yet taken, numbered in the order documents were made.
    struct Pending {
        QueueDocument document;
        quint64 number = 0;
        bool told = false; // named in a wait notice
    };
    // The documents of one queue not yet taken: the first is being handed
    // over since `since`.
    struct Line {
        QList<Pending> waiting;
        std::unique_ptr<HandOver> handing;
        QElapsedTimer since;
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
        if (pending.document.raw)
            return handRaw(pending);
        // Another's document for the printer a group prints on waits for
        // the group's end.
        if (!mGroups.empty() && !mGroups.contains(pending.document.group)
            && pending.document.queue == defaultPrinter()) {
            mHeld.waiting.append(pending);
            if (!mHeld.since.isValid())
                mHeld.since.start();
            mCheck.start();
            return;
        }
        Line& line = mLines[pending.document.queue];
        line.waiting.append(pending);
        if (!line.handing)
            next(pending.document.queue);
        mCheck.start();
    }

    // The printer's own commands are handed over at once, beside the
    // queue's line: a drawer's pulse never waits for other documents.
    void handRaw(const Pending& pending)
    {
        const quint64 number = pending.number;
        Raw& raw = mRaw[number];
        raw.pending = pending;
        raw.handing = std::make_unique<HandOver>(pending.document, [this, number](const Ending& ending) {
            const auto at = mRaw.find(number);
            if (at == mRaw.end())
                return;
            // (Its end comes from its own signal: it goes later.)
            at->second.handing.release()->deleteLater();
            const Pending done = at->second.pending;
            mRaw.erase(at);
            ended(done, ending);
            callIdleWaiters();
        });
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
        line.handing = std::make_unique<HandOver>(line.waiting.first().document, [this, queue](const Ending& ending) {
            Line& line = mLines[queue];
            // (Its end comes from its own signal: it goes later.)
            line.handing.release()->deleteLater();
            const Pending done = line.waiting.takeFirst();
            // (Its maker may hand the queue its next document meanwhile.)
            ended(done, ending);
            if (!mLines[queue].handing)
                next(queue);
            callIdleWaiters();
        });
    }

    // How the hand-over of a document ended: told to its maker, or, when
    // not taken, to staff.
    void ended(const Pending& p, const Ending& ending)
    {
        if (p.document.ended)
            p.document.ended(ending);
        else if (!ending.taken())
            notPrinted(p, ending.refused);
        settled(p.number);
    }

    void askForDefault()
    {
        if (mAskingDefault)
            return;
        mAskingDefault = true;
        whenDefaultKnown(this, [this] {
            mAskingDefault = false;
            defaultKnownNow();
        });
    }

    // The print system has named its default printer, or said it has none:
    // the documents that waited for it go there, in the order they were
    // made, or become PDF files.
    void defaultKnownNow()
    {
        if (!defaultKnown()) {
            // (Another print system is named meanwhile.)
            askForDefault();
            return;
        }
        QList<Pending> waiting;
        waiting.swap(mForDefault.waiting);
        mForDefault = Line{};
        const QString name = defaultPrinter();
        for (Pending p : waiting) {
            if (!name.isEmpty()) {
                p.document.queue = name;
                add(p);
                continue;
            }
            Ending ending;
            if (p.document.raw) {
                // (A printer's own commands make no PDF.)
                qCWarning(lcPrinter).noquote() << "no printer takes" << p.document.title;
                ending.refused = kNoPrinter;
                ended(p, ending);
                continue;
            }
            try {
                const std::unique_ptr<QFile> file = newPdfFile(p.document.title);
                writePdf(*file, p.document.pdf);
                ending.job = finishedName(*file);
                ending.instead = lostDefaultPrinter();
                if (!ending.instead.isEmpty() && !p.document.ended)
                    filed(p.number, captionOf(p.document), ending.instead);
            } catch (const Error& e) {
                qCWarning(lcPrinter).noquote() << e.what();
                ending.refused = e.reason().isEmpty() ? QString("PDFファイルを書けませんでした。") : e.reason();
            }
            ended(p, ending);
        }
        if (idle())
            mCheck.stop();
        callIdleWaiters();
    }

    // The document numbered so became a PDF file in place of the printer
    // lost: not printed, told to staff and to the waiters.
    void filed(quint64 number, const QString& caption, const QString& lost)
    {
        mRefused.append({number, caption + "：" + lostNotice(lost, caption).section('\n', 0, 0)});
        tellLost(caption);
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
        for (const auto& [number, raw] : mRaw)
            oldest = std::min(oldest, number);
        for (const Pending& p : mHeld.waiting)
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
            tellWaiting(line, QString("プリンタ %1 が応答しない為、").arg(queue), bool(line.handing));
        tellWaiting(mForDefault, "プリンタが応答しない為、", !mForDefault.waiting.isEmpty());
        // Held back behind a group whose own documents wait for an answer.
        tellWaiting(mHeld, QString("プリンタ %1 が応答しない為、").arg(defaultPrinter()),
                    !mHeld.waiting.isEmpty() && stalled(QString(), kHandOverNoticeMs));
    }

    // One notice for the documents of a line not told yet, naming every
    // document of the line that staff were not told of by its maker.
    void tellWaiting(Line& line, const QString& printer, bool waitsForAnswer)
    {
        if (!waitsForAnswer || !line.since.isValid() || line.since.elapsed() < kHandOverNoticeMs)
            return;
        const auto ours = [](const Pending& p) { return !p.document.ended; };
        if (std::none_of(line.waiting.begin(), line.waiting.end(), [&](const Pending& p) { return ours(p) && !p.told; }))
            return;
        QStringList titles;
        QList<quint64> numbers;
        for (Pending& p : line.waiting) {
            if (!ours(p))
                continue;
            p.told = true;
            titles << captionOf(p.document);
            numbers << p.number;
        }
        const QString text = printer
                             + QString("%1は、まだ印刷されていません。\n"
                                       "プリンタが応答したら印刷します。その前にプログラムを終了した場合は、印刷されません。")
                                   .arg(counted(titles));
        // Known by the documents it names, whatever it says.
        QStringList named;
        for (const quint64 n : numbers)
            named << QString::number(n);
        const msgbox::NoticeKey key{"printer: documents " + named.join(",")};
        mWaitNotices.push_back({key, numbers});
        msgbox::post(key, text, msgbox::Style::Exclamation);
    }

    // The document numbered so is out of waiting (handed over, refused or
    // written as a PDF file): a wait notice whose documents all are goes.
    void settled(quint64 number)
    {
        for (auto told = mWaitNotices.begin(); told != mWaitNotices.end();) {
            told->documents.removeAll(number);
            if (!told->documents.isEmpty()) {
                ++told;
                continue;
            }
            msgbox::withdraw(told->key);
            told = mWaitNotices.erase(told);
        }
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
    // The printer's own commands being handed over, beside the lines.
    struct Raw {
        Pending pending;
        std::unique_ptr<HandOver> handing;
    };
    std::map<quint64, Raw> mRaw;
    // The groups that stand, and the documents held back for them.
    std::set<quint64> mGroups;
    quint64 mGroupsMade = 0;
    Line mHeld;
    Line mForDefault; // documents for the default printer while it is not known
    bool mAskingDefault = false;
    quint64 mMade = 0; // documents made so far
    std::vector<IdleWaiter> mIdleWaiters;
    QList<std::pair<quint64, QString>> mRefused; // what was told, by document
    QStringList mLost;
    // A wait notice posted, and the documents it names that still wait.
    struct WaitNotice {
        msgbox::NoticeKey key;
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
    QString jobTitle; // its title in the print system; "" its title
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
    if (d->forDefault && !defaultKnown())
        d->awaitingDefault = true;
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

void Job::finish(std::function<void(const Ending&)> ended)
{
    if (!d->painter.end())
        throw Error("the document " + d->title + " could not be ended");
    d->buffer.close();
    // Its text reads back as the characters typed (see PdfTextMap.h).
    const QByteArray pdf = pdftext::withTypedText(d->made, d->printed);
    const QString jobTitle = d->jobTitle.isEmpty() ? d->title : d->jobTitle;
    // Staff are told of it by its caption or its own title, never by its
    // title in the print system.
    const QString caption = d->caption.isEmpty() ? d->title : d->caption;
    if (d->awaitingDefault) {
        PrintService::instance().addForDefault(
            QueueDocument{QString(), jobTitle, pdf, d->firstPage, caption, std::move(ended), false, gMemberOf});
        d->finished = true;
        return;
    }
    if (!d->queue.isEmpty()) {
        // Known at once: without the print system's client nothing can
        // take it.
        if (QStandardPaths::findExecutable("lp").isEmpty())
            throw Error("no print system: the CUPS client lp is not installed", refusedBy(d->queue));
        PrintService::instance().add(
            QueueDocument{d->queue, jobTitle, pdf, d->firstPage, caption, std::move(ended), false, gMemberOf});
        d->finished = true;
        return;
    }
    writePdf(*d->file, pdf);
    d->finished = true;
    // The default printer went away, or is no longer the default: the
    // staff are told where its documents are (a maker told the ending
    // tells its own).
    const QString instead = d->forDefault ? lostDefaultPrinter() : QString();
    if (!ended && !instead.isEmpty())
        PrintService::instance().noteFiled(d->caption.isEmpty() ? d->title : d->caption);
    if (ended)
        ended({finishedName(*d->file), QString(), instead});
}

void Job::setJobTitle(const QString& title)
{
    d->jobTitle = title;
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

bool handedOver()
{
    const PrintService& service = PrintService::instance();
    return service.idle() && service.told();
}

bool stalled(int ms)
{
    return PrintService::instance().stalled(QString(), ms);
}

QString lostNotice(const QString& lost, const QString& documents)
{
    // (A queue still listed has only lost its mark as the default.)
    const QString why = installedPrinters().contains(lost)
                            ? QString("プリンタ %1 が通常使うプリンタに設定されていない為").arg(lost)
                            : QString("プリンタ %1 が見つからない為").arg(lost);
    return why
           + QString("、%1は印刷されず、PDFファイルとしてフォルダ %2 に保存されました。\n"
                     "プリンタを確かめて、これらのファイルを印刷して下さい。")
                 .arg(documents, QDir::toNativeSeparators(pdfFolder()));
}

void whenHandedOver(QObject* context, std::function<void(const QStringList& notPrinted)> then)
{
    PrintService::instance().whenIdle(context, std::move(then));
}

void setRetryMs(int ms)
{
    gRetryMs = ms;
}

quint64 sendRaw(const QString& printerName, const QString& title, const QByteArray& data,
                std::function<void(const Ending&)> ended)
{
    QueueDocument document{printerName.isEmpty() ? defaultPrinter() : printerName, title, data, {}, {}, std::move(ended), true, 0};
    PrintService& service = PrintService::instance();
    // The default not known yet, or none: waits until it is known, and
    // where there is none ends so (told from the event loop, as every
    // ending).
    if (document.queue.isEmpty())
        return service.addForDefault(document);
    if (QStandardPaths::findExecutable("lp").isEmpty())
        throw Error("no print system: the CUPS client lp is not installed", refusedBy(document.queue));
    return service.add(document);
}

void withdraw(quint64 document)
{
    PrintService::instance().withdraw(document);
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
                const std::function<void(const QString& file)>& handing, const QString& reservedFile,
                const QString& jobTitle, std::function<void(const Ending&)> ended)
{
    const xl::SheetPages pages(sheet);
    Job job(title, pages.paperSize(), QString(), reservedFile);
    job.noteText(pages.printedText());
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            job.newPage(pages.paperSize());
        pages.paint(job.painter(), i, job.unitsPerPoint());
    }
    job.setJobTitle(jobTitle);
    if (handing)
        handing(job.file());
    job.finish(std::move(ended));
}

Group::Group() : mId(PrintService::instance().openGroup()) {}

Group::~Group()
{
    if (PrintService* service = PrintService::existing())
        service->closeGroup(mId);
}

Group::Member::Member(const Group& group) : mBefore(std::exchange(gMemberOf, group.mId)) {}

Group::Member::~Member()
{
    gMemberOf = mBefore;
}

void whenDefaultKnown(QObject* context, std::function<void()> then)
{
    if (defaultKnown())
        QTimer::singleShot(0, context, std::move(then));
    else
        printqueues::whenDefaultKnown(context, std::move(then));
}

} // namespace printer
