// What the order screen does with calls and with the answers of the screens
// it opens, without the screen: an incoming call, its number and its caller
// kept until it is routed, gets a call window or, with three open, is logged
// at once; the order on screen gives way to a call taken over only when
// staff let it; an answer is taken only by the order it was asked for. Every
// row a call gets in the order log is built here (CallRow, WindowCallRow).
// The screen shows what this decides and answers its questions (Questions).
#pragma once

#include "customer_panel/CallerLookup.h"

#include "order/KeptCalls.h"
#include "order/OrderStore.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace order {

class OrderSession;
class Questions;
class WindowCall;

class CallFlow {
public:
    explicit CallFlow(Questions& staff) : m_staff(staff) {}

    // What an incoming call gets while windowsOpen call windows are open: a
    // window of its own (fewer than three), else it is logged at once, the
    // notice of the calls waiting shown first unless it is up (noticeShown).
    struct Routing {
        bool window = false;
        bool logged = false;
        bool notice = false;
    };
    static Routing Route(int windowsOpen, bool noticeShown);

    // ---- the call windows on screen and the notice of the calls waiting,
    // for the whole run (gCall): only these change them.
    // Counts a call window that came on screen; false (not counted) when
    // three are counted already.
    static bool WindowShown();
    // A counted call window went.
    static void WindowGone();
    // The start of a run: no call window is on screen.
    static void NoWindows();
    // The notice of the calls waiting came up, or went.
    static void NoticeUp(bool up);
    // Where the next call goes, from the windows counted and the notice.
    static Routing RouteNext();
    // The call windows on screen, and whether the notice of the calls
    // waiting is up.
    static int WindowsShown();
    static bool NoticeShown();
    // What staff are told of the calls waiting for them where those lie out
    // of sight (under the forms that finish the order): 「着信あり（N件）」,
    // N the call windows on screen and the notice of the calls not shown
    // (one more while it is up); the empty text when none waits.
    static QString WaitingNote(int windowsShown, bool noticeShown);

    // ---- the call that came in last: number as the line gave it (or the
    // one-letter code of a withheld, refused or public-phone call), shown as
    // the number box shows it. Its caller is not looked up yet.
    // rang: when the line gave it (now when not given; a call held while
    // the start-up ran rang earlier).
    void callCameIn(const QString& number, const QString& shown, const QDateTime& rang = {});
    // When the call that came in last rang.
    const QDateTime& rang() const { return m_rang; }
    // The line's number, until the call is routed.
    const QString& callNumber() const { return m_number; }
    // The number as shown, until the next call.
    const QString& shownNumber() const { return m_shown; }
    // The caller the look-up found for the call, for its window.
    const customerpanel::Caller& caller() const { return m_caller; }
    void callerFound(const customerpanel::Caller& caller) { m_caller = caller; }
    // The order is for no customer: no caller.
    void dropCaller() { m_caller = {}; }
    // Once the call is routed its line's number and its caller are forgotten
    // (its window keeps its own copy).
    void forgetCaller();

    // Logs the call when it gets no window: the order-log row of today, now,
    // with its number (the word of a withheld, refused or public-phone call)
    // and what the caller's customer record gives, in the order log of the
    // data folder its caller was looked up in. The call is kept at once
    // (gCall.unlogged, and on the disk against a crash: keptcalls), then
    // its row and the rows of calls kept before it are written without
    // waiting for an order log another counter holds. A row that cannot be
    // written now stays kept, for WriteUnloggedCalls to write once the log
    // is free; staff are told by a notice that holds nothing up
    // (kUnloggedNotice). Gives whether every kept row is written.
    bool logCall();
    // The key of the notice of calls kept for their row.
    static constexpr const char* kUnloggedNotice = "calls-kept-for-their-row";
    // The order-log row of a call logged without a window: the day and time
    // it rang, its number (the word of a withheld, refused or public-phone
    // call) and what the caller's customer record gives.
    static orderlog::Fields CallRow(const QString& number, const customerpanel::Customer& caller,
                                    const QDateTime& rang);
    // The order-log row a call window logs (閉じる, オーダー入力): the day
    // of its first try and the time its window was loaded, the caller's
    // number, a call with no order yet (no slip, type 3, no money); a
    // registered caller's name, number and area: the area of the caller's
    // own look-up, whatever was looked up or chosen for another since.
    static orderlog::Fields WindowCallRow(const customerpanel::Caller& caller, const QDate& day, const QTime& time);
    // Writes the kept rows of calls logged without a window, oldest first,
    // each once however often it is tried; whether none is left. A failure
    // keeps the rest, on the disk too, and then tells staff (and that the
    // calls are lost in a crash when they cannot be kept there).
    static bool LogUnloggedCalls(Questions& staff);
    // The same without telling anyone, and with db::Wait::No without waiting
    // for an order log another counter holds: whether none is left, and what
    // staff are to be told of a call that could not be kept on the disk.
    struct Written {
        bool all = true;
        QString cannotKeepNote;
    };
    static Written WriteUnloggedCalls(db::Wait wait);
    // Tells staff, by a notice that holds nothing up (kUnloggedNotice), of
    // the calls kept for their row, written once the order log is free.
    static void TellUnlogged(Questions& staff, const QString& cannotKeepNote = {});
    // How many calls wait for their row (logged without a window, or from a
    // window whose row could not be written: LogWindowCall).
    static qsizetype UnloggedCalls();
    // Logs a call window's call (閉じる, オーダー入力) without waiting for
    // an order log another counter holds: gives its row. A row that cannot
    // be written now gives 0: the call stays kept (on the disk too), as a
    // call logged without a window is, for WriteUnloggedCalls to write its
    // one row once the log is free, and staff are told by the same notice
    // (kUnloggedNotice); its window may go as if it were logged.
    static qint64 LogWindowCall(WindowCall& call, Questions& staff);
    // The order of a call window's call whose row was not written yet was
    // stored as a row of its own: the call waits for no row any more (its
    // kept record ends), so that it has one row, the order's.
    static void ServedWithoutItsRow(const QString& callKey);

