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

// The program's of the print system run in its own words, whatever the
// counter's language: what they print is read here.
QProcessEnvironment plainWords()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    return env;
}

// One pulse on its way: handed to the printer through the print service,
// as every document is (at once, ahead of the queue's documents; a print
// system that cannot be reached is waited for), then watched in the queue
// until it has left it. A pulse the print system has not taken when the
// time is up is withdrawn, and one it queued but has not printed (a printer
// it cannot reach, or one busy with a long document) is cancelled, so that
// the drawer never springs open later; one that printed meanwhile (the
// cancel comes too late) counts as printed. Lives until it has answered;
// the application owns it, so one still running at exit ends with it.
// done gets, when the pulse was not printed, what is logged and what staff
// are told; both "" when it printed.
class PulseJob : public QObject {
public:
    using Done = std::function<void(const QString& failure, const QString& told)>;
    explicit PulseJob(Done done) : QObject(QCoreApplication::instance()), mDone(std::move(done))
    {
        mMs = gAnswerMs > 0 ? gAnswerMs : kAnswerMs;
        QTimer::singleShot(mMs, this, [this] { timeUp(); });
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
            QTimer::singleShot(0, this, [this, why = QString::fromStdString(e.what()), reason = e.reason()] {
                answer(why, refusedNotice(reason));
            });
        }
    }

private:
    // What staff are told when the print system would not take the pulse:
    // where it names no default printer, that there is none.
    static QString refusedNotice(const QString& reason)
    {
        if (printer::defaultKnown() && printer::defaultPrinter().isEmpty())
            return kNoPrinter;
        return "レシートプリンターが受け付けなかった為、ドロアーを開く事が出来ませんでした。"
               + (reason.isEmpty() ? QString() : "\n" + reason);
    }

    // The print service's ending of the pulse.
    void ended(const printer::Ending& ending)
    {
        mDocument.reset();
        if (!ending.taken())
            return answer(QString("%1 did not take the drawer pulse: %2").arg(printerNamed(), ending.refused),
                          refusedNotice(ending.refused));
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
        p->setProcessEnvironment(plainWords());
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

    // Whether lpstat's listing names the job.
    bool lists(const QString& out) const
    {
        return out.contains(
            QRegularExpression("^" + QRegularExpression::escape(mJob) + "\\s", QRegularExpression::MultilineOption));
    }

    // Asks the queue whether the job is still waiting or printing.
    void watch()
    {
        if (mAnswered || mCancelling)
            return;
        const QString lpstat = QStandardPaths::findExecutable("lpstat");
        if (lpstat.isEmpty())
            return answer(QString());
        // The job id is the queue's name, a dash and its number.
        const QString queue = mJob.section('-', 0, -2);
        run(lpstat, {"-W", "not-completed", "-o", queue}, [this](QProcess* p, bool ok) {
            const QString out = QString::fromLocal8Bit(p->readAll());
            // Printed once the queue no longer lists it; a listing that
            // failed tells nothing, and is asked again.
            if (ok && !lists(out))
                return answer(QString());
            QTimer::singleShot(250, this, [this] { watch(); });
        });
    }

    void timeUp()
    {
        if (mAnswered)
            return;
        if (!mJob.isEmpty())
            return cancelJob();
        if (mDocument)
            printer::withdraw(*std::exchange(mDocument, std::nullopt));
        answer(QString("%1 did not answer within %2 ms").arg(printerNamed()).arg(mMs), kNotOpened);
    }

    // The queue has not printed the pulse in time: it is cancelled. One the
    // print system will not cancel may have printed meanwhile: the
    // finished jobs tell.
    void cancelJob()
    {
        mCancelling = true;
        const QString notPrinted = QString("%1 did not print the job %2 within %3 ms; it was cancelled")
                                       .arg(printerNamed(), mJob)
                                       .arg(mMs);
        const QString told = QString("レシートプリンターが%1秒以内にドロアーを開く信号を印刷しなかった為、"
                                     "ドロアーを開く事が出来ませんでした。")
                                 .arg((mMs + 999) / 1000);
        const QString cancel = QStandardPaths::findExecutable("cancel");
        if (cancel.isEmpty())
            return answer(notPrinted + " (no cancel: it may print later)", unsureNotice());
        QProcess* c = run(cancel, {mJob}, [this, notPrinted, told](QProcess*, bool ok) {
            if (ok)
                return answer(notPrinted, told);
            printedAfterAll(notPrinted, told);
        });
        QTimer::singleShot(kCancelMs, c, [this] {
            answer(QString("%1 did not answer the cancel of the job %2").arg(printerNamed(), mJob), unsureNotice());
        });
    }

    // The cancel was refused: printed when the queue lists the job among
    // those it finished, else not printed.
    void printedAfterAll(const QString& notPrinted, const QString& told)
    {
        const QString lpstat = QStandardPaths::findExecutable("lpstat");
        if (lpstat.isEmpty())
            return answer(notPrinted, told);
        run(lpstat, {"-W", "completed", "-o", mJob.section('-', 0, -2)}, [this, notPrinted, told](QProcess* p, bool ok) {
            const QString out = QString::fromLocal8Bit(p->readAll());
            if (ok && lists(out))
                return answer(QString());
            answer(notPrinted, told);
        });
    }

    // Told when it is not known whether the pulse will print.
    static QString unsureNotice()
    {
        return QStringLiteral("レシートプリンターが応答しない為、ドロアーを開く事が出来ませんでした。"
                              "プリンタが応答した時に、ドロアーが開く事があります。");
    }

    void answer(const QString& failure, const QString& told = QString())
    {
        if (mAnswered)
            return;
        mAnswered = true;
        for (QProcess* p : findChildren<QProcess*>()) {
            p->disconnect(this);
            p->kill();
        }
        deleteLater();
        mDone(failure, failure.isEmpty() ? QString() : told.isEmpty() ? kNotOpened : told);
    }

    // How long the print system may take to answer the cancel.
    static constexpr int kCancelMs = 5000;

    // How the pulse is titled in the print system.
    inline static const QString kTitle = QStringLiteral("ドロアー");

    QString mPrinter;
    Done mDone;
    int mMs = kAnswerMs;
    std::optional<quint64> mDocument; // in the print service, not ended
    QString mJob;
    bool mCancelling = false;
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
    (new PulseJob([done = std::move(done)](const QString& failure, const QString&) { done(failure); }))
        ->send(printer, data);
}

void open(std::function<void(const QString& reason)> failed)
{
    if (recorder()) {
        recorder()(pulse());
        return;
    }
    // To the printer the receipts go to.
    (new PulseJob([failed](const QString& failure, const QString& told) {
        if (failure.isEmpty())
            return;
        logging::failure("the drawer pulse was not sent: " + failure);
        if (failed)
            failed(told);
        else
            msgbox::post(told, msgbox::Style::Exclamation);
    }))->send(QString(), pulse());
}

} // namespace cashdrawer
