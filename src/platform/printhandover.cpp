#include "platform/printer_p.h"

#include "platform/background.h"
#include "platform/cupslib.h"
#include "platform/printqueues.h"

#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace printer {

namespace {

std::atomic<int> gRetryMs{0};

} // namespace

int retryMs()
{
    const int ms = gRetryMs;
    return ms > 0 ? ms : 1000;
}

void setRetryMs(int ms)
{
    gRetryMs = ms;
}

QString lpProgram(const QString& queue)
{
    const QString lp = QStandardPaths::findExecutable("lp");
    if (lp.isEmpty())
        throw Error("no print system: the CUPS client lp is not installed", refusedBy(queue));
    return lp;
}

namespace {

// Starts lp for a document; its pages are written to it as it starts.
// Throws Error when there is no lp.
void startLp(QProcess& p, const QueueDocument& d)
{
    const QString lp = lpProgram(d.queue);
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
    // lp answers in the machine's language ("リクエスト ID は …"); the job id
    // is read from its answer in the program's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("LANGUAGE");
    p.setProcessEnvironment(env);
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

} // namespace

HandOver::HandOver(const QueueDocument& document, std::function<void(const Ending&)> done)
    : mDocument(document), mDone(std::move(done))
{
    start();
}

HandOver::~HandOver()
{
    giveUp();
}

void HandOver::leaveAtTheEnd()
{
    if (!mLp || !mDocument.ended || mDocument.raw || mLp->state() != QProcess::Running || mLp->bytesToWrite() > 0)
        return;
    mLp->disconnect();
    // (Left running: not destroyed, as that would stop it.)
    mLp.release()->setParent(nullptr);
}

void HandOver::start()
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

void HandOver::giveUp()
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

void HandOver::answered()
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
        return end({jobIdIn(out), QString(), std::nullopt});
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
    // A queue the print system no longer has is gone, not refusing: lp's
    // words say so, or the print system's answer when it gives one.
    static const QRegularExpression noSuchQueue("does not exist");
    const bool lpSaysGone = noSuchQueue.match(why).hasMatch();
    background::start([self, why, queue = mDocument.queue, lpSaysGone] {
        const bool unreachable = printqueues::unreachableNow();
        const bool gone = !unreachable && printqueues::goneNow(queue).value_or(lpSaysGone);
        QMetaObject::invokeMethod(
            cupslib::screenThreadPost(),
            [self, unreachable, gone, why] {
                if (!self)
                    return;
                if (unreachable)
                    self->waitFor("the print system cannot be reached to hand over " + self->mDocument.title + ": " + why);
                else if (gone)
                    self->gone(why);
                else
                    self->refusedOnce(why);
            },
            Qt::QueuedConnection);
    });
}

void HandOver::refusedOnce(const QString& why)
{
    if (std::exchange(mRefusedBefore, true))
        return refuse(Error("printer " + mDocument.queue + " refused " + mDocument.title + ": " + why,
                            refusedBy(mDocument.queue)));
    QTimer::singleShot(retryMs(), this, [this] { start(); });
}

void HandOver::gone(const QString& why)
{
    qCWarning(lcPrinter).noquote() << "printer" << mDocument.queue << "is gone; it did not take" << mDocument.title
                                   << ":" << why;
    end(fileInstead(mDocument, mDocument.queue));
}

void HandOver::waitFor(const QString& what)
{
    mRefusedBefore = false;
    if (!std::exchange(mLogged, true))
        qCWarning(lcPrinter).noquote() << what << "- waiting for the print system";
    QTimer::singleShot(retryMs(), this, [this] { start(); });
}

void HandOver::refuse(const Error& e)
{
    qCWarning(lcPrinter).noquote() << e.what();
    end({QString(), e.reason().isEmpty() ? refusedBy(mDocument.queue) : e.reason(), std::nullopt});
}

void HandOver::end(const Ending& ending)
{
    if (mEnded)
        return;
    mEnded = true;
    mDone(ending);
}

} // namespace printer