    // Whether the order of session may give way to another (a call taken
    // over): not once 確定 was pressed (staff told); with unstored lines only
    // when staff give them up.
    bool mayReplaceOrder(const OrderSession& session);
    // Whether staff give up the order being entered.
    bool confirmDiscardOrder();
    // Whether an answer asked for the order of serial finds that order still
    // in session; otherwise staff are told and it is dropped.
    bool answerIsFor(const OrderSession& session, quint64 serial);
    // The number a search opened for the order of serial offers: the number
    // of the call that order serves; none once another order took its place
    // or when it serves no call.
    static std::optional<QString> CallPhoneFor(const OrderSession& session, quint64 serial);

private:
    Questions& m_staff;
    QString m_folder; // the data folder the call was looked up in
    QString m_number;
    QString m_shown;
    QDateTime m_rang;
    customerpanel::Caller m_caller;
};

// The call a call window shows, from the window's load to its row: the
// caller it was filled with, the time the window shows and logs, the call's
// identity, the day its first try gave the row and the data folder it came
// in on, whose order log takes its row whatever folder the counter works in
// by then. The window shows it and forwards 閉じる, オーダー入力 and F1.
class WindowCall {
public:
    WindowCall() = default;
    // A call that rang at time (on day; invalid: the day of its first
    // try), its caller looked up in folder.
    WindowCall(const customerpanel::Caller& caller, const QTime& time, const QDate& day, const QString& folder);

    const customerpanel::Caller& caller() const { return m_caller; }
    const QTime& time() const { return m_time; }
    const QString& folder() const { return m_folder; }
    // Whether the caller has a customer row.
    customerpanel::CustomerKind kind() const
    {
        return m_caller.customer ? customerpanel::CustomerKind::Registered : customerpanel::CustomerKind::NewCaller;
    }
    // The caller as the order screen's customer panel takes it: the
    // customer row the call was given, trimmed; a caller not found among
    // the customers, or a withheld, refused or public-phone call, gives only
    // the number (or the word).
    customerpanel::Customer handedOverCustomer() const;

    // A caller that could not be read (caller().unread) looked up again
    // with lookup in the settings file of the call's folder: true when it
    // is read now; the call then names it, and so does its record on the
    // disk (its one row, however often it was tried, is the caller's).
    // False, and nothing changes but caller().held, when it still cannot
    // be read or was read before.
    bool lookUpCallerAgain(customerpanel::CallerLookup& lookup);

    // Keeps the call on the disk while its window shows, so that a copy
    // that dies before the window logs it leaves the call to the next start;
    // a record that cannot be written is logged (the window still logs the
    // call as it closes).
    void keep() const;
    // Writes the call's row (WindowCallRow) into its folder's order log
    // (with db::Wait::No not waiting for a log another counter holds):
    // tried again, it writes no second row, and the row keeps the day of
    // the first try. Not written, the call stays kept (Logged::row 0, and
    // the note when it cannot be kept either). Never throws.
    keptcalls::Logged log(db::Wait wait = db::Wait::Yes);
    // The call as it is kept for its row: the row of its first try's day.
    keptcalls::Call kept() const { return record(m_day.isValid() ? m_day : clock_::today()); }
    // The call's identity (USEKEY of its row).
    const QString& key() const { return m_key; }
    // F1: the call is given up with its window; its record ends.
    void giveUp() const;

private:
    keptcalls::Call record(const QDate& day) const;

    customerpanel::Caller m_caller;
    QTime m_time;
    QDate m_day;
    QString m_key;
    QString m_folder;
};

} // namespace order
