#include "platform/cashdrawer.h"

#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <optional>
#include <utility>

namespace cashdrawer {

namespace {

std::function<void(QByteArray)>& recorder()
{
    static std::function<void(QByteArray)> r;
    return r;
}

int gAnswerMs = 0;

// One pulse on its way: handed to the printer through the print service,
// as every document is (after the queue's earlier documents; a print system
// that cannot be reached is waited for), then watched in the queue until it
// has left it. A pulse the print system has not taken when the time is up
// is withdrawn, and one it queued for a printer it cannot reach (it keeps
// such a job and keeps trying) is cancelled, so that the drawer never
// springs open later. Lives until it has answered; the application owns
// it, so one still running at exit ends with it.
class PulseJob : public QObject {
public:
    explicit PulseJob(std::function<void(const QString&)> done)
        : QObject(QCoreApplication::instance()), mDone(std::move(done))
    {
        const int ms = gAnswerMs > 0 ? gAnswerMs : kAnswerMs;
        QTimer::singleShot(ms, this, [this, ms] { timeUp(ms); });
    }

    // To the printer named, "" the default.
    void send(const QString& printerName, const QByteArray& data)
    {
        mPrinter = printerName;
        const QPointer<PulseJob> self(this);
        try {
            mDocument = printer::sendRaw(printerName, kTitle, data, [self](const printer::Ending& ending) {
                if (self)
                    self->ended(ending);
            });
        } catch (const printer::Error& e) {
            // Told from the event loop, as every answer.
            QTimer::singleShot(0, this, [this, why = QString::fromStdString(e.what())] { answer(why); });
        }
    }

private:
    // The print service's ending of the pulse.
    void ended(const printer::Ending& ending)
    {
        mDocument.reset();
        if (!ending.taken())
            return answer(QString("%1 did not take the drawer pulse: %2").arg(printerNamed(), ending.refused));
        mJob = ending.job;
        if (mJob.isEmpty())
            return answer(QString());
        watch();
    }

    QString printerNamed() const
    {
        return mPrinter.isEmpty() ? QString("the default printer") : "printer " + mPrinter;
    }

    // Starts a program; `finished` gets whether it ran and ended with 0.
    QProcess* run(const QString& program, const QStringList& args, std::function<void(QProcess*, bool)> finished)
    {
        auto* p = new QProcess(this);
        p->setProcessChannelMode(QProcess::MergedChannels);
        connect(p, &QProcess::errorOccurred, this, [p, finished](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                finished(p, false);
        });
        connect(p, &QProcess::finished, this, [p, finished](int code, QProcess::ExitStatus status) {
            finished(p, status == QProcess::NormalExit && code == 0);
            p->deleteLater();
        });
        p->start(program, args);
        return p;
    }

    // Asks the queue whether the job is still waiting or printing.
    void watch()
    {
        if (mAnswered)
            return;
        const QString lpstat = QStandardPaths::findExecutable("lpstat");
        if (lpstat.isEmpty())
            return answer(QString());
        // The job id is the queue's name, a dash and its number.
        const QString queue = mJob.section('-', 0, -2);
        run(lpstat, {"-W", "not-completed", "-o", queue}, [this](QProcess* p, bool ok) {
            const QString out = QString::fromLocal8Bit(p->readAll());
            if (!ok || !out.contains(QRegularExpression("^" + QRegularExpression::escape(mJob) + "\\s",
                                                        QRegularExpression::MultilineOption)))
                return answer(QString());
            QTimer::singleShot(250, this, [this] { watch(); });
        });
    }

    void timeUp(int ms)
    {
        if (mAnswered)
            return;
        if (!mJob.isEmpty()) {
            const QString cancel = QStandardPaths::findExecutable("cancel");
            if (!cancel.isEmpty())
                QProcess::startDetached(cancel, {mJob});
            return answer(QString("%1 did not print the job %2 within %3 ms; it was cancelled")
                              .arg(printerNamed(), mJob)
                              .arg(ms));
        }
        if (mDocument)
            printer::withdraw(*std::exchange(mDocument, std::nullopt));
        answer(QString("%1 did not answer within %2 ms").arg(printerNamed()).arg(ms));
    }

    void answer(const QString& failure)
    {
        if (mAnswered)
            return;
        mAnswered = true;
        for (QProcess* p : findChildren<QProcess*>()) {
            p->disconnect(this);
            p->kill();
        }
        deleteLater();
        mDone(failure);
    }

    // How the pulse is titled in the print system.
    inline static const QString kTitle = QStringLiteral("ドロアー");

    QString mPrinter;
    std::function<void(const QString&)> mDone;
    std::optional<quint64> mDocument; // in the print service, not ended
    QString mJob;
    bool mAnswered = false;
};

// Runs `done` on the next turn of the event loop, so a caller is never
// called back from inside its own call.
void later(const std::function<void(const QString&)>& done, const QString& failure)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [done, failure] { done(failure); });
}

} // namespace

QByteArray pulse()
{
    return QByteArray("\x1B\x70\x00\x19\xFA", 5);
}

void setRecorder(std::function<void(QByteArray)> r)
{
    recorder() = std::move(r);
}

void setAnswerTime(int ms)
{
    gAnswerMs = ms;
}

void sendRaw(const QString& printer, const QByteArray& data, std::function<void(const QString& failure)> done)
{
    if (printer.isEmpty())
        return later(done, "no printer named");
    (new PulseJob(std::move(done)))->send(printer, data);
}

void open(std::function<void(const QString& reason)> failed)
{
    if (recorder()) {
        recorder()(pulse());
        return;
    }
    // To the printer the receipts go to.
    (new PulseJob([failed](const QString& failure) {
        if (failure.isEmpty())
            return;
        logging::failure("the drawer pulse was not sent: " + failure);
        if (failed)
            failed(failure);
        else
            msgbox::post(kNotOpened, msgbox::Style::Exclamation);
    }))->send(QString(), pulse());
}

} // namespace cashdrawer
