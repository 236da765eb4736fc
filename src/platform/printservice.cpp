#include "platform/printer_p.h"

#include "platform/msgbox.h"
#include "platform/printjobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace printer {

quint64 gMemberOf = 0;

namespace {

// The one print service: every document for a print queue, whoever made
// it, is handed to its queue after the queue's earlier documents, one at a
// time per queue, without waiting. A document for the default printer made
// while the print system has not named it waits for it (whenDefaultKnown),
// then goes to it, or becomes a PDF file where there is none; so do the
// makings that wait to be made until it is named (afterDefaultKnown). It
// alone tells staff of waiting: a queue that has not answered within
// kHandOverNoticeMs, or a default not named by then, is told with the
// documents that wait for it, each by its maker's notice where it carries
// one (one notice for all that carry it), else by its caption unless its
// maker is told its ending; they are handed over once it answers. A
// document it refuses is told here only when its maker is not told its
// ending. A wait notice is taken down once every document (and making) it
// names has been handed over, refused or written. A document the print
// system took is followed there to its end, its job's state asked off the
// screen's thread (kFollowMs): printed once its job has completed,
// not printed when it was aborted or cancelled (this program cancels none
// of them) or when the print system no longer knows the job; only then is
// its maker told its ending (or, not printed, staff are told by its
// caption). While a followed job is held in its queue, or its queue is
// paused, staff are told once, by the printer and the documents' captions,
// in a notice taken down once they go on or end. Jobs an earlier run left
// in the print system are followed the same way (followJob). Lives as long as the application; its end gives up the
// hand-overs under way without a word, and leaves the jobs followed to the
// next start (their makers' records name them).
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
        const quint64 number = ++mMade;
        joinNotice(number, document.waitNotice);
        add(Pending{document, number});
        return number;
    }

    // A document for the default printer that became a PDF file because
    // the printer that was the default is gone: told to staff, and to the
    // waiters (whenIdle) as not printed.
    void noteFiled(const QString& caption, const QString& lost)
    {
        filed(++mMade, caption, lost);
        QTimer::singleShot(0, this, [this] { callIdleWaiters(); });
    }

    // A document for the default printer, made while it is not known.
    quint64 addForDefault(const QueueDocument& document)
    {
        mForDefault.waiting.append(Pending{document, ++mMade});
        joinNotice(mMade, document.waitNotice);
        if (!mForDefault.since.isValid())
            mForDefault.since.start();
        askForDefault();
        mCheck.start();
        return mMade;
    }

    // A job the print system took in an earlier run, followed to its end
    // as a document's.
    void follow(const QString& job, const QString& caption, std::function<void(const Ending&)> ended)
    {
        QueueDocument document;
        document.queue = job.section('-', 0, -2);
        document.title = document.caption = caption;
        document.ended = std::move(ended);
        mFollowed.push_back({Pending{document, ++mMade}, job, qgetenv("CUPS_SERVER")});
        mFollowMs = kFollowMs;
        if (!mAsking)
            mFollow.start(mFollowMs);
    }

    // Documents made only once it is known where a job for the default
    // printer goes: made now when that is known and no making waits, else
    // once it is, after those that waited before (afterDefaultKnown).
    void defer(QObject* context, const WaitNotice& notice, std::function<void()> make)
    {
        if (mDeferred.isEmpty() && defaultKnown()) {
            make();
            return;
        }
        mDeferred.append(Deferred{++mMade, context, notice, std::move(make)});
        joinNotice(mMade, notice);
        if (!mDeferredSince.isValid())
            mDeferredSince.start();
        askForDefault();
        mCheck.start();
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
        return mLines.empty() && mForDefault.waiting.isEmpty() && mRaw.empty() && mHeld.waiting.isEmpty()
               && mDeferred.isEmpty();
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
        if (printerName.isEmpty() && !mDeferred.isEmpty() && mDeferredSince.isValid()
            && mDeferredSince.elapsed() >= ms)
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
    // printer named the default before (lost, "" its name lost) is gone:
    // told once the documents made meanwhile are known too.
    void tellLost(const QString& caption, const QString& lost)
    {
        if (mLost.isEmpty())
            QTimer::singleShot(0, this, [this] {
                QStringList captions;
                captions.swap(mLost);
                msgbox::post(lostNotice(mLostPrinter, counted(captions, "、")), msgbox::Style::Exclamation);
            });
        mLost << caption;
        mLostPrinter = lost;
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
        mFollow.setSingleShot(true);
        mFollow.callOnTimeout(this, [this] { askFollowed(); });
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
        bool starting = false; // the first's maker is told its hand-over begins
    };
    // A document the print system took, its job followed to its end there,
    // and why it waits for someone, as last told.
    enum class Stall { None, Held, Paused };
    struct Followed {
        Pending pending;
        QString job;       // its id ("Queue-12")
        QByteArray server; // the print system it went to (CUPS_SERVER; "" the system's)
        Stall stall = Stall::None;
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
        if (!line.handing && !line.starting)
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
        // One whose maker is gone goes without a word.
        if (line.waiting.first().document.orphaned()) {
            const quint64 gone = line.waiting.takeFirst().number;
            settled(gone);
            QTimer::singleShot(0, this, [this] { callIdleWaiters(); });
            return next(queue);
        }
        line.since.start();
        // Its maker notes first that its hand-over begins (a record that
        // names it as handed over).
        if (const auto handing = line.waiting.first().document.handing) {
            const quint64 first = line.waiting.first().number;
            line.starting = true;
            handing(QString());
            line.starting = false;
            // (Taken back meanwhile: the next one.)
            if (line.waiting.isEmpty() || line.waiting.first().number != first)
                return next(queue);
        }
        line.handing = std::make_unique<HandOver>(line.waiting.first().document, [this, queue](const Ending& ending) {
            Line& line = mLines[queue];
            // (Its end comes from its own signal: it goes later.)
            line.handing.release()->deleteLater();
            const Pending done = line.waiting.takeFirst();
            // (Its maker may hand the queue its next document meanwhile.)
            handed(done, ending);
            if (!mLines[queue].handing && !mLines[queue].starting)
                next(queue);
            callIdleWaiters();
        });
    }

    // How the hand-over of a document to its queue ended: a job the print
    // system took is followed to its end; any other ending is the
    // document's. (Printers set by a test stand for a print system that is
    // there: nothing is asked of it, and its jobs count as printed.)
    void handed(const Pending& p, const Ending& ending)
    {
        if (p.document.raw || !ending.taken() || ending.instead || ending.job.isEmpty() || gInstalled)
            return ended(p, ending);
        if (p.document.taken)
            p.document.taken(ending.job);
        mFollowed.push_back({p, ending.job, qgetenv("CUPS_SERVER")});
        settled(p.number);
        mFollowMs = kFollowMs;
        if (!mAsking)
            mFollow.start(mFollowMs);
    }

    // How a document ended: told to its maker, or, when not printed, to
    // staff.
    void ended(const Pending& p, const Ending& ending)
    {
        if (p.document.ended)
            p.document.ended(ending);
        else if (!ending.taken())
            notPrinted(p, ending.refused);
        else if (ending.instead)
            filed(p.number, captionOf(p.document), *ending.instead);
        settled(p.number);
    }

    // Asks the print system of the first job followed what became of its
    // jobs followed; then again, while any is followed (kFollowMs).
    void askFollowed()
    {
        if (mFollowed.empty() || mAsking)
            return;
        const QByteArray server = mFollowed.front().server;
        QStringList jobs;
        for (const Followed& f : mFollowed)
            if (f.server == server)
                jobs << f.job;
        mAsking = true;
        printjobs::askJobs(this, server, jobs, [this, server](const std::optional<printjobs::JobStates>& states) {
            mAsking = false;
            const size_t before = mFollowed.size();
            if (states)
                jobsTold(server, *states);
            else if (!std::exchange(mFollowUnanswered, true))
                qCWarning(lcPrinter).noquote() << "the print system" << server
                                               << "does not tell what became of the jobs it took; asked again";
            // (Another print system's jobs are asked next.)
            std::stable_partition(mFollowed.begin(), mFollowed.end(),
                                  [&](const Followed& f) { return f.server != server; });
            mFollowMs = mFollowed.size() < before ? kFollowMs : std::min(2 * mFollowMs, kFollowMostMs);
            if (!mFollowed.empty())
                mFollow.start(mFollowMs);
        });
    }

    // What the print system (server) told of its jobs followed: those that
    // ended there end, printed or not; those held or paused are told once.
    void jobsTold(const QByteArray& server, const printjobs::JobStates& states)
    {
        mFollowUnanswered = false;
        std::vector<Followed> done;
        QStringList stalledNow; // their jobs
        bool changed = false;
        for (auto f = mFollowed.begin(); f != mFollowed.end();) {
            const auto told = states.constFind(f->job);
            if (f->server != server || told == states.constEnd()) {
                ++f;
                continue;
            }
            const std::optional<printjobs::JobState> state = *told;
            const Stall stall = state == printjobs::JobState::Held     ? Stall::Held
                                : state == printjobs::JobState::Paused ? Stall::Paused
                                                                       : Stall::None;
            if (stall != f->stall) {
                changed = true;
                if (f->stall != Stall::None)
                    settled(f->pending.number);
                f->stall = stall;
                if (stall != Stall::None)
                    stalledNow << f->job;
            }
            if (state && *state != printjobs::JobState::Printed && *state != printjobs::JobState::Dropped) {
                ++f;
                continue;
            }
            done.push_back(std::move(*f));
            f = mFollowed.erase(f);
        }
        std::vector<const Followed*> stalled;
        for (const Followed& f : mFollowed)
            if (stalledNow.contains(f.job))
                stalled.push_back(&f);
        tellStalled(stalled);
        for (const Followed& f : done) {
            const std::optional<printjobs::JobState> state = states.value(f.job);
            const QString queue = f.pending.document.queue;
            Ending ending{f.job, QString(), std::nullopt, false};
            if (!state) {
                ending.refused = unsureOn(queue);
                ending.unsure = true;
                qCWarning(lcPrinter).noquote() << "the print system no longer knows the job" << f.job << "of"
                                               << f.pending.document.title << "on" << queue;
            } else if (*state == printjobs::JobState::Dropped) {
                ending.refused = droppedOn(queue);
                qCWarning(lcPrinter).noquote() << "the print system aborted or cancelled the job" << f.job << "of"
                                               << f.pending.document.title << "on" << queue << "- not printed";
            }
            jobEnded(f.pending, ending);
        }
        if (changed || !done.empty())
            tellEndWaiters();
        if (!done.empty())
            callIdleWaiters();
    }

    // Followed jobs just held or paused: staff are told once for each
    // printer and way, by the documents' captions, until all those
    // documents go on or end.
    void tellStalled(const std::vector<const Followed*>& stalled)
    {
        std::map<std::pair<QString, bool>, std::vector<const Followed*>> byPrinter;
        for (const Followed* f : stalled)
            byPrinter[{f->pending.document.queue, f->stall == Stall::Held}].push_back(f);
        for (const auto& [printer, followed] : byPrinter) {
            QStringList captions, numbers;
            QList<quint64> documents;
            for (const Followed* f : followed) {
                captions << captionOf(f->pending.document);
                numbers << QString::number(f->pending.number);
                documents << f->pending.number;
            }
            qCWarning(lcPrinter).noquote() << "printer" << printer.first
                                           << (printer.second ? "holds" : "is paused with") << "the jobs of"
                                           << captions.join(", ");
            const msgbox::NoticeKey key{QString("printer: documents %1 %2 (%3)")
                                            .arg(numbers.join(","), printer.second ? "held" : "paused")
                                            .arg(++mStallsTold)};
            mWaitNotices.push_back({key, documents});
            msgbox::post(key, stalledNotice(printer.first, printer.second, counted(captions, "、")),
                         msgbox::Style::Exclamation);
        }
    }

    // What is told now to those told the documents made up to made were
    // handed over: the documents not printed, then those whose jobs wait
    // held or paused.
    QStringList toldUpTo(quint64 made, const QStringList& notPrinted) const
    {
        QStringList told = notPrinted;
        for (const Followed& f : mFollowed)
            if (f.pending.number <= made && f.stall != Stall::None)
                told << captionOf(f.pending.document) + "："
                            + (f.stall == Stall::Held ? heldOn(f.pending.document.queue)
                                                      : pausedOn(f.pending.document.queue));
        return told;
    }

    // Those told the documents were handed over learn what changed since;
    // those whose documents' jobs have all ended wait no more.
    void tellEndWaiters()
    {
        for (EndWaiter& w : mEndWaiters) {
            if (!w.context)
                continue;
            QStringList now = toldUpTo(w.made, w.told);
            if (now == w.said)
                continue;
            w.said = now;
            w.then(now);
        }
        std::erase_if(mEndWaiters, [this](const EndWaiter& w) { return !w.context || !following(w.made); });
    }

    // A followed document's job has ended: its end is told, and those told
    // it was handed over that wait for their jobs' ends learn it when it
    // did not print (tellEndWaiters).
    void jobEnded(const Pending& p, const Ending& ending)
    {
        ended(p, ending);
        if (!p.document.ended && !ending.taken())
            for (EndWaiter& w : mEndWaiters)
                if (p.number <= w.made)
                    w.told << captionOf(p.document) + "：" + ending.refused;
    }

    // Whether a job of a document made up to made is followed.
    bool following(quint64 made) const
    {
        return std::any_of(mFollowed.begin(), mFollowed.end(),
                           [made](const Followed& f) { return f.pending.number <= made; });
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
            // (One whose maker is gone goes without a word.)
            if (p.document.orphaned()) {
                settled(p.number);
                continue;
            }
            if (!name.isEmpty()) {
                p.document.queue = name;
                add(p);
                continue;
            }
            const Ending ending = fileInstead(p.document, lostDefaultPrinter());
            ended(p, ending);
        }
        // Then the makings that waited, in the order they came (one that
        // comes meanwhile follows them).
        while (!mDeferred.isEmpty()) {
            const Deferred d = mDeferred.takeFirst();
            if (d.context)
                d.make();
            settled(d.number);
        }
        mDeferredSince.invalidate();
        if (idle())
            mCheck.stop();
        callIdleWaiters();
    }

    // The document numbered so became a PDF file in place of the printer
    // lost: not printed, told to staff and to the waiters.
    void filed(quint64 number, const QString& caption, const QString& lost)
    {
        mRefused.append({number, caption + "：" + lostNotice(lost, caption).section('\n', 0, 0)});
        tellLost(caption, lost);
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
        for (const Deferred& d : mDeferred)
            oldest = std::min(oldest, d.number);
        std::vector<IdleWaiter> due;
        for (auto w = mIdleWaiters.begin(); w != mIdleWaiters.end();) {
            if (w->made < oldest) {
                due.push_back(std::move(*w));
                w = mIdleWaiters.erase(w);
            } else {
                ++w;
            }
        }
        for (IdleWaiter& w : due) {
            QStringList refused;
            for (const auto& [number, told] : mRefused)
                if (number <= w.made)
                    refused << told;
            if (!w.context)
                continue;
            const QStringList told = toldUpTo(w.made, refused);
            w.then(told);
            // Told again should a job it waited for end unprinted, or wait.
            if (w.context && following(w.made))
                mEndWaiters.push_back({w.context, w.made, std::move(w.then), refused, told});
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
        // The documents that carry their maker's notice, by it.
        const auto waited = [](const QElapsedTimer& since) {
            return since.isValid() && since.elapsed() >= kHandOverNoticeMs;
        };
        for (auto& [queue, line] : mLines)
            if (line.handing && waited(line.since))
                tellMakers(line.waiting);
        if (waited(mForDefault.since))
            tellMakers(mForDefault.waiting);
        if (stalled(QString(), kHandOverNoticeMs))
            tellMakers(mHeld.waiting);
        if (waited(mDeferredSince))
            for (const Deferred& d : mDeferred)
                tellMaker(d.number, d.notice);
    }

    void tellMakers(const QList<Pending>& waiting)
    {
        for (const Pending& p : waiting)
            tellMaker(p.number, p.document.waitNotice);
    }

    // The document numbered so waits for an answer: its maker's notice is
    // posted, once for every document that carries it.
    void tellMaker(quint64 number, const WaitNotice& notice)
    {
        if (notice.key.isEmpty())
            return;
        const msgbox::NoticeKey key{notice.key};
        const auto told = std::find_if(mWaitNotices.begin(), mWaitNotices.end(),
                                       [&](const PostedNotice& n) { return n.key == key; });
        if (told == mWaitNotices.end()) {
            mWaitNotices.push_back({key, {number}});
            msgbox::post(key, notice.text, msgbox::Style::Exclamation);
        } else if (!told->documents.contains(number)) {
            told->documents.append(number);
        }
    }

    // A document numbered so, made with a notice posted already, keeps it
    // up until it has ended too.
    void joinNotice(quint64 number, const WaitNotice& notice)
    {
        for (PostedNotice& told : mWaitNotices)
            if (!notice.key.isEmpty() && told.key == msgbox::NoticeKey{notice.key})
                told.documents.append(number);
    }

    // One notice for the documents of a line not told yet, naming every
    // document of the line that staff were not told of by its maker.
    void tellWaiting(Line& line, const QString& printer, bool waitsForAnswer)
    {
        if (!waitsForAnswer || !line.since.isValid() || line.since.elapsed() < kHandOverNoticeMs)
            return;
        // (Not those whose maker is told their ending, or that carry its
        // notice.)
        const auto ours = [](const Pending& p) { return !p.document.ended && p.document.waitNotice.key.isEmpty(); };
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
                                   .arg(counted(titles, "、"));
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
    std::vector<Followed> mFollowed;
    QTimer mFollow;        // the next question
    int mFollowMs = kFollowMs; // after this long
    bool mAsking = false;  // a question is under way
    bool mFollowUnanswered = false; // the last went unanswered (logged once)
    int mStallsTold = 0;   // the notices of held or paused jobs posted
    // Who was told the documents made up to made were handed over and is
    // told again when one of their jobs ends unprinted, with all told.
    struct EndWaiter {
        QPointer<QObject> context;
        quint64 made;
        std::function<void(const QStringList&)> then;
        QStringList told; // the documents not printed
        QStringList said; // what it was told last (toldUpTo)
    };
    std::vector<EndWaiter> mEndWaiters;
    QList<std::pair<quint64, QString>> mRefused; // what was told, by document
    QStringList mLost;
    QString mLostPrinter; // the printer they were meant for ("" its name lost)
    // A wait notice posted, and the documents it names that still wait.
    struct PostedNotice {
        msgbox::NoticeKey key;
        QList<quint64> documents;
    };
    std::vector<PostedNotice> mWaitNotices;
    // The makings that wait for the default printer to be known, and since
    // when the first has.
    struct Deferred {
        quint64 number = 0;
        QPointer<QObject> context;
        WaitNotice notice;
        std::function<void()> make;
    };
    QList<Deferred> mDeferred;
    QElapsedTimer mDeferredSince;
    QTimer mCheck;
};

} // namespace

