/*
 * Routes incoming calls and writes their rows into the order log. The static members keep the
 * count of call windows and the waiting notice in the shared gCall, and Route decides from those
 * whether a call gets a window or is logged at once. A call logged at once is kept on the disk and
 * queued in gCall.unlogged before its row is tried without waiting. WriteUnloggedCalls drains that
 * queue oldest first and stops at the first failure. WindowCall carries one window's call from its
 * load to its row, keeping a disk record until log writes the row or giveUp ends it.
 */
#include "order/CallFlow.h"

#include "customer_panel/CallerWords.h"
#include "order/KeptCalls.h"
#include "order/OrderSession.h"
#include "order/OrderStore.h"
#include "order/Questions.h"
#include "platform/clock.h"
#include "platform/dbfile.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

#include <QUuid>

using msgbox::Style;

namespace order {

namespace {

// The heading of a call's row that could not be written.
constexpr const char* kCallRowError = "着信の登録エラー";

} // namespace

CallFlow::Routing CallFlow::Route(int windowsOpen, bool noticeShown)
{
    Routing r;
    // 0 to 2 open gives a window; exactly 3 gives logged, with the notice only when it is not up.
    // Any other count leaves all three flags false.
    if (windowsOpen >= 0 && windowsOpen <= 2) {
        r.window = true;
    } else if (windowsOpen == 3) {
        r.logged = true;
        r.notice = !noticeShown;
    }
    return r;
}

namespace {
constexpr int kWindowsAtMost = 3;
}

bool CallFlow::WindowShown()
{
    // A fourth window is refused, so the count stays within the 0 to 3 that Route handles.
    if (Module1::gCall.windowCount >= kWindowsAtMost)
        return false;
    ++Module1::gCall.windowCount;
    return true;
}

void CallFlow::WindowGone()
{
    // The count is lowered only when it lies within 1 to 3, so extra calls never drive it below
    // zero.
    if (Module1::gCall.windowCount >= 1 && Module1::gCall.windowCount <= kWindowsAtMost)
        --Module1::gCall.windowCount;
}

void CallFlow::NoWindows()
{
    Module1::gCall.windowCount = 0;
}

void CallFlow::NoticeUp(bool up)
{
    Module1::gCall.noticeShown = up ? 1 : 0;
}

CallFlow::Routing CallFlow::RouteNext()
{
    return Route(Module1::gCall.windowCount, Module1::gCall.noticeShown != 0);
}

int CallFlow::WindowsShown()
{
    return Module1::gCall.windowCount;
}

bool CallFlow::NoticeShown()
{
    return Module1::gCall.noticeShown != 0;
}

QString CallFlow::WaitingNote(int windowsShown, bool noticeShown)
{
    // The notice counts as one more: two windows with the notice up give 「着信あり（3件）」.
    const int waiting = windowsShown + (noticeShown ? 1 : 0);
    return waiting > 0 ? "着信あり（" + QString::number(waiting) + "件）" : QString();
}

void CallFlow::callCameIn(const QString& number, const QString& shown, const QDateTime& rang)
{
    m_number = number;
    m_shown = shown;
    // An invalid rang means the call rang now.
    m_rang = rang.isValid() ? rang : clock_::now();
    m_caller = {};
    // The data folder is captured when the call comes in, so its row goes to that folder's log
    // even if gDataFolder changes before it is logged.
    m_folder = Module1::gDataFolder;
}

void CallFlow::forgetCaller()
{
    m_number.clear();
    m_caller = {};
}

orderlog::Fields CallFlow::CallRow(const QString& number, const customerpanel::Customer& c, const QDateTime& rang)
{
    // When codeWord gives a word for the number, the word is stored in USETEL; otherwise the
    // number itself is.
    const QString word = customerpanel::codeWord(number);
    orderlog::Fields row{
        qMakePair(QString("USENAM"), QVariant(c.name)),
        qMakePair(QString("USEDAY"), QVariant(rang.date())),
        qMakePair(QString("USETI"), QVariant(rang.time())),
        qMakePair(QString("USETEL"), QVariant(word.isEmpty() ? number : word)),
        qMakePair(QString("USEADD"), QVariant(c.address + c.building + c.room)),
    };
    // USENO is set only for a customer with an id.
    if (!c.id.isEmpty())
        row << qMakePair(QString("USENO"), QVariant(c.id));
    return row;
}

orderlog::Fields CallFlow::WindowCallRow(const customerpanel::Caller& caller, const QDate& day, const QTime& time)
{
    const bool registered = caller.customer.has_value();
    const customerpanel::Customer c = caller.customer.value_or(customerpanel::Customer{});
    orderlog::Fields row;
    if (registered)
        row << qMakePair(QString("USENAM"), QVariant(c.name.section(QLatin1Char(' '), 0, 0)));
    row << qMakePair(QString("USEDAY"), QVariant(day));
    row << qMakePair(QString("USETI"), QVariant(time));
    row << qMakePair(QString("USETEL"), QVariant(Module1::Trim(caller.number)));
    row << qMakePair(QString("USEADD"), QVariant(c.address + c.building + c.room));
    row << qMakePair(QString("USETIC"), QVariant(QString("無し")));
    row << qMakePair(QString("USEJUB"), QVariant(3));
    // The money and point fields all start at 0 for a call with no order yet.
    for (const char* f : {"USETAX", "USEC3", "USEDIM", "USEPOI", "USEPOI2", "USEPEP"})
        row << qMakePair(QString(f), QVariant(0));
    if (registered) {
        row << qMakePair(QString("USENO"), QVariant(c.id));
        row << qMakePair(QString("USEC2"), QVariant(1));
        row << qMakePair(QString("USEC1"), QVariant(c.area));
    } else {
        row << qMakePair(QString("USEC2"), QVariant(0));
    }
    return row;
}

bool CallFlow::logCall()
{
    // A caller with no customer record gives an empty Customer, so the row carries only the
    // number, the day and the time.
    const orderlog::Fields row = CallRow(m_number, m_caller.customer.value_or(customerpanel::Customer{}),
                                         m_rang.isValid() ? m_rang : clock_::now());
    // A fresh key per call; the disk record and the order-log row share it.
    Module1::UnloggedCall call{row, QUuid::createUuid().toString(QUuid::WithoutBraces),
                               m_folder.isEmpty() ? Module1::gDataFolder : m_folder};
    // Kept before anything is tried: the calls kept before it go first.
    QString cannotKeep = keptcalls::KeepOrTell({call.fields, call.key, call.folder});
    // onDisk records whether the disk copy was made, so that WriteUnloggedCalls either writes only
    // the row or keeps the call again.
    call.onDisk = cannotKeep.isEmpty();
    Module1::gCall.unlogged << call;
    // The call is queued before the write, so it is written after every older kept call.
    // db::Wait::No fails at once on a log another counter holds.
    const Written written = WriteUnloggedCalls(db::Wait::No);
    if (written.all)
        return true;
    // A note about keeping this call takes precedence over one from the write.
    if (cannotKeep.isEmpty())
        cannotKeep = written.cannotKeepNote;
    TellUnlogged(m_staff, cannotKeep);
    return false;
}

void CallFlow::TellUnlogged(Questions& staff, const QString& cannotKeepNote)
{
    // The file's own note would ask staff to try again: the calls are
    // written by themselves once the log is free.
    (void)dbfile::takeNote();
    // The count is the whole queue, older kept calls included.
    staff.notify(QString(kCallRowError) + "\n\n着信（" + QString::number(Module1::gCall.unlogged.size())
                     + "件）を履歴に登録出来ませんでした（他のレジが履歴を使用中か、データフォルダに接続出来ません）。\n"
                       "着信は記録してあり、履歴に書き込める様になり次第、登録します。"
                     + (cannotKeepNote.isEmpty() ? QString() : "\n\n" + cannotKeepNote),
                 Style::Exclamation, msgbox::kSystemError, kUnloggedNotice);
}

CallFlow::Written CallFlow::WriteUnloggedCalls(db::Wait wait)
{
    QList<Module1::UnloggedCall>& unlogged = Module1::gCall.unlogged;
    const auto kept = [](const Module1::UnloggedCall& c) { return keptcalls::Call{c.fields, c.key, c.folder}; };
    Written written;
    // Stops at the first failure, so a later call is never written before an earlier one.
    while (!unlogged.isEmpty()) {
        Module1::UnloggedCall& first = unlogged.first();
        // A call kept on the disk is not written there again: a try writes
        // only its row.
        const keptcalls::Logged logged =
            keptcalls::Log(first.folder + "USE.dat", kept(first), wait,
                           first.onDisk ? keptcalls::Record::Kept : keptcalls::Record::NotKept);
        // Row 0 means the row was not written.
        if (logged.row == 0) {
            written.all = false;
            written.cannotKeepNote = logged.cannotKeepNote;
            // A failed Log with no cannotKeepNote leaves the call recorded as kept on the disk.
            first.onDisk = first.onDisk || logged.cannotKeepNote.isEmpty();
            // The calls behind it that could not be kept yet are kept now.
            for (qsizetype i = 1; i < unlogged.size(); ++i) {
                if (unlogged[i].onDisk)
                    continue;
                const QString note = keptcalls::KeepOrTell(kept(unlogged[i]));
                unlogged[i].onDisk = note.isEmpty();
                if (written.cannotKeepNote.isEmpty())
                    written.cannotKeepNote = note;
            }
            return written;
        }
        // A call is removed only after its row is written, so a failure leaves it at the head for
        // the next try.
        unlogged.removeFirst();
    }
    return written;
}

bool CallFlow::LogUnloggedCalls(Questions& staff)
{
    const Written written = WriteUnloggedCalls(db::Wait::Yes);
    if (written.all) {
        // Nothing is left, so the notice about kept calls comes down.
        staff.withdraw(kUnloggedNotice);
        return true;
    }
    staff.tell(written.cannotKeepNote.isEmpty() ? QString(kCallRowError)
                                                : kCallRowError + QString("\n\n") + written.cannotKeepNote,
               Style::Critical, msgbox::kSystemError);
    return false;
}

qsizetype CallFlow::UnloggedCalls()
{
    return Module1::gCall.unlogged.size();
}

qint64 CallFlow::LogWindowCall(WindowCall& call, Questions& staff)
{
    // Its record has been on the disk since its window showed; a failed
    // try writes it again (Logged::cannotKeepNote when it cannot).
    const keptcalls::Logged logged = call.log(db::Wait::No);
    if (logged.row != 0)
        return logged.row;
    const keptcalls::Call kept = call.kept();
    // The call joins the queue behind older calls; onDisk says whether Log still kept it on the
    // disk.
    Module1::gCall.unlogged << Module1::UnloggedCall{kept.fields, kept.key, kept.folder, logged.cannotKeepNote.isEmpty()};
    TellUnlogged(staff, logged.cannotKeepNote);
    return 0;
}

void CallFlow::ServedWithoutItsRow(const QString& callKey)
{
    QList<Module1::UnloggedCall>& unlogged = Module1::gCall.unlogged;
    const qsizetype before = unlogged.size();
    unlogged.removeIf([&callKey](const Module1::UnloggedCall& c) { return c.key == callKey; });
    // When no queued call has the key, the disk record is not touched.
    if (unlogged.size() == before)
        return;
    try {
        keptcalls::End(callKey);
    } catch (const storage::FileError& e) {
        // A record left makes the next start write the call's row as well.
        logging::failure(QString::fromUtf8(e.what()));
    }
}

bool CallFlow::mayReplaceOrder(const OrderSession& session)
{
    // Once 確定 has been pressed the order is on its way to the store.
    if (!session.isReplaceable()) {
        m_staff.tell("確定中の注文があります。担当者を選んで注文を保存してから、もう一度操作して下さい。",
                     Style::Exclamation, msgbox::kOperationError);
        return false;
    }
    // Without unstored lines, staff are not asked.
    return !session.hasUnstoredLines() || confirmDiscardOrder();
}

bool CallFlow::confirmDiscardOrder()
{
    return m_staff.ask("入力中の注文を破棄しますか？", msgbox::kAppTitle);
}

bool CallFlow::answerIsFor(const OrderSession& session, quint64 serial)
{
    // The serial identifies the order the answer was asked for; a different one in session means
    // that order was replaced during the search.
    if (serial == session.serial())
        return true;
    m_staff.tell("検索中に別の注文に切り替わった為、選んだ顧客は表示しませんでした。", Style::Exclamation,
                 msgbox::kOperationError);
    return false;
}

WindowCall::WindowCall(const customerpanel::Caller& caller, const QTime& time, const QDate& day, const QString& folder)
    : m_caller(caller), m_time(time), m_day(day), m_key(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_folder(folder)
{
}

customerpanel::Customer WindowCall::handedOverCustomer() const
{
    customerpanel::Customer row;
    if (m_caller.customer) {
        row = *m_caller.customer;
        for (QString* field : {&row.name, &row.kana, &row.tel1, &row.tel2, &row.address, &row.building, &row.room,
                               &row.memo, &row.area, &row.deliveryMemo})
            *field = Module1::Trim(*field);
    } else {
        // A caller without a customer row hands over only the trimmed number, as tel1.
        row.tel1 = Module1::Trim(m_caller.number);
    }
    // The id is parsed and written back as number text, for registered and unregistered callers
    // alike.
    row.id = numbers::NumberText(numbers::Val(row.id));
    return row;
}

keptcalls::Call WindowCall::record(const QDate& day) const
{
    return {CallFlow::WindowCallRow(m_caller, day, m_time), m_key, m_folder};
}

bool WindowCall::lookUpCallerAgain(customerpanel::CallerLookup& lookup)
{
    // Only an unread caller is looked up again; one read before returns false with nothing
    // changed.
    if (!m_caller.unread)
        return false;
    const customerpanel::Caller again =
        customerpanel::LookUpCaller(lookup, m_folder + "SYSTEM.dat", m_caller.number, m_caller.lineNumber);
    if (again.unread) {
        // Still unread: only held is taken from the new try.
        m_caller.held = again.held;
        return false;
    }
    m_caller = again;
    // The disk record is rewritten so that it names the caller now read.
    keep();
    return true;
}

void WindowCall::keep() const
{
    try {
        // Before the first try the record carries today; only a storage::FileError is caught and
        // logged.
        keptcalls::Keep(record(m_day.isValid() ? m_day : clock_::today()));
    } catch (const storage::FileError& e) {
        logging::failure(QString::fromUtf8(e.what()));
    }
}

keptcalls::Logged WindowCall::log(db::Wait wait)
{
    try {
        // m_day is fixed at the first try, so a later retry keeps that day in the row.
        if (!m_day.isValid())
            m_day = clock_::today();
        return keptcalls::Log(m_folder + "USE.dat", record(m_day), wait);
    } catch (const std::exception& e) {
        logging::failure(e);
        // Any exception is logged and a default Logged is returned instead.
        return {};
    }
}

void WindowCall::giveUp() const
{
    try {
        // Ends the disk record under the call's key, so the next start does not write its row.
        keptcalls::End(m_key);
    } catch (const storage::FileError& e) {
        // No fault of a data file: the order log's note is not replaced.
        logging::failure(QString::fromUtf8(e.what()));
    }
}

std::optional<QString> CallFlow::CallPhoneFor(const OrderSession& session, quint64 serial)
{
    // None once another order took serial's place, or when the order serves no call.
    if (serial != session.serial() || !session.target().servesCall())
        return std::nullopt;
    return session.target().callPhone;
}

} // namespace order
