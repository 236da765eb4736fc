#include "platform/cashdrawer.h"

#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printjobs.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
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

Q_LOGGING_CATEGORY(lcDrawer, "tarvoni.cashdrawer")

// How long a cancel the print system did not answer waits before it is
// asked again.
constexpr int kCancelAgainMs = 1000;

// One pulse on its way: handed to the printer through the print service,
// as every document is (at once, ahead of the queue's documents; a print
// system that cannot be reached is waited for), then watched through what
// the print system tells of its job (platform/printjobs) until it has
// printed. A pulse the print system has not taken when the time is up is
// withdrawn, and one it queued but has not printed (a printer it cannot
// reach, or one busy with a long document) is cancelled, so that the drawer
// never springs open later; one that printed meanwhile (the cancel comes
// too late) counts as printed, and one the print system dropped (cancelled
// or aborted) as not taken. A cancel the print system does not answer is
// told at once (the pulse may yet print) and asked again until it is
// answered, so that the pulse is withdrawn as soon as the print system can
// be reached: only one that printed before that may still open the drawer.
// Lives until it has answered and, when a cancel had no answer, until one
// has; the application owns it, so one still running at exit ends with it.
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

    // Asks the queue whether the job has printed, until it has or the time
    // is up; a question the print system does not answer tells nothing, and
    // is asked again.
    void watch()
    {
        if (mAnswered || mCancelling)
            return;
        printjobs::askJob(this, mJob, [this](std::optional<printjobs::JobState> state) {
            if (mAnswered || mCancelling)
                return;
            if (state == printjobs::JobState::Printed)
                return answer(QString());
            if (state == printjobs::JobState::Dropped)
                return answer(QString("the print system dropped the drawer pulse %1 on %2").arg(mJob, printerNamed()),
                              refusedNotice(QString()));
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
    // print system will not cancel may have printed meanwhile: its state
    // after tells.
    void cancelJob()
    {
        mCancelling = true;
        const QString notPrinted = QString("%1 did not print the job %2 within %3 ms; it was cancelled")
                                       .arg(printerNamed(), mJob)
                                       .arg(mMs);
        const QString told = QString("レシートプリンターが%1秒以内にドロアーを開く信号を印刷しなかった為、"
                                     "ドロアーを開く事が出来ませんでした。")
                                 .arg((mMs + 999) / 1000);
        printjobs::cancelJob(this, mJob, [this, notPrinted, told](std::optional<printjobs::JobState> state) {
            if (!state) {
                mCancelUnanswered = true;
                answer(QString("%1 did not answer the cancel of the job %2").arg(printerNamed(), mJob),
                       unsureNotice());
                QTimer::singleShot(kCancelAgainMs, this, [this] { cancelJob(); });
                return;
            }
            if (std::exchange(mCancelUnanswered, false)) {
                // (Staff were told already.)
                qCInfo(lcDrawer).noquote()
                    << QString("the cancel of the drawer pulse %1 on %2 was answered: %3")
                           .arg(mJob, printerNamed(),
                                state == printjobs::JobState::Printed ? QString("it had printed")
                                : state == printjobs::JobState::Dropped ? QString("withdrawn")
                                                                        : QString("not cancelled"));
                deleteLater();
                return;
            }
            if (state == printjobs::JobState::Printed)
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
        // (One whose cancel is asked again lives until it is answered.)
        if (!mCancelUnanswered)
            deleteLater();
        mDone(failure, failure.isEmpty() ? QString() : told.isEmpty() ? kNotOpened : told);
    }

    // How the pulse is titled in the print system.
    inline static const QString kTitle = QStringLiteral("ドロアー");

    QString mPrinter;
    Done mDone;
    int mMs = kAnswerMs;
    std::optional<quint64> mDocument; // in the print service, not ended
    QString mJob;
    bool mCancelling = false;
    bool mCancelUnanswered = false; // asked again until the print system answers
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