quint64 addToQueue(const QueueDocument& document)
{
    return PrintService::instance().add(document);
}

quint64 addForDefault(const QueueDocument& document)
{
    return PrintService::instance().addForDefault(document);
}

void noteFiled(const QString& caption, const QString& lost)
{
    PrintService::instance().noteFiled(caption, lost);
}

void followJob(const QString& job, const QString& caption, std::function<void(const Ending&)> ended)
{
    PrintService::instance().follow(job, caption, std::move(ended));
}

void afterDefaultKnown(QObject* context, const WaitNotice& notice, std::function<void()> make)
{
    PrintService::instance().defer(context, notice, std::move(make));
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

void whenHandedOver(QObject* context, std::function<void(const QStringList& notPrinted)> then)
{
    PrintService::instance().whenIdle(context, std::move(then));
}

quint64 sendRaw(const QString& printerName, const QString& title, const QByteArray& data,
                std::function<void(const Ending&)> ended)
{
    QueueDocument document{printerName.isEmpty() ? defaultPrinter() : printerName, title, data, {}, {}, std::move(ended), true, 0, {}, {}, {}, false, {}};
    PrintService& service = PrintService::instance();
    // The default not known yet, or none: waits until it is known, and
    // where there is none ends so (told from the event loop, as every
    // ending).
    if (document.queue.isEmpty())
        return service.addForDefault(document);
    lpProgram(document.queue);
    return service.add(document);
}

void withdraw(quint64 document)
{
    PrintService::instance().withdraw(document);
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
} // namespace printer
