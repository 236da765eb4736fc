#include "platform/cashdrawer.h"

#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace cashdrawer {

namespace {

std::function<void(QByteArray)>& recorder()
{
    static std::function<void(QByteArray)> r;
    return r;
}

int gAnswerMs = 0;

// One pulse on its way: lp takes the job, then the queue is watched until the
// job has left it. The print system queues a job for a printer it cannot
// reach and keeps trying; such a job is cancelled when the time is up, so
// the drawer does not spring open later. Lives until it has answered; the
// application owns it, so one still running at exit ends with it.
class PulseJob : public QObject {
public:
    PulseJob(const QString& printer, std::function<void(const QString&)> done)
        : QObject(QCoreApplication::instance()), mPrinter(printer), mDone(std::move(done))
    {
        const int ms = gAnswerMs > 0 ? gAnswerMs : kAnswerMs;
        QTimer::singleShot(ms, this, [this, ms] { timeUp(ms); });
    }

    void send(const QString& lp, const QByteArray& data)
    {
        QProcess* p = run(lp, {"-d", mPrinter, "-o", "raw"}, [this](QProcess* p, bool ok) {
            const QString out = QString::fromLocal8Bit(p->readAll()).trimmed();
            if (!ok)
                return answer("printer " + mPrinter + " did not take the job: " + out);
            static const QRegularExpression request("request id is (\\S+)");
            mJob = request.match(out).captured(1);
            if (mJob.isEmpty())
                return answer(QString());
            watch();
        });
        connect(p, &QProcess::started, p, [p, data] {
            p->write(data);
            p->closeWriteChannel();
        });
    }

private:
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
        run(lpstat, {"-W", "not-completed", "-o", mPrinter}, [this](QProcess* p, bool ok) {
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
            return answer(QString("printer %1 did not print the job %2 within %3 ms; it was cancelled")
                              .arg(mPrinter, mJob)
                              .arg(ms));
        }
        answer(QString("printer %1 did not answer within %2 ms").arg(mPrinter).arg(ms));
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

    QString mPrinter;
    std::function<void(const QString&)> mDone;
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
        return later(done, "no default printer");
    const QString lp = QStandardPaths::findExecutable("lp");
    if (lp.isEmpty())
        return later(done, "no print system: the CUPS client lp is not installed");
    (new PulseJob(printer, std::move(done)))->send(lp, data);
}

void open(std::function<void(const QString& reason)> failed)
{
    if (recorder()) {
        recorder()(pulse());
        return;
    }
    sendRaw(printer::systemDefaultPrinter(), pulse(), [failed](const QString& failure) {
        if (failure.isEmpty())
            return;
        logging::failure("the drawer pulse was not sent: " + failure);
        if (failed)
            failed(failure);
        else
            msgbox::post(kNotOpened, msgbox::Style::Exclamation);
    });
}

} // namespace cashdrawer
