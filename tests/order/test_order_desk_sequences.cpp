// Generated sequences of staff operations on the order desk over the sample
// shop, with a second desk on the same data folder standing for another
// counter: customers chosen on a pad, in the search list, by the history's
// double click and by a call taken over; registrations of each purpose (a
// new customer, a row's caller, an edit of the customer shown) opened, other
// steps taken meanwhile, then saved or closed; lines, open prices, points,
// shares and the birthday bonus; a line taken back for re-editing, another
// item chosen for it, written again or not; 確定 with the staff dialog
// answered, closed or left waiting while staff go on (全てクリア, 注文入力,
// a history row or a call taken over meanwhile); calls logged; the points
// pad and the sharing screen left open while staff go on; a customer
// deleted on this counter; the program ended by each of its doors (the
// main menu's 終了 and ×, the order screen's × and 終了), after which staff
// start the order screen again; the day history's day steps, rows chosen,
// 配達, 確認, F1 and F8; the data folder switched to a second shop (whose
// customer numbers name other people) on either counter; and the other
// counter using points, taking up a logged call's row (often the one this
// counter's order serves) and storing its order into it, deleting orders
// and customers and registering; a side dish chosen and left for 決定
// while the menu registration reprices, deletes, moves or renames its
// slot (on this counter, or on the other and read here when the order
// screen gets the keyboard back); a staff member taken off the list on
// either counter while 確定's staff dialog waits (the dialog checks the
// name pressed against the list now, as the staff dialog does); a call
// held for its row while another counter holds the order log (the notice
// of it up, closed later), and the guests pad left open for a row, each
// across a switch of the folder.
// After every step the order on the desk, the stored rows and the balances
// are checked: the order changes only as the step names it or as a notice
// it showed names it; every order staff began ends stored or told, by
// whatever door (a staff choice stores the order the dialog was opened for
// or says why; no order looks stored that was not), and the order after it
// is a new one; 確定 takes presses exactly when the order allows it, and
// no door commits while a line is re-edited; a registration commits the
// order only after an order entry, and only where 確定 could; the caller
// registered for the call row the order serves gets that order and the row
// keeps them; a stored order's row is never written over; the points pad
// adds to the points used, within the balance, and a pad or sharing screen
// left open answers only the order and customer that opened it; a
// counter's data folder changes only while it holds no order, no call held
// for its row and no pad open for a row, a held call gets one row, in the
// shop it came in on, once the log is free, no order is
// stored in another shop than the one its customer was taken in, and no
// call gets a second order unless staff agreed to it. Every line is priced
// as staff saw it when it was added (the test's own record), an item
// chosen before a menu save is added only as the menu read since still
// offers it, a save drops a choice exactly when staff are told, and the
// board shows the menu as the counter last read it; no order is stored
// under a staff member the folder's list did not hold when chosen. Balances
// are the test's own sums of the rows. The run counts the orders stored,
// the calls served, the orders ended by a door, the choices a menu save
// dropped and the staff choices refused as no longer listed, and fails
// when any is none. Every sequence comes from a seed and runs again the same; a failure
// names its seed, the first failure found and the shortest sequence (fewest
// steps, then smallest choices) that still fails the same way.
//
// TARVONI_SEQUENCE_SEED and TARVONI_SEQUENCES set the first seed and the
// number of sequences for a run by hand; CI runs the fixed seed below.
#include "customer_panel/Points.h"
#include "customers/CustomerStore.h"
#include "fixtures/Installation.h"
#include "menus/MenuBook.h"
#include "order/CallFlow.h"
#include "order/KeptCalls.h"
#include "order/OrderDesk.h"
#include "order/OrderStore.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"
#include "shared/Trim.h"
#include "staff/StaffList.h"
#include "staff/StaffRoster.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <variant>

using namespace Module1;

namespace {

constexpr qint64 kScale = points::kScale;
constexpr int kSides = 3;     // the sample shop's side dishes
constexpr int kOpenPrice = 7; // その他, priced on the pad

// ---------------------------------------------------------------- steps

enum class Op {
    Customer,         // a customer chosen on the touch pad (birthday bonus granted there)
    Listed,           // a customer of the search list
    Item,             // a side dish added
    OpenPrice,        // その他 at a price, a return when below 0
    RemoveLine,       // 消去 of a line
    Increment,        // ＋１ on a line
    UsePoints,        // points typed on the points pad
    Share,            // 分配 with another customer, 決定
    Commit,           // 確定
    StaffChosen,      // the staff dialog answers
    StaffClosed,      // the staff dialog closed without a choice
    ClearAll,         // 全てクリア
    OrderEntry,       // 注文入力
    Reedit,           // a line double-clicked; another item chosen or not; 決定 or not
    CallLogged,       // a call comes in and is logged without a window
    ChooseRow,        // a click on a row of the day history shown
    History,          // a click on a row and the double click
    DeleteOrder,      // a click on a row (often the order stored last) and F1
    GuestEdit,        // a click on a row, F8 and guests confirmed on the ten-key pad
    DayStep,          // ◀, ▶, 当日 or the hourly mail's total: the history read whole
    Delivery,         // 配達: a delivery person stored, the history read again
    Confirm,          // 確認
    CallTakeOver,     // a call logged and taken over with オーダー入力
    RegisterNew,      // 新規顧客 opened
    RegisterEdit,     // 詳細 opened for the customer shown
    RegisterSave,     // the registration open saves its customer
    RegisterClose,    // the registration open closes without a save
    OtherUsesPoints,  // another counter commits an order paid with a customer's points
    OtherDeletes,     // another counter deletes an order (F1, はい)
    OtherRegisters,   // another counter registers a customer
    OtherDeletesCustomer,
    PadOpened,        // ポイント利用: the points pad opens and stays open while staff go on
    PadAnswered,      // points typed on the pad left open, 決定
    SharingOpened,    // 分配: the sharing screen opens with a split and stays open
    SharingDecided,   // the sharing screen left open: 決定
    DeleteCustomer,   // 詳細's 削除 on this counter (often the order's customer), はい
    EndProgram,       // the main menu's 終了 or ×, the order screen's × or 終了
    OtherServesCall,  // another counter takes up a logged call's row (or commits the one it took up) and stores its order into it
    SwitchFolder,     // ネットワーク設定 → 参照 of the other shop's data folder
    OtherSwitchesFolder, // another counter (after 全てクリア or not) switches to the other shop's folder
    OtherTakesUpCall, // another counter takes up a call's row (the one this counter's order serves, when it serves one) and enters a dish
    Choose,           // a side dish chosen on the board; 決定 waits
    Decide,           // 決定 of what the pending line holds
    MenuSaved,        // the menu registration saves a side dish repriced, deleted, moved or renamed (or put back)
    OtherSavesMenu,   // another counter saves the menu so; this one reads it at a refresh or a category press
    RefreshMenu,      // the order screen gets the keyboard back: the menu read again
    StaffOff,         // the staff registration takes a staff member off the list (or puts them back)
    OtherStaffOff,    // another counter does so
    CallHeld,         // a call comes while another counter holds the order log: kept for its row, the notice of it up
    NoticeClosed,     // the notice of the calls not shown: 閉じる (its calls written once the log is free)
    GuestsPadLeftOpen, // F8 on a row, the ten-key pad left open while staff go on (or, open, closed without a number)
    ClearThenSwitch,  // 全てクリア, then ネットワーク設定 → 参照 of the other shop's data folder
    Count
};

const char* OpName(Op op)
{
    static const char* const names[] = {
        "Customer",     "Listed",        "Item",         "OpenPrice",      "RemoveLine",   "Increment",
        "UsePoints",    "Share",         "Commit",       "StaffChosen",    "StaffClosed",  "ClearAll",     "OrderEntry",
        "Reedit",       "CallLogged",
        "ChooseRow",    "History",       "DeleteOrder",  "GuestEdit",      "DayStep",      "Delivery",
        "Confirm",      "CallTakeOver",  "RegisterNew",  "RegisterEdit",   "RegisterSave", "RegisterClose",
        "OtherUsesPoints", "OtherDeletes", "OtherRegisters", "OtherDeletesCustomer",
        "PadOpened",    "PadAnswered",   "SharingOpened", "SharingDecided", "DeleteCustomer", "EndProgram",
        "OtherServesCall", "SwitchFolder", "OtherSwitchesFolder", "OtherTakesUpCall",
        "Choose",       "Decide",        "MenuSaved",    "OtherSavesMenu", "RefreshMenu",  "StaffOff",     "OtherStaffOff",
        "CallHeld",     "NoticeClosed",  "GuestsPadLeftOpen", "ClearThenSwitch"};
    static_assert(std::size(names) == size_t(Op::Count));
    return names[int(op)];
}

// One step: the operation, a number that picks what it acts on, and the
// answers staff give to the questions the step asks (bit i: the i-th).
struct Step {
    Op op = Op::Item;
    quint32 pick = 0;
    quint32 answers = 0;
};

// The doors that end the program, or the order screen with its order.
enum class Door { MainMenuEnd, MainMenuClose, OrderScreenClose, OrderScreenEnd };
const char* DoorName(Door door)
{
    static const char* const names[] = {"the main menu's 終了", "the main menu's ×", "the order screen's ×",
                                        "the order screen's 終了"};
    return names[int(door)];
}

QString StepsText(const std::vector<Step>& steps)
{
    QStringList t;
    for (const Step& s : steps)
        t << QString("%1(%2, answers %3)%4")
                 .arg(OpName(s.op))
                 .arg(s.pick)
                 .arg(s.answers, 0, 2)
                 .arg(s.op == Op::EndProgram ? QString(": ") + DoorName(Door(s.pick % 4)) : QString());
    return t.join("\n  ");
}

// ---------------------------------------------------------------- what an order may change

// What a step changed of the order on the desk.
enum Change : unsigned {
    kCustomer = 1u << 0, // the order's customer
    kUsed = 1u << 1,     // the points used
    kShares = 1u << 2,   // a sharing of the points earned
    kBonus = 1u << 3,    // the birthday bonus
    kCallRow = 1u << 4,  // the call row the order fills
    kStored = 1u << 5,   // the order stored
};
constexpr unsigned kWithTheCustomer = kCustomer | kUsed | kShares | kBonus;
constexpr unsigned kAll = kWithTheCustomer | kCallRow | kStored;
// A notice that names nothing of the order but lets the step go on: the
// step may change what it changes without one.
constexpr unsigned kStepGoesOn = 1u << 31;

QString ChangesText(unsigned changes)
{
    QStringList t;
    const std::pair<unsigned, const char*> names[] = {{kCustomer, "customer"}, {kUsed, "points used"},
                                                      {kShares, "shares"},     {kBonus, "bonus"},
                                                      {kCallRow, "call row"},  {kStored, "stored"}};
    for (const auto& [bit, name] : names)
        if (changes & bit)
            t << name;
    return t.join(", ");
}

// What each notice and question staff can be shown names of the order: on
// a notice or a question answered はい, and on いいえ. A text found in no
// entry fails the sequence, so that every notice is accounted for.
struct NoticeKind {
    const char* fragment;
    unsigned yes;
    unsigned no;
};
const NoticeKind kNotices[] = {
    // Another order: the one on screen given up.
    {"入力中の注文を破棄しますか？", kAll, 0},
    {"確定中の注文があります。", 0, 0},
    // ネットワーク設定's 参照 refused while the order screen holds an order,
    // a call is held for its row, or the guests pad is open.
    {"データフォルダは変更出来ません。", 0, 0},
    // A call whose row the other counter's hold of the order log refused:
    // kept for later.
    {"着信の登録エラー", 0, 0},
    // A registration saved while 確定's staff dialog waits: the customer is
    // stored, the order waits as it was.
    {"を登録しました。\r\n確定中の注文は担当者の選択を待っています。", 0, 0},
    // 確定 while the staff dialog waits for an earlier commit's answer.
    {"担当者の選択画面は確定の担当者を選ぶ為に開いています。", 0, 0},
    // A staff choice for an order no longer on screen; a commit while a line
    // is re-edited.
    {"担当者を選んだ注文は既に画面に無い為", 0, 0},
    {"明細の修正中の為", 0, 0},
    {"明細が無い為、注文は保存されていません。", 0, 0},
    {"保存済みの注文の為、入力したポイントは使用しませんでした。", 0, 0},
    // 確定 refused, nothing stored.
    {"誕生日ポイントは他の端末で既に付与されていた為", kBonus | kShares, 0},
    {"ポイントを入力した後に顧客のポイントが減った為", 0, 0},
    {"円になる為、注文を保存出来ませんでした。", 0, 0},
    {"顧客なしの注文として保存しますか？", kWithTheCustomer | kStored | kCallRow, 0},
    // The call's row holds another order: はい stores this one as its own.
    {"この着信の注文は既に保存されています", kStored | kCallRow, 0},
    {"ポイント割引を取り消しました。合計金額を確かめてから", kWithTheCustomer, 0},
    {"に付けて保存しますか？", kShares | kStored | kCallRow, 0},
    // Lines changed under the points: beside what the step changed.
    {"ポイント割引（", kUsed | kStepGoesOn, 0},
    {"ポイントに減らしました。", kUsed | kStepGoesOn, 0},
    {"ポイントの分配を取り消しました。", kShares | kStepGoesOn, 0},
    // The points pad and the sharing.
    {"ポイントの利用は合計金額", kUsed, 0},
    {"合計金額が0円の為、ポイントは利用出来ません。", kUsed, 0},
    {"既存のポイント割引が存在します。", kUsed, 0},
    {"使用ポイントが現在のポイント", 0, 0},
    {"顧客情報が表示されていない為、ポイントを使用", 0, 0},
    {"入力したポイントは使用しませんでした。", 0, 0},
    {"分配は反映しませんでした。", 0, 0},
    {"分配を反映出来ませんでした。", 0, 0},
    {"メインになる顧客情報が表示されていません。", 0, 0},
    // The day history.
    {"のオーダー詳細を削除してもよろしいですか？", 0, 0},
    {"のポイント残高が", 0, 0},
    {"このデータは削除されています。", 0, 0},
    {"返品処理されたデータになります。", 0, 0},
    {"このデータは編集出来ません。", 0, 0},
    {"このデータが削除する事が出来ません。", 0, 0},
    {"する内容を選択してから、", 0, 0},
    // Registration: the order on screen given to the customer saved.
    {"の注文にしますか？", kWithTheCustomer | kStored | kCallRow, 0},
    {"この注文には他の端末で既に顧客が登録されていた為", kStepGoesOn, kStepGoesOn},
    {"顧客情報を表示した上で、編集ボタンをクリックして下さい。", 0, 0},
    // A customer of the search list deleted on another counter meanwhile:
    // the order stays as it was.
    {"システムエラー（M-06)", 0, 0},
    // 詳細's 削除 answered はい: the customer deleted, and the order, when
    // it was theirs, is for no one.
    {"表示された顧客データを削除してもいいですか？", kStepGoesOn, 0},
    // A menu save dropped the item chosen and not yet added; the lines stay.
    {"メニュー登録でメニューが変更された為、選択中の明細（決定前）を取り消しました。", 0, 0},
    // The staff dialog refused a name taken off the list meanwhile.
    {"は担当者一覧にありません。担当者を選び直して下さい。", 0, 0},
};

// ---------------------------------------------------------------- the counters

// Staff at a counter: every notice and question recorded; a question is
// answered by the step's answer bits.
class ScriptedStaff final : public order::Questions {
public:
    struct Told {
        QString text;
        bool question = false;
        bool yes = true;
    };
    bool answer(const QString& text, msgbox::Style style, const QString&) override
    {
        const bool question = order::asks(style);
        const bool yes = !question || ((answers >> (asked++ % 32)) & 1u);
        told.push_back({text, question, yes});
        return yes;
    }
    std::vector<Told> told;
    quint32 answers = ~0u;
    int asked = 0;
};

// The screen as the desk sees it: the staff dialog is one window, which
// opens unless it still waits for an earlier commit's answer (then staff
// are told to answer it first); stores recorded, with the order each was,
// and handed on as the order screen lists them.
class RecordingScreen final : public order::DeskScreen {
public:
    explicit RecordingScreen(order::Questions& staff) : m_staff(staff) {}
    bool openStaffDialog() override
    {
        if (!staffTicket)
            return true;
        m_staff.tell("担当者の選択画面は確定の担当者を選ぶ為に開いています。\r\n先にその画面で担当者を選ぶか、画面を閉じて下さい。",
                     msgbox::Style::Exclamation, msgbox::kOperationError);
        return false;
    }
    void staffDialogAwaits(quint64 ticket) override
    {
        staffTicket = ticket;
        dialogOrder = orderOnScreen();
    }
    void showBusyNotice(const QString&) override {}
    void setBusyNoticeText(const QString&) override {}
    void closeBusyNotice() override {}
    order::CommitNote printDue() override { return {}; }
    void orderStored(const order::StoredOrder& s) override
    {
        stored.push_back(s);
        storedOrders.insert(orderOnScreen());
        lastStoredOrder = orderOnScreen();
        if (listed)
            listed(s.useId);
    }
    void openSharing() override {}

    // The staff dialog open: the ticket its answer carries and the order
    // (session serial) it was opened for.
    std::optional<quint64> staffTicket;
    quint64 dialogOrder = 0;
    std::vector<order::StoredOrder> stored;
    std::set<quint64> storedOrders; // the serials of the orders stored
    quint64 lastStoredOrder = 0;
    std::function<void(qint64 row)> listed;
    std::function<quint64()> orderOnScreen = [] { return quint64(0); };

private:
    order::Questions& m_staff;
};

struct Counter {
    // The data folder this counter works in, and the one its order's
    // customer was taken in.
    QString folder;
    QString customerFolder;
    ScriptedStaff staff;
    RecordingScreen screen{staff};
    order::OrderDesk desk{staff, screen};
    // 確定 as the order screen shows it: enabled and disabled as the desk
    // says it changed.
    bool commitButton = false;
    // The staff member the dialog chose last, and whether the test's own
    // list of the folder held them at that moment.
    QString chosenStaff;
    bool chosenListed = false;
    // Which order screen of the run this is (this counter's opens anew
    // after a door ends it); 0 for the other counter.
    int screenNo = 0;
    Counter()
    {
        screen.orderOnScreen = [this] { return desk.session().serial(); };
        QObject::connect(&desk, &order::OrderDesk::commitAvailableChanged, [this](bool available) {
            commitButton = available;
        });
    }
};


QString SystemFile() { return DataFile("SYSTEM.dat"); }

// While it lives, the files are those of folder: the data folder of the
// counter that acts (both counters run in this one process).
class InFolder {
public:
    explicit InFolder(const QString& folder) : m_was(gDataFolder) { gDataFolder = folder; }
    ~InFolder() { gDataFolder = m_was; }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString m_was;
};

// What staff press, each as the order screen forwards it to the desk: the
// one place where the test names the desk's operations.
namespace press {
// 確定 takes a press only while it is enabled.
void Commit(order::OrderDesk& d)
{
    if (d.commitAvailable())
        d.commit();
}
void ClearAll(order::OrderDesk& d) { d.clearAll(); }
void OrderEntry(order::OrderDesk& d) { d.orderEntryStarted(); }
void StaffChosen(order::OrderDesk& d, quint64 ticket, const QString& staff) { d.staffChosen(ticket, staff); }
void StaffDialogClosed(order::OrderDesk& d, quint64 ticket) { d.staffDialogClosed(ticket); }
// A double click on row of the lines: whether its line is now re-edited.
bool ReeditLine(order::OrderDesk& d, int row)
{
    return d.reeditLine(row) == order::OrderSession::Reedit::Reediting;
}
// 決定 of the pending line (padOpen: the price pad is open for it).
void Decide(order::OrderDesk& d, bool padOpen) { d.addPendingLine(padOpen); }
void RegistrationOpened(order::OrderDesk& d, const order::RegistrationRequest& r) { d.registrationOpened(r); }
// The registration's 保存: an edit's or a new customer's hand-over.
void CustomerSaved(order::OrderDesk& d, const customerpanel::Customer& c) { d.customerSaved(c, customerpanel::CustomerKind::Registered); }
void CustomerRegistered(order::OrderDesk& d, const customerpanel::Customer& c)
{
    d.customerRegistered(c, customerpanel::CustomerKind::NewCaller);
}
// The registration form closes (after its save too).
void RegistrationClosed(order::OrderDesk& d) { d.registrationClosed(); }
// The day history's double click on the row chosen.
std::optional<order::OrderDesk::HistoryOpening> OpenHistoryRow(order::OrderDesk& d) { return d.openHistoryRow(); }
// A call window's オーダー入力: whether the order on screen gave way.
bool BeginCallTakeOver(order::OrderDesk& d) { return d.beginCallTakeOver(); }
// 詳細's 削除 of customer: refused by the order on screen (staff told), or
// asked; はい deletes them. Whether they were deleted.
bool DeleteCustomer(order::OrderDesk& d, order::Questions& staff, qint64 customer)
{
    if (!d.mayDeleteCustomer(customer))
        return false;
    const QString loses = d.whatDeletingLoses(customer);
    if (!staff.ask("表示された顧客データを削除してもいいですか？" + (loses.isEmpty() ? QString() : "\r\n" + loses), QString()))
        return false;
    if (!customers::DeleteCustomer(SystemFile(), customer))
        return false;
    d.customerDeleted(customer);
    return true;
}
// ネットワーク設定 → 参照 of folder: whether the counter switched to it.
bool SwitchFolder(order::OrderDesk& d, const QString& folder)
{
    return d.switchDataFolder(folder, {}); // no other window open
}
// A door pressed: whether the program ended (the main menu's doors: the
// goodbye screen, then its exit, each asking the order on screen) or the
// order screen closed with its order.
bool EndProgram(order::OrderDesk& d, Door door)
{
    switch (door) {
    case Door::MainMenuEnd:
    case Door::MainMenuClose:
        return d.mayEndProgram() && d.mayEndProgram();
    case Door::OrderScreenClose:
    case Door::OrderScreenEnd:
        return d.mayCloseScreen();
    }
    return false;
}
} // namespace press

// What the order on a desk holds of its customer and money.
struct OrderLook {
    quint64 serial = 0;
    qint64 customer = 0;
    std::optional<qint64> used;
    QVector<order::PointRecipient> recipients;
    bool bonus = false;
    qint64 callRow = 0;
    QString callPhone;
    QString phone; // the number the order has for its customer
    bool awaiting = false;
    bool stored = false;
    bool composing = false;
    int lines = 0;
    int editRow = 0; // the line taken back for re-editing, 0 none
    qint64 earned = 0;

    static OrderLook of(const order::OrderSession& s)
    {
        return {s.serial(),
                s.customer().number,
                s.points().usedUnits,
                s.points().recipients,
                s.points().birthdayGiven,
                s.target().callRowId,
                s.target().callPhone,
                s.customer().phone,
                s.isAwaitingStaff(),
                s.isStored(),
                s.isComposing(),
                int(s.lines().size()),
                s.editRow(),
                s.points().earned};
    }
    bool shared() const { return recipients.size() > 1; }
    // What differs between this look and after.
    unsigned changesTo(const OrderLook& after) const
    {
        unsigned c = 0;
        if (after.customer != customer)
            c |= kCustomer;
        if (after.used.value_or(0) != used.value_or(0))
            c |= kUsed;
        // A sharing goes with the last line, with nothing to share.
        if ((shared() || after.shared()) && after.recipients != recipients && !after.recipients.isEmpty())
            c |= kShares;
        if (after.bonus != bonus)
            c |= kBonus;
        if (after.callRow != callRow)
            c |= kCallRow;
        if (after.stored != stored)
            c |= kStored;
        return c;
    }
};

QString Digits(const QString& phone)
{
    QString d;
    for (const QChar ch : phone)
        if (ch.isDigit())
            d += ch;
    return d;
}
QString UseFile() { return DataFile("USE.dat"); }

// A failure: the step it came at, what was checked and what was wrong.
struct Failure {
    int step = 0;
    QString check;
    QString detail;
};

// ---------------------------------------------------------------- the run

enum class FollowUp { None, Commit, Unknown };

class SequenceRun {
public:
    explicit SequenceRun(const QString& pristine) : m_pristine(pristine) {}

    // Runs steps on a fresh copy of the sample shop; the first failure.
    std::optional<Failure> run(const std::vector<Step>& steps)
    {
        // Two shops: the second's customer numbers name other people.
        QTemporaryDir dir, other;
        for (const QTemporaryDir* shop : {&dir, &other})
            for (const QString& f : QDir(m_pristine).entryList(QDir::Files))
                QFile::copy(m_pristine + "/" + f, shop->path() + "/" + f);
        m_shops = {dir.path() + "/", other.path() + "/"};
        fixture::execSql(m_shops[1] + "SYSTEM.dat", "UPDATE CUSTOMER SET CUSNAM = '別店　' || CUSNAM");
        gDataFolder = m_shops[0];
        std::unique_ptr<Counter> b = std::make_unique<Counter>();
        m_b = b.get();
        m_b->folder = m_shops[0];
        m_registrations = 0;
        m_overdrawAsked = false;
        m_chosenKey.reset();
        m_edited = 0;
        m_opened.reset();
        m_attachDue = false;
        m_followUp = FollowUp::None;
        m_attached.clear();
        m_lastCall = 0;
        m_stored = m_served = m_ended = m_told = m_switches = m_secondOrders = m_menuDrops = m_staffRefusals = 0;
        m_sideDishes = m_menuKnown = menus::ReadMenuSlots(SystemFile(), kSides);
        m_seen.reset();
        m_linePrices.clear();
        m_linesOf = 0;
        m_screens = 0;
        m_staffNames.clear();
        for (const QString& line : fixture::rowTexts(SystemFile(), {"SELECT ACCID, ACCNAM FROM ACC WHERE ACCNAM <> '' ORDER BY ACCID"}))
            m_staffNames.emplace_back(line.section('|', 0, 0).toLongLong(), line.section('|', 1));
        m_listed.clear();
        for (const QString& shop : m_shops)
            for (const auto& [code, name] : m_staffNames)
                m_listed[shop].insert(name);
        m_takenOff.clear();
        // No call of a sequence before is on screen or kept.
        Module1::gCall = {};
        QDir(keptcalls::Folder()).removeRecursively();
        m_heldCalls.clear();
        m_heldCount = 0;
        openCounter(*m_b);
        openOrderScreen();
        for (int i = 0; i < int(steps.size()); ++i) {
            if (std::optional<Failure> wrong = step(steps[size_t(i)])) {
                wrong->step = i;
                m_a = nullptr;
                m_aHere.reset();
                return wrong;
            }
        }
        ordersStored += m_stored;
        callsServed += m_served;
        ordersEndedByADoor += m_ended;
        questions += m_told;
        folderSwitches += m_switches;
        secondOrdersAsked += m_secondOrders;
        menuChoicesDropped += m_menuDrops;
        staffChoicesRefused += m_staffRefusals;
        m_a = nullptr;
        m_aHere.reset();
        return std::nullopt;
    }

    int stepsRun = 0;
    // By the sequences that passed: the orders stored on either counter, the
    // logged calls whose rows took their order, the orders a door that ends
    // the program (or the order screen) ended, the notices and questions of
    // this counter.
    int ordersStored = 0;
    int callsServed = 0;
    int ordersEndedByADoor = 0;
    int questions = 0;
    // The data folder switches of either counter, and the questions before
    // a second order for one call.
    int folderSwitches = 0;
    int secondOrdersAsked = 0;
    // The choices not yet added that a menu save dropped, and the staff
    // dialog's choices refused as no longer listed.
    int menuChoicesDropped = 0;
    int staffChoicesRefused = 0;

private:
    // A counter's order desk as its order screen loads it: the menu pad's
    // categories, read once, and a new order.
    static void openCounter(Counter& c)
    {
        c.desk.loadCategories([] { return menus::ReadCategoriesInButtonOrder(SystemFile()); }, 5);
        c.desk.startNewOrder();
    }
    // This counter's order screen opened (again, after a door ended the one
    // before): a new desk, the caller look-up prepared, today listed; it
    // lists again what a commit or a registration changed.
    void openOrderScreen()
    {
        // The folder chosen last is the one the program starts with again.
        m_aHere = std::make_unique<Counter>();
        m_a = m_aHere.get();
        m_a->folder = gDataFolder;
        m_a->screenNo = ++m_screens;
        // The main menu read the staff list at the start.
        {
            db::Database system(SystemFile(), db::Mode::ReadOnly);
            staff::SetRoster(staff::ReadRoster(system));
        }
        openCounter(*m_a);
        m_a->desk.prepareCallerLookup();
        m_a->desk.listHistoryDaysBefore(0);
        readWhole();
        m_a->screen.listed = [this](qint64 row) { listChanged({row}); };
        QObject::connect(&m_a->desk, &order::OrderDesk::rowChanged, [this](qint64 row) { listChanged({row}); });
        // Nothing the screen before had open stays open.
        closeRegistration();
        m_heldPad.reset();
        m_heldSharing.reset();
    }

    // Every order-log row as the test reads it: its customer, whether it
    // is deleted, its guests and its delivery person; whether it is a
    // stored order (status 0, no point share) and its amount.
    struct Row {
        qint64 customer = 0;
        qint64 deleted = 0;
        qint64 guests = 0;
        QString slip;
        QString day;
        qint64 kind = 0;
        qint64 storedOrder = 0;
        qint64 amount = 0;
        bool operator==(const Row&) const = default;
    };
    using Rows = std::map<qint64, Row>;

    static Rows ReadRows()
    {
        Rows rows;
        for (const QString& line : fixture::rowTexts(UseFile(), {"SELECT USEID, IFNULL(USENO, 0), IFNULL(USEJUB, 0) = 1,"
                                                                 " IFNULL(USEPEP, 0), IFNULL(DID, ''), USEDAY,"
                                                                 " IFNULL(USEC2, 0), IFNULL(USEJUB, -1) = 0 AND IFNULL(USEC2, 0) <> 2,"
                                                                 " IFNULL(USETAX, 0) FROM USE"})) {
            const QStringList f = line.split('|');
            rows[f[0].toLongLong()] = {f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(), f[4], f[5],
                                       f[6].toLongLong(), f[7].toLongLong(), f[8].toLongLong()};
        }
        return rows;
    }

    // Each customer's balance as the sum of their rows that count.
    static std::map<qint64, qint64> BalancesOfRows()
    {
        std::map<qint64, qint64> balances;
        for (const QString& line :
             fixture::rowTexts(UseFile(), {"SELECT USENO, IFNULL(SUM(USEPOI), 0) - IFNULL(SUM(USEPOI2), 0) FROM USE"
                                           " WHERE IFNULL(USENO, 0) <> 0 AND IFNULL(USEJUB, 0) <> 1 GROUP BY USENO"})) {
            const QStringList f = line.split('|');
            balances[f[0].toLongLong()] = f[1].toLongLong();
        }
        return balances;
    }

    std::optional<Failure> step(const Step& s)
    {
        ++stepsRun;
        gDataFolder = m_a->folder;
        Counter* const here = m_a;
        order::OrderDesk& d = here->desk;
        const OrderLook before = OrderLook::of(d.session());
        const Rows rowsBefore = ReadRows();
        const std::optional<order::RegistrationRequest> registration = d.registration();
        const qint64 edited = m_edited;
        const std::optional<order::RegistrationRequest> opened = m_opened;
        const bool attachDue = m_attachDue;
        const qint64 otherServed = m_b->desk.session().target().callRowId;
        const size_t toldBefore = here->staff.told.size();
        const OrderLook otherBefore = OrderLook::of(m_b->desk.session());
        const QString folderBefore = m_a->folder, otherFolderBefore = m_b->folder;
        const size_t otherToldBefore = m_b->staff.told.size();
        const size_t storedByA = here->screen.stored.size(), storedByB = m_b->screen.stored.size();
        const bool commitAvailable = d.commitAvailable();
        const int reedited = ReeditedLine(d.session());
        const FollowUp followUp = m_followUp;
        const QString pendingBefore = d.session().pendingLine().name();
        const bool callsHeldBefore = order::CallFlow::NoticeShown() || order::CallFlow::UnloggedCalls() > 0;
        const bool padOpenBefore = d.history().guestEditOpen();
        here->staff.answers = s.answers;
        here->staff.asked = 0;
        m_acted.reset();
        m_clicked.reset();
        m_chosenBefore = m_chosenKey;
        m_saved.reset();
        m_dialogOrder.reset();
        m_pad.reset();
        m_sharingDecided.reset();
        m_named.reset();
        m_namedListed = 0;
        m_servedNamed = 0;
        m_otherServed = 0;
        m_otherAtSwitch.reset();
        m_afterClear.reset();
        m_priceWrong.reset();

        perform(s);

        // A door that ended the order screen left a new one: `here` is
        // the counter as it was, kept until its order is checked.
        const bool screenEnded = m_a != here;
        const std::vector<ScriptedStaff::Told> told(here->staff.told.begin() + long(toldBefore), here->staff.told.end());
        for (const auto* counter : {here, m_b})
            for (const ScriptedStaff::Told& t : counter->staff.told)
                if (t.text.contains("のポイント残高が") && t.yes)
                    m_overdrawAsked = true;
        m_told += int(told.size());
        const OrderLook after = OrderLook::of(m_a->desk.session());
        const bool storedHere = here->screen.stored.size() != storedByA;
        const bool storedThere = m_b->screen.stored.size() != storedByB;
        m_stored += int(here->screen.stored.size() - storedByA + m_b->screen.stored.size() - storedByB);
        if (storedHere && before.callRow != 0 && here->screen.stored.back().useId == before.callRow)
            ++m_served;
        if (storedThere && m_otherServed != 0 && m_b->screen.stored.back().useId == m_otherServed)
            ++m_served;
        const std::vector<ScriptedStaff::Told> otherTold(m_b->staff.told.begin() + long(otherToldBefore),
                                                         m_b->staff.told.end());
        std::optional<Failure> wrong = checkFolders(m_afterClear.value_or(before), registration.has_value(), folderBefore,
                                                    m_otherAtSwitch.value_or(otherBefore), otherFolderBefore,
                                                    callsHeldBefore, padOpenBefore);
        if (!wrong)
            wrong = checkHeldCalls();
        if (!wrong && storedHere)
            wrong = checkShopAndCall(*here, before, told);
        if (!wrong && storedThere)
            wrong = checkShopAndCall(*m_b, otherBefore, otherTold, m_otherServed);
        if (m_a->folder != folderBefore || m_b->folder != otherFolderBefore)
            ++m_switches;
        for (const auto* t : {&told, &otherTold}) {
            auto saying = [t](const char* text) {
                return int(std::count_if(t->begin(), t->end(), [text](const ScriptedStaff::Told& t) { return t.text.contains(text); }));
            };
            m_secondOrders += saying("この着信の注文は既に保存されています");
            m_menuDrops += saying("メニュー登録でメニューが変更された為");
            m_staffRefusals += saying("は担当者一覧にありません。");
        }
        followCustomers(*m_a, before, OrderLook::of(m_a->desk.session()));
        followCustomers(*m_b, otherBefore, OrderLook::of(m_b->desk.session()));
        if (!wrong)
            wrong = checkOrder(s.op, followUp, before, after, told, screenEnded, here->screen);
        // Every door that commits waits while a line is re-edited: the
        // order is stored, or its staff dialog opened, only as staff see it.
        if (!wrong && reedited != 0 && (storedHere || (after.awaiting && !before.awaiting)))
            wrong = Failure{0, "re-edit", QString("%1 %2 order %3 while its line %4 was re-edited")
                                              .arg(OpName(s.op))
                                              .arg(storedHere ? "stored" : "opened the staff dialog for")
                                              .arg(before.serial)
                                              .arg(reedited)};
        if (!wrong)
            wrong = checkStaffAnswer(s.op, before, after, told, storedHere);
        if (!wrong && opened && ((s.op == Op::RegisterSave && m_saved) || s.op == Op::RegisterClose))
            wrong = checkRegistrationCommit(s.op, *opened, followUp, commitAvailable, before, after, told, storedHere);
        if (!wrong && s.op == Op::RegisterSave && registration)
            wrong = checkRegistrationSave(*registration, edited, followUp, before, after, told, storedHere);
        if (!wrong)
            wrong = checkRequestKept(s.op, opened, attachDue, told);
        if (!wrong)
            wrong = checkPointsPad(before, after, told);
        if (!wrong)
            wrong = checkSharing(before, after, told);
        if (!wrong)
            wrong = checkRowActed(s.op, told);
        // The rows before a switch of this counter's folder are the other
        // shop's: a switch writes nothing.
        if (!wrong && m_a->folder == folderBefore)
            wrong = checkRows(s.op, rowsBefore, registration, before.callRow, otherServed, told);
        if (!wrong && storedHere)
            wrong = checkStored(*here, told.empty());
        if (!wrong && storedThere) {
            const InFolder theirs(m_b->folder);
            wrong = checkStored(*m_b, m_b->staff.told.empty());
        }
        for (const Counter* counter : {m_a, m_b})
            if (!wrong)
                wrong = checkCommitButton(*counter, counter == m_b ? "the other counter's" : "this counter's");
        if (!wrong)
            wrong = m_priceWrong;
        if (!wrong && (s.op == Op::MenuSaved || s.op == Op::RefreshMenu))
            wrong = checkMenuDropTold(pendingBefore, told);
        if (!wrong)
            wrong = checkLinePrices(*here, storedHere);
        if (!wrong)
            wrong = checkBoard();
        if (!wrong && storedHere)
            wrong = checkStaffListed(*here);
        if (!wrong && storedThere)
            wrong = checkStaffListed(*m_b);
        m_retired.reset();
        return wrong;
    }

    // ---- the day history as the order screen keeps it

    // The list read whole: no row stays chosen.
    void readWhole()
    {
        m_a->desk.readHistoryDay();
        m_chosenKey.reset();
    }
    // Rows of the order log changed: the list takes them, or is read whole.
    void listChanged(const QList<qint64>& keys)
    {
        if (!m_a->desk.updateHistory(keys))
            readWhole();
    }
    // Staff click row p of the list shown: its key, none for an empty list.
    std::optional<qint64> clickRow(quint32 p)
    {
        const order::DayHistoryFlow& h = m_a->desk.history();
        int rows = 0;
        while (h.entry(rows + 1))
            ++rows;
        if (rows == 0)
            return std::nullopt;
        const int row = 1 + int(p % quint32(rows));
        m_a->desk.chooseHistoryRow(row);
        m_chosenKey = h.entry(row)->key;
        return m_chosenKey;
    }
    // Staff click the row of the order this counter stored last (one taken
    // by mistake) when the list shows it, else row p.
    std::optional<qint64> clickLastStoredOr(quint32 p)
    {
        return clickKeyOr(m_a->screen.stored.empty() ? 0 : m_a->screen.stored.back().useId, p);
    }
    // Staff click the row of key when the list shows it, else row p.
    std::optional<qint64> clickKeyOr(qint64 key, quint32 p)
    {
        const order::DayHistoryFlow& h = m_a->desk.history();
        for (int row = 1; key != 0 && h.entry(row); ++row)
            if (h.entry(row)->key == key)
                return clickRow(quint32(row - 1));
        return clickRow(p);
    }

    // ---- the operations
    void perform(const Step& s)
    {
        order::OrderDesk& d = m_a->desk;
        const order::OrderSession& session = d.session();
        const quint32 p = s.pick;
        const bool storedBefore = session.isStored(), awaitingBefore = session.isAwaitingStaff();
        const quint64 serialBefore = session.serial();
        switch (s.op) {
        case Op::Customer:
            m_named = 1 + p % 6;
            // The pad's search shows the balance it read with the customer.
            if (const auto c = customers::ReadCustomer(SystemFile(), 1 + p % 6)) {
                if (d.chooseCustomer(*c, 1)) {
                    const auto balances = BalancesOfRows();
                    const auto balance = balances.find(1 + p % 6);
                    d.takeBalance(balance == balances.end() ? 0 : balance->second);
                    d.grantBirthdayBonus();
                }
            }
            break;
        case Op::Listed:
            m_named = 1 + p % 6;
            d.chooseListedCustomer(QString::number(1 + p % 6));
            break;
        case Op::Item:
        case Op::OpenPrice:
            if (s.op == Op::Item)
                addItemHere(int(p % 7), std::nullopt);
            else
                addItemHere(kOpenPrice, int(p % 1300) - 500);
            // A category pressed on a stored order starts the next as
            // 全てクリア does.
            if (storedBefore && session.serial() != serialBefore)
                orderEntered(true);
            break;
        case Op::RemoveLine:
            if (!session.lines().isEmpty())
                d.deleteLine(1 + int(p % quint32(session.lines().size())), [this](int row) { lineRemoved(row); });
            break;
        case Op::Increment:
            if (!session.lines().isEmpty())
                d.incrementLine(1 + int(p % quint32(session.lines().size())));
            break;
        case Op::UsePoints:
            usePointsOnPad(d, p);
            break;
        case Op::Share:
            // 分配 and its 決定 at once (a screen left open opens anew).
            m_heldSharing.reset();
            openSharing(d, 1 + p % 6);
            decideSharing();
            break;
        case Op::Commit:
            press::Commit(d);
            break;
        case Op::StaffChosen:
            if (m_a->screen.staffTicket) {
                const quint64 order = m_a->screen.dialogOrder;
                if (answerStaffDialog(*m_a, p))
                    m_dialogOrder = order;
            }
            break;
        case Op::StaffClosed:
            if (m_a->screen.staffTicket) {
                m_dialogOrder = m_a->screen.dialogOrder;
                press::StaffDialogClosed(d, *std::exchange(m_a->screen.staffTicket, std::nullopt));
            }
            break;
        case Op::ClearAll:
            press::ClearAll(d);
            // Refused while 確定's staff dialog waits: whether it counts as
            // an order entry then is not the test's to say.
            orderEntered(session.serial() != serialBefore);
            break;
        case Op::OrderEntry:
            press::OrderEntry(d);
            orderEntered(true);
            break;
        case Op::Reedit:
            reedit(d, p);
            break;
        case Op::CallLogged:
            logCall(d, p);
            break;
        case Op::ChooseRow:
            clickRow(p);
            break;
        case Op::History:
            // Often the call logged last, to take its order or register its caller.
            if (const std::optional<qint64> key = (p >> 24) % 2 == 0 ? clickKeyOr(m_lastCall, p) : clickRow(p)) {
                // The row's call and customer, for the order it may start.
                m_servedNamed = *key;
                m_named = fixture::query(UseFile(), "SELECT IFNULL(USENO, 0) FROM USE WHERE USEID = ?", {*key}).toLongLong();
                // The list may still show the row as it was before the other
                // counter stored into it: staff take what it shows.
                if (const customerpanel::HistoryEntry* listed = d.history().entry(d.history().chosenRow()))
                    m_namedListed = qint64(listed->customer);
                const auto next = press::OpenHistoryRow(d);
                // A call's order taken up on the order panel is an order
                // entry; one refused while 確定 waits may have been.
                if (next && next->orderPanels)
                    orderEntered(true);
                else if (!next && awaitingBefore)
                    orderEntered(false);
                if (next && next->registration)
                    openRegistration(*next->registration);
            }
            break;
        case Op::DeleteOrder:
            if (const auto key = (p >> 24) % 2 == 0 ? clickLastStoredOr(p) : clickRow(p)) {
                m_acted = key;
                listChanged(d.deleteHistoryOrder(d.history().chosenRow()).changedKeys);
            }
            break;
        case Op::GuestEdit:
            if ((m_clicked = clickRow(p))) {
                try {
                    if (const qint64 row = d.historyGuestEditFor(d.history().chosenRow())) {
                        m_acted = row;
                        m_guests = 1 + int((p >> 8) % 9);
                        d.historyGuestEditOpened(row);
                        if (d.historyGuestsGiven(row, m_guests))
                            if (const qint64 stored = d.storeHistoryGuestEdit())
                                listChanged({stored});
                    }
                } catch (const std::runtime_error&) {
                    // A row without an amount: the screen says so.
                }
            }
            break;
        case Op::DayStep:
            switch (p % 4) {
            case 0:
                d.stepHistoryDays(1); // ◀
                break;
            case 1:
                d.stepHistoryDays(-1); // ▶
                break;
            case 2:
                d.listHistoryDaysBefore(0); // 当日
                break;
            case 3:
                d.listHistoryDaysBefore(0); // the hourly mail's total of today
                break;
            }
            readWhole();
            break;
        case Op::Delivery:
            if (const customerpanel::HistoryEntry* entry = d.chosenHistoryEntryFor("配達")) {
                m_acted = entry->key;
                // The staff dialog stores the person chosen; the list is read again.
                fixture::execSql(UseFile(), QString("UPDATE USE SET USEACC2 = '配達　太郎' WHERE USEID = %1").arg(entry->key));
                d.stepHistoryDays(0);
                readWhole();
            }
            break;
        case Op::Confirm:
            if (const customerpanel::HistoryEntry* entry = d.chosenHistoryEntryFor("確認"))
                m_acted = entry->key;
            break;
        case Op::CallTakeOver:
            takeCallOver(d, 1 + p % 6);
            break;
        case Op::RegisterNew:
            openRegistration({order::RegistrationRequest::Purpose::NewCustomer, 0, QString()});
            break;
        case Op::RegisterEdit:
            if (const std::optional<customerpanel::Customer> c = d.customerToEdit()) {
                openRegistration({order::RegistrationRequest::Purpose::EditCustomer, 0, QString()});
                m_edited = c->id.toLongLong();
            }
            break;
        case Op::RegisterSave:
            saveRegistration(d, p);
            if (m_saved) {
                m_attachDue = false;
                // The form closes after its save.
                press::RegistrationClosed(d);
                closeRegistration();
            }
            break;
        case Op::RegisterClose:
            if (d.registration())
                press::RegistrationClosed(d);
            closeRegistration();
            break;
        case Op::OtherUsesPoints: {
            const InFolder theirs(m_b->folder);
            otherUsesPoints(1 + p % 6);
            break;
        }
        case Op::OtherDeletes: {
            const InFolder theirs(m_b->folder);
            if (const int row = chooseTodaysRow(m_b->desk, p))
                m_b->desk.deleteHistoryOrder(row);
            break;
        }
        case Op::OtherRegisters: {
            const InFolder theirs(m_b->folder);
            (void)newCustomer(QString());
            break;
        }
        case Op::OtherDeletesCustomer: {
            const InFolder theirs(m_b->folder);
            customers::DeleteCustomer(SystemFile(), 2 + p % 5);
            break;
        }
        case Op::PadOpened:
            if (std::optional<order::PointsFlow::PointsPad> pad = d.pointsPadToOpen())
                m_heldPad = HeldPad{std::move(*pad), session.serial(), session.customer().number};
            break;
        case Op::PadAnswered:
            if (m_heldPad) {
                const HeldPad held = *std::exchange(m_heldPad, std::nullopt);
                answerPad(d, held.pad, p, held.serial != session.serial() || held.customer != session.customer().number);
            }
            break;
        case Op::SharingOpened:
            openSharing(d, 1 + p % 6);
            break;
        case Op::SharingDecided:
            decideSharing();
            break;
        case Op::DeleteCustomer: {
            // The order's own customer one time in two, when it has one.
            const qint64 customer = (p >> 24) % 2 == 0 && session.customer().number != 0 ? session.customer().number
                                                                                          : qint64(1 + p % 6);
            press::DeleteCustomer(d, m_a->staff, customer);
            break;
        }
        case Op::EndProgram:
            m_door = Door(p % 4);
            if (press::EndProgram(d, m_door)) {
                // The program ended, or the order screen closed: staff
                // start it again.
                m_retired = std::move(m_aHere);
                ++m_ended;
                openOrderScreen();
            }
            break;
        case Op::OtherServesCall: {
            const InFolder theirs(m_b->folder);
            // The other counter's staff answer as the step says.
            m_b->staff.answers = s.answers;
            m_b->staff.asked = 0;
            otherServesCall(p);
            m_b->staff.answers = ~0u;
            break;
        }
        case Op::CallHeld: {
            const QString number = QString("0909%1").arg(++m_heldCount, 6, 10, QChar('0'));
            db::setWriteHook([](const QString&) { throw db::Error("database is locked"); });
            d.callCameIn(number, number);
            d.logCall();
            d.forgetCaller();
            db::setWriteHook({});
            order::CallFlow::NoticeUp(true);
            m_heldCalls.push_back({number, m_a->folder});
            break;
        }
        case Op::NoticeClosed:
            if (order::CallFlow::NoticeShown() && order::CallFlow::LogUnloggedCalls(m_a->staff)) {
                order::CallFlow::NoticeUp(false);
                readWhole();
            }
            break;
        case Op::GuestsPadLeftOpen:
            if (d.history().guestEditOpen()) {
                (void)d.historyGuestsGiven(d.history().guestEditRow(), std::nullopt);
            } else if ((m_clicked = clickRow(p))) {
                try {
                    if (const qint64 row = d.historyGuestEditFor(d.history().chosenRow()))
                        d.historyGuestEditOpened(row);
                } catch (const std::runtime_error&) {
                    // A row without an amount: the screen says so.
                }
            }
            break;
        case Op::ClearThenSwitch:
            press::ClearAll(d);
            orderEntered(session.serial() != serialBefore);
            m_afterClear = OrderLook::of(session);
            [[fallthrough]];
        case Op::SwitchFolder:
            if (press::SwitchFolder(d, otherShop(m_a->folder))) {
                // The list shown is the new folder's; what the test knew of
                // the old folder's rows stays with it.
                m_a->folder = gDataFolder;
                readWhole();
                m_lastCall = 0;
                m_attached.clear();
            }
            break;
        case Op::OtherSwitchesFolder: {
            const InFolder theirs(m_b->folder);
            if ((p & 1u) == 0)
                press::ClearAll(m_b->desk);
            m_otherAtSwitch = OrderLook::of(m_b->desk.session());
            if (press::SwitchFolder(m_b->desk, otherShop(m_b->folder)))
                m_b->folder = gDataFolder;
            break;
        }
        case Op::OtherTakesUpCall: {
            const InFolder theirs(m_b->folder);
            (void)otherTakesUpCall(p);
            break;
        }
        case Op::Choose:
            chooseHere(int(p % 7), std::nullopt);
            if (storedBefore && session.serial() != serialBefore)
                orderEntered(true);
            break;
        case Op::Decide:
            decideHere(false);
            break;
        case Op::MenuSaved:
            // This counter's save: its board follows at once.
            saveMenu(p);
            m_menuKnown = menus::ReadMenuSlots(SystemFile(), kSides);
            break;
        case Op::OtherSavesMenu: {
            // Another program's notice never reaches this one.
            const InFolder theirs(m_b->folder);
            const QSignalBlocker elsewhere(&menus::MenuChanges());
            saveMenu(p);
            break;
        }
        case Op::RefreshMenu:
            d.refreshMenu();
            m_menuKnown = menus::ReadMenuSlots(SystemFile(), kSides);
            break;
        case Op::StaffOff:
            takeStaffOff(p, true);
            break;
        case Op::OtherStaffOff: {
            const InFolder theirs(m_b->folder);
            takeStaffOff(p, false);
            break;
        }
        case Op::Count:
            break;
        }
    }

    // ---- the menu and the prices staff saw

    // Category button of the side dishes pressed on this counter, and
    // slot chosen (price: typed on the pad): what staff saw chosen is kept.
    void chooseHere(int slot, std::optional<int> price)
    {
        order::OrderDesk& d = m_a->desk;
        d.showCategory(kSides);
        m_menuKnown = menus::ReadMenuSlots(SystemFile(), kSides);
        const order::BoardItem item = d.session().board().item(slot);
        m_seen = price ? Seen{Trim(item.name), *price, std::nullopt}
                       : Seen{Trim(item.name), item.price.toLongLong(), d.session().board().menuNumber(slot)};
        m_pendingAsksPrice = d.chooseItem(slot, price) == order::OrderSession::ItemChoice::AsksPrice;
    }
    void addItemHere(int slot, std::optional<int> price)
    {
        chooseHere(slot, price);
        if (!m_pendingAsksPrice)
            decideHere(price.has_value());
    }
    // The menu lines' unit prices of a session, in order.
    static QVector<qint64> MenuLinePrices(const order::OrderLines& lines)
    {
        QVector<qint64> prices;
        for (const order::OrderLine& l : lines.lines())
            if (l.menuNumber)
                prices << l.unitPrice;
        return prices;
    }
    // The place among the menu lines of the line at row.
    static int MenuLineIndex(const order::OrderLines& lines, int row)
    {
        int index = 0;
        for (int r = 1; r < row; ++r)
            index += lines.at(r).menuNumber ? 1 : 0;
        return index;
    }
    // A new order on this counter: what it holds already was not added
    // under the test's eyes, and is taken as it is.
    void followLinesOf()
    {
        const order::OrderSession& s = m_a->desk.session();
        if (m_linesOf == m_a->screenNo && m_linesOrder == s.serial())
            return;
        m_linesOf = m_a->screenNo;
        m_linesOrder = s.serial();
        m_linePrices = MenuLinePrices(s.lines());
    }
    void lineRemoved(int row)
    {
        followLinesOf();
        const order::OrderLines& lines = m_a->desk.session().lines();
        if (lines.isRow(row) && lines.at(row).menuNumber)
            m_linePrices.remove(MenuLineIndex(lines, row));
    }
    // 決定 on this counter: the line added (or written again) is what staff
    // saw chosen, and an item chosen on the board is added only as the
    // menu this counter last read still offers it: a save since that
    // changed its slot drops the choice, staff told.
    void decideHere(bool padOpen)
    {
        followLinesOf();
        // 決定 checks the choice on the menu as it reads it now.
        const QVector<menus::MenuSlot> read = menus::ReadMenuSlots(SystemFile(), kSides);
        const order::OrderSession::AddResult r = m_a->desk.addPendingLine(padOpen);
        using Outcome = order::OrderSession::AddOutcome;
        // A choice the menu no longer offers went, and the board shows the
        // menu read.
        if (r.outcome == Outcome::MenuChanged && m_a->desk.session().board().category == kSides)
            m_menuKnown = read;
        if (r.outcome != Outcome::Added && r.outcome != Outcome::Replaced)
            return;
        const order::OrderLines& lines = m_a->desk.session().lines();
        const order::OrderLine& line = lines.at(r.row);
        const int index = MenuLineIndex(lines, r.row);
        if (r.outcome == Outcome::Added)
            m_linePrices.insert(index, line.unitPrice);
        else if (index < m_linePrices.size())
            m_linePrices[index] = line.unitPrice;
        if (!m_seen || line.unitPrice != m_seen->price || line.name != m_seen->name) {
            m_priceWrong = Failure{0, "line price", QString("決定 wrote %1 at %2 yen; staff saw %3 at %4 yen")
                                                        .arg(line.name).arg(line.unitPrice)
                                                        .arg(m_seen ? m_seen->name : QString("nothing"))
                                                        .arg(m_seen ? m_seen->price : 0)};
            return;
        }
        if (!m_seen->menuNumber)
            return;
        const int slot = *m_seen->menuNumber % order::MenuBoard::kSlots;
        const menus::MenuSlot now = slot < read.size() ? read[slot] : menus::MenuSlot{};
        if (Trim(now.name) != m_seen->name || now.price.toLongLong() != m_seen->price)
            m_priceWrong = Failure{0, "menu change", QString("決定 added %1 at %2 yen, chosen before a menu save; slot %3 offers %4 at %5 yen now, and the choice stayed")
                                                         .arg(line.name).arg(line.unitPrice).arg(slot)
                                                         .arg(now.name.isEmpty() ? QString("nothing") : now.name)
                                                         .arg(now.price)};
    }
    // A save of side dish slot p % 7: repriced, deleted, moved to the next
    // slot (the two swap) or renamed at its price (a large portion, or
    // back); an empty slot gets its dish back.
    void saveMenu(quint32 p)
    {
        const QVector<menus::MenuSlot> now = menus::ReadMenuSlots(SystemFile(), kSides);
        const QString category = menus::ReadCategories(SystemFile()).at(kSides).name;
        auto entry = [&](int slot, const QString& name, qint64 price, const QString& colour) {
            return menus::SlotEntry{now[slot].id.toLongLong(), name, category, price, slot, colour.toLongLong()};
        };
        const int slot = int(p % 7);
        const menus::MenuSlot& s = now[slot];
        QVector<menus::SlotEntry> entries;
        if (Trim(s.name).isEmpty()) {
            entries = {entry(slot, m_sideDishes[slot].name, m_sideDishes[slot].price.toLongLong(), m_sideDishes[slot].colour)};
        } else if ((p >> 8) % 4 == 0) {
            const qint64 price = 100 + 50 * ((p >> 10) % 16);
            entries = {entry(slot, s.name, price == s.price.toLongLong() ? price + 10 : price, s.colour)};
        } else if ((p >> 8) % 4 == 1) {
            entries = {entry(slot, QString(), 0, QString())};
        } else if ((p >> 8) % 4 == 3) {
            const QString large = "（大）";
            const QString name = Trim(s.name);
            entries = {entry(slot, name.endsWith(large) ? name.chopped(large.size()) : name + large, s.price.toLongLong(), s.colour)};
        } else {
            const int to = (slot + 1) % 7;
            entries = {entry(to, s.name, s.price.toLongLong(), s.colour),
                       entry(slot, now[to].name, now[to].price.toLongLong(), now[to].colour)};
        }
        menus::SaveMenuSlots(SystemFile(), entries);
    }

    // ---- the staff list

    // The staff registration of the folder acting (this counter's save, or
    // another counter's, written where this program hears nothing of it):
    // staff member p taken off the list, or put back when off (one stays).
    void takeStaffOff(quint32 p, bool here)
    {
        const auto& [code, name] = m_staffNames[p % m_staffNames.size()];
        std::set<QString>& listed = m_listed[gDataFolder];
        const bool off = listed.count(name) != 0 && listed.size() > 1;
        if (here) {
            QVector<staff::StaffRow> rows = staff::StaffRows(SystemFile());
            for (staff::StaffRow& row : rows)
                if (row.code == code)
                    row.name = off ? QString() : name;
            staff::SaveStaffRows(SystemFile(), rows);
        } else {
            fixture::execSql(SystemFile(), QString("UPDATE ACC SET ACCNAM = '%1' WHERE ACCID = %2").arg(off ? QString() : name).arg(code));
        }
        if (off) {
            listed.erase(name);
            m_takenOff = name;
        } else {
            listed.insert(name);
        }
    }
    // The staff dialog of counter c answers its ticket: a name of the list
    // it shows pressed (the one taken off last, while it still shows it and
    // the pick says so), and checked against the list now, as the dialog
    // checks it; a name no longer listed keeps the dialog open, staff told.
    // Whether the choice reached the desk.
    bool answerStaffDialog(Counter& c, quint32 p)
    {
        QStringList shown;
        for (const staff::RosterEntry& e : staff::Roster())
            if (!e.name.isEmpty())
                shown << e.name;
        if (shown.isEmpty() || !c.screen.staffTicket)
            return false;
        const QString name = (p >> 8) % 2 == 0 && shown.contains(m_takenOff) ? m_takenOff : shown[int(p % quint32(shown.size()))];
        if (!staff::ConfirmListed(SystemFile(), name)) {
            c.staff.tell(QString("選択された担当者（%1）は担当者一覧にありません。担当者を選び直して下さい。").arg(name),
                         msgbox::Style::Exclamation, msgbox::kOperationError);
            return false;
        }
        c.chosenStaff = name;
        c.chosenListed = m_listed[c.folder].count(name) != 0;
        press::StaffChosen(c.desk, *std::exchange(c.screen.staffTicket, std::nullopt), name);
        return true;
    }
    // The other counter's staff choose until the dialog takes a name.
    void answerOtherStaffDialog(quint32 p)
    {
        for (int tries = 0; tries < 3 && m_b->screen.staffTicket; ++tries)
            answerStaffDialog(*m_b, p + quint32(tries));
    }

    void openRegistration(const order::RegistrationRequest& request)
    {
        press::RegistrationOpened(m_a->desk, request);
        m_edited = 0;
        m_opened = request;
        m_attachDue = request.purpose == order::RegistrationRequest::Purpose::CallerOfRow;
        m_followUp = FollowUp::None;
    }
    void closeRegistration()
    {
        m_opened.reset();
        m_attachDue = false;
        m_followUp = FollowUp::None;
    }
    // An order entry (注文入力, a new order, a call's order taken up) while
    // a registration is open: from now on its save commits the order and
    // its close stores it (done false: the step may or may not have been one).
    void orderEntered(bool done)
    {
        if (m_opened)
            m_followUp = done ? FollowUp::Commit : FollowUp::Unknown;
    }

    // A double click on a row of the lines (the row below them too); for a
    // line taken back, another side dish chosen on the board shown or not,
    // and 決定 or not.
    void reedit(order::OrderDesk& d, quint32 p)
    {
        const int lines = int(d.session().lines().size());
        const int row = 1 + int(p % quint32(lines + 1));
        if (lines == 0 || !press::ReeditLine(d, row))
            return;
        // What staff see taken back: the line as it was added.
        m_seen = Seen{d.session().lines().at(row).name, d.session().lines().at(row).unitPrice, std::nullopt};
        // Mostly the line stays taken back while staff go on.
        const quint32 then = (p >> 8) % 4;
        if (then >= 1 && d.session().board().category == kSides) {
            const int slot = int((p >> 12) % kOpenPrice);
            // An empty slot (its dish deleted) chooses nothing.
            const order::BoardItem item = d.session().board().item(slot);
            if (!Trim(item.name).isEmpty())
                m_seen = Seen{Trim(item.name), item.price.toLongLong(), d.session().board().menuNumber(slot)};
            d.chooseItem(slot, std::nullopt);
        }
        if (then == 3)
            decideHere(false);
    }

    // A call comes in and is logged at once: an unregistered number, or one
    // time in three a customer's.
    void logCall(order::OrderDesk& d, quint32 p)
    {
        QString number = QString("0471239%1").arg(p % 1000, 3, 10, QChar('0'));
        if (p % 3 == 0)
            if (const auto c = customers::ReadCustomer(SystemFile(), 1 + (p >> 8) % 6))
                number = c->tel1;
        d.callCameIn(number, number);
        d.logCall();
        d.forgetCaller();
        m_lastCall = fixture::query(UseFile(), "SELECT MAX(USEID) FROM USE").toLongLong();
        listChanged({m_lastCall});
    }

    // The registration saves: an edit stores the customer shown when it
    // opened; a new customer (now and then with the phone of the call the
    // order serves or the row's caller) is registered.
    void saveRegistration(order::OrderDesk& d, quint32 p)
    {
        const std::optional<order::RegistrationRequest> request = d.registration();
        if (!request)
            return;
        if (request->purpose == order::RegistrationRequest::Purpose::EditCustomer) {
            if (const std::optional<customerpanel::Customer> c = customers::ReadCustomer(SystemFile(), m_edited)) {
                m_saved = *c;
                press::CustomerSaved(d, *c);
            }
            return;
        }
        QString phone;
        if (p % 3 == 1)
            phone = request->phone;
        else if (p % 3 == 2)
            phone = d.session().target().callPhone;
        const customerpanel::Customer c = newCustomer(phone);
        m_saved = c;
        press::CustomerRegistered(d, c);
    }

    static void addItem(order::OrderDesk& d, int slot, std::optional<int> price)
    {
        // A category pressed on a stored order starts the next one (全てクリア).
        d.showCategory(kSides);
        if (d.chooseItem(slot, price) == order::OrderSession::ItemChoice::AsksPrice)
            return;
        press::Decide(d, price.has_value());
    }

    // The points pad opened by ポイント利用, p points typed and 決定.
    void usePointsOnPad(order::OrderDesk& d, quint32 p)
    {
        if (const std::optional<order::PointsFlow::PointsPad> pad = d.pointsPadToOpen())
            answerPad(d, *pad, p, false);
    }
    // p points typed on pad and 決定: one time in three what is left to
    // pay, to pay the whole order with points; one in three a part of it;
    // else up to a little more than the customer's balance as their rows
    // sum it. The pad refuses more than its limit. stale: the pad was opened for another order or
    // customer than the one on screen now.
    void answerPad(order::OrderDesk& d, const order::PointsFlow::PointsPad& pad, quint32 p, bool stale)
    {
        const order::OrderSession& s = d.session();
        const auto balances = BalancesOfRows();
        const auto rows = balances.find(s.customer().number);
        const qint64 stored = rows == balances.end() ? 0 : qMax<qint64>(0, rows->second);
        PadUse use;
        use.usedBefore = s.points().usedUnits.value_or(0);
        use.balance = s.customer().balance.value_or(0);
        const qint64 toPay = qMax<qint64>(0, s.lines().amount());
        use.typed = ((p >> 24) % 3 == 0   ? toPay
                     : (p >> 24) % 3 == 1 ? qint64(p % quint32(toPay + 1))
                                          : qint64(p % quint32(stored + 30)))
                    * kScale;
        use.limit = pad.limit();
        use.answered = !use.limit || use.typed <= *use.limit;
        use.composing = s.isComposing();
        use.stale = stale;
        m_pad = use;
        if (use.answered)
            pad.answer(use.typed);
    }

    // 分配 opened with the order's points split half and half with another
    // customer; the screen stays open until SharingDecided.
    void openSharing(order::OrderDesk& d, qint64 with)
    {
        const order::OrderSession& session = d.session();
        if (with == session.customer().number || !d.sharing())
            return;
        const std::optional<customerpanel::Customer> other = customers::ReadCustomer(SystemFile(), with);
        const qint64 earned = session.points().earned;
        const qint64 half = earned / 2;
        m_heldSharing = HeldSharing{d.takeSharesLater(),
                                    {{QString::number(session.customer().number), session.customer().name,
                                      QString::number(earned - half)},
                                     {QString::number(with), other ? other->name : QString(), QString::number(half)}},
                                    session.serial(),
                                    session.customer().number,
                                    earned};
    }

    // The sharing screen open: 決定 of the split it opened with.
    void decideSharing()
    {
        if (!m_heldSharing)
            return;
        m_sharingDecided = std::exchange(m_heldSharing, std::nullopt);
        m_sharingDecided->decide(m_sharingDecided->rows);
    }

    // Another counter double-clicks a call's row in its history: one time
    // in two the row this counter's order serves (while it serves one,
    // unstored, in the same folder), else the call logged last one time in
    // two, or row p; when that starts an order for the call, a side dish is
    // entered and the order stays on its screen. Whether it took one up.
    bool otherTakesUpCall(quint32 p)
    {
        order::OrderDesk& d = m_b->desk;
        d.listHistoryDaysBefore(0);
        const int rows = int(d.readHistoryDay().size());
        if (rows == 0)
            return false;
        const order::OrderSession& ours = m_a->desk.session();
        const bool oursServes = m_b->folder == m_a->folder && ours.target().servesCall() && !ours.isStored();
        const qint64 wanted = oursServes && (p >> 25) % 2 == 0 ? ours.target().callRowId
                              : (p >> 24) % 2 == 0             ? m_lastCall
                                                               : 0;
        int row = 1 + int(p % quint32(rows));
        for (int r = 1; wanted != 0 && d.history().entry(r); ++r)
            if (d.history().entry(r)->key == wanted)
                row = r;
        d.chooseHistoryRow(row);
        if (!d.openHistoryRow() || d.session().target().callRowId == 0)
            return false;
        addItem(d, int((p >> 8) % kOpenPrice), std::nullopt);
        return true;
    }

    // Another counter stores an order into a call's row: the one it took up
    // before, else one it takes up now (otherTakesUpCall).
    void otherServesCall(quint32 p)
    {
        order::OrderDesk& d = m_b->desk;
        const order::OrderSession& theirs = d.session();
        const bool taken = theirs.isComposing() && theirs.target().servesCall() && !theirs.lines().isEmpty();
        if (!taken && !otherTakesUpCall(p))
            return;
        m_otherServed = theirs.target().callRowId;
        press::Commit(d);
        answerOtherStaffDialog(p);
    }

    // Another counter's history of today read whole, its row p chosen (0:
    // none listed).
    static int chooseTodaysRow(order::OrderDesk& d, quint32 p)
    {
        d.listHistoryDaysBefore(0);
        const int rows = int(d.readHistoryDay().size());
        if (rows == 0)
            return 0;
        const int row = 1 + int(p % quint32(rows));
        d.chooseHistoryRow(row);
        return row;
    }

    void takeCallOver(order::OrderDesk& d, qint64 customer)
    {
        m_named = customer;
        const std::optional<customerpanel::Customer> c = customers::ReadCustomer(SystemFile(), customer);
        if (!c || !press::BeginCallTakeOver(d))
            return;
        const qint64 row = orderlog::AppendRow(
            UseFile(), {qMakePair(QString("USENAM"), QVariant(c->name)), qMakePair(QString("USEDAY"), QVariant(clock_::today())),
                        qMakePair(QString("USETI"), QVariant(clock_::time())),
                        qMakePair(QString("USETEL"), QVariant(c->tel1)), qMakePair(QString("USENO"), QVariant(c->id)),
                        qMakePair(QString("USEJUB"), QVariant(3)), qMakePair(QString("USEC2"), QVariant(1)),
                        qMakePair(QString("USETAX"), QVariant(0))});
        m_servedNamed = row;
        d.takeCallOver(row, c->tel1, *c, customerpanel::CustomerKind::Registered);
        listChanged({row});
    }

    customerpanel::Customer newCustomer(const QString& phone)
    {
        customerpanel::Customer c;
        c.name = QString("新規　%1").arg(++m_registrations);
        c.tel1 = phone.isEmpty() ? QString("02270%1").arg(m_registrations, 5, 10, QChar('0')) : phone;
        c.id = QString::number(customers::AddCustomer(SystemFile(), c));
        return c;
    }

    void otherUsesPoints(qint64 customer)
    {
        order::OrderDesk& d = m_b->desk;
        d.dropCustomer();
        d.startNewOrder();
        const std::optional<customerpanel::Customer> c = customers::ReadCustomer(SystemFile(), customer);
        if (!c || !d.chooseCustomer(*c, 1))
            return;
        d.rereadBalance();
        addItem(d, 3, std::nullopt); // 半チャーハン 350
        addItem(d, 3, std::nullopt);
        if (d.mayUsePoints())
            d.usePoints(qMin<qint64>(d.session().customer().balance.value_or(0), 300) * kScale);
        press::Commit(d);
        answerOtherStaffDialog(quint32(customer));
    }

    // ---- the checks

    const QString& otherShop(const QString& folder) const { return m_shops[folder == m_shops[0] ? 1 : 0]; }

    // Whether an order on a desk refers to its data folder's rows: its
    // customer, points, the call row it serves, unstored lines, or 確定's
    // staff dialog waiting. A stored order holds nothing.
    static bool Holds(const OrderLook& o)
    {
        return o.awaiting
               || (!o.stored && (o.customer != 0 || o.used.value_or(0) != 0 || o.callRow != 0 || o.lines != 0));
    }
    static QString Held(const OrderLook& o)
    {
        return QString("order %1: customer %2, %3 points used, call row %4, %5 lines%6%7")
            .arg(o.serial)
            .arg(o.customer)
            .arg(o.used.value_or(0) / kScale)
            .arg(o.callRow)
            .arg(o.lines)
            .arg(o.stored ? ", stored" : "")
            .arg(o.awaiting ? ", its staff dialog waiting" : "");
    }

    // A counter's data folder changes only while it holds no order (nor a
    // registration opened from it).
    std::optional<Failure> checkFolders(const OrderLook& before, bool registration, const QString& folderBefore,
                                        const OrderLook& otherBefore, const QString& otherFolderBefore,
                                        bool callsHeld, bool padOpen) const
    {
        // A call held for its row, or the guests pad open for a row, keeps
        // the counter's folder.
        if (m_a->folder != folderBefore && (callsHeld || padOpen))
            return Failure{0, "data folder", QString("this counter switched to the other shop's folder with ")
                                                 + (callsHeld ? "a call held for its row" : "the guests pad open")};
        if (m_a->folder != folderBefore && (Holds(before) || registration))
            return Failure{0, "data folder", "this counter switched to the other shop's folder under " + Held(before)
                                                 + (registration ? ", a registration open" : "")};
        // The order after a switch is for no one of the old shop.
        if (m_a->folder != folderBefore && m_a->desk.session().customer().number != 0)
            return Failure{0, "data folder", "the order after the switch kept customer "
                                                 + QString::number(m_a->desk.session().customer().number)};
        if (m_b->folder != otherFolderBefore && Holds(otherBefore))
            return Failure{0, "data folder", "the other counter switched to the other shop's folder under " + Held(otherBefore)};
        return std::nullopt;
    }

    // Every call held for its row has one row once it is written, in the
    // shop it came in on, and none in the other; one still held has none.
    std::optional<Failure> checkHeldCalls() const
    {
        for (const auto& [number, folder] : m_heldCalls) {
            const bool held = std::any_of(Module1::gCall.unlogged.begin(), Module1::gCall.unlogged.end(),
                                          [&number](const Module1::UnloggedCall& c) {
                                              return std::any_of(c.fields.begin(), c.fields.end(), [&number](const auto& f) {
                                                  return f.first == "USETEL" && f.second.toString() == number;
                                              });
                                          });
            for (const QString& shop : m_shops) {
                const qint64 rows =
                    fixture::query(shop + "USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ?", {number}).toLongLong();
                const qint64 due = shop == folder && !held ? 1 : 0;
                if (rows != due)
                    return Failure{0, "held call", QString("the call %1 held in %2%3 has %4 rows in %5")
                                                       .arg(number, folder == m_shops[0] ? "the first shop" : "the other shop",
                                                            held ? " (still held)" : "")
                                                       .arg(rows)
                                                       .arg(shop == m_shops[0] ? "the first shop" : "the other shop")};
            }
        }
        return std::nullopt;
    }

    // The order a counter just stored is in the shop its customer was
    // taken in, and a call whose row holds another order got it only when
    // staff said so. served: the call row the counter's order served (this
    // counter's: as the order was before the step).
    std::optional<Failure> checkShopAndCall(const Counter& c, const OrderLook& before,
                                            const std::vector<ScriptedStaff::Told>& told, qint64 served = -1) const
    {
        const order::StoredOrder& s = c.screen.stored.back();
        if (s.record.customerNo != 0 && s.record.customerNo == before.customer && c.customerFolder != c.folder)
            return Failure{0, "other shop", QString("order %1 for customer %2, taken in %3, was stored in %4")
                                                .arg(s.useId)
                                                .arg(s.record.customerNo)
                                                .arg(c.customerFolder == m_shops[0] ? "the first shop" : "the other shop")
                                                .arg(c.folder == m_shops[0] ? "the first shop" : "the other shop")};
        const qint64 row = served >= 0 ? served : (before.stored ? 0 : before.callRow);
        if (row == 0 || s.useId == row)
            return std::nullopt;
        const InFolder its(c.folder);
        const bool another =
            fixture::query(UseFile(), "SELECT COUNT(*) FROM USE WHERE USEID = ? AND USEJUB IS NOT NULL AND USEJUB <> 3"
                                      " AND IFNULL(USEC2, 0) <> 2 AND IFNULL(USEKEY, '') <> ?",
                           {row, s.key})
                .toLongLong()
            != 0;
        const bool agreed = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return t.question && t.yes && t.text.contains("この着信の注文は既に保存されています");
        });
        if (another && !agreed)
            return Failure{0, "second order", QString("order %1 for the call of row %2, which holds another order, was stored untold")
                                                  .arg(s.useId)
                                                  .arg(row)};
        return std::nullopt;
    }

    // The folder a counter's order took its customer in.
    static void followCustomers(Counter& c, const OrderLook& before, const OrderLook& after)
    {
        if (after.customer != before.customer)
            c.customerFolder = after.customer != 0 ? c.folder : QString();
    }

    // What a step may change of the order when it shows no notice.
    static unsigned ChangesOf(Op op)
    {
        switch (op) {
        case Op::Customer:
        case Op::Listed:
            return kWithTheCustomer;
        case Op::OpenPrice:
        case Op::RemoveLine:
        case Op::Reedit:
        case Op::Decide:
        case Op::UsePoints:
        case Op::PadAnswered:
            return kUsed;
        case Op::Share:
        case Op::SharingDecided:
            return kShares;
        case Op::DeleteCustomer: // the order's customer deleted: it is for no one
            return kWithTheCustomer;
        case Op::Commit:
        case Op::StaffChosen:
        case Op::RegisterClose: // the commit a registration was opened for
            return kStored | kCallRow;
        case Op::History:
            return kWithTheCustomer | kCallRow;
        case Op::RegisterSave: // checked by the registration's own rule
            return kAll;
        default:
            return 0;
        }
    }

    // What the notices and questions of a step name of the order, or a
    // failure for a text no entry knows. explicitly: only what they name
    // themselves, not what they let the step go on to change.
    static std::variant<unsigned, Failure> Named(Op op, const std::vector<ScriptedStaff::Told>& told,
                                                 bool explicitly = false)
    {
        unsigned named = 0;
        for (const ScriptedStaff::Told& t : told) {
            bool known = false;
            for (const NoticeKind& k : kNotices) {
                if (!t.text.contains(QString::fromUtf8(k.fragment)))
                    continue;
                known = true;
                named |= t.yes ? k.yes : k.no;
            }
            if (!known)
                return Failure{0, "notice", "a notice the sequences do not know: " + t.text};
        }
        if (named & kStepGoesOn)
            named = (named & ~kStepGoesOn) | (explicitly ? 0u : ChangesOf(op));
        return named;
    }

    std::optional<Failure> checkOrder(Op op, FollowUp followUp, const OrderLook& before, const OrderLook& after,
                                      const std::vector<ScriptedStaff::Told>& told, bool screenEnded,
                                      const RecordingScreen& screenBefore)
    {
        const bool ended = screenEnded || after.serial != before.serial;
        const order::OrderSession& s = m_a->desk.session();
        // The order is whole.
        if (s.isComposing() && s.lines().amount() < 0)
            return Failure{0, "total", QString("the order's total is below 0: %1").arg(s.lines().amount())};
        if (!s.points().recipients.isEmpty()) {
            qint64 sum = 0;
            for (const order::PointRecipient& r : s.points().recipients)
                sum += r.units;
            if (sum != s.points().earned * kScale && s.isComposing())
                return Failure{0, "shares", QString("the shares (%1) are not the points earned (%2)").arg(sum).arg(s.points().earned)};
        }
        // A stored order keeps its points when its customer is dropped
        // from the screen; one composed uses none without a customer.
        if (s.isComposing() && s.points().usedUnits.value_or(0) > 0 && s.customer().number == 0)
            return Failure{0, "points", "points used on an order for no customer"};
        // 確定's staff dialog holds its order on screen until it answers:
        // nothing replaces it meanwhile.
        if (before.awaiting && ended)
            return Failure{0, "awaiting", QString("%1 %2 order %3, which 確定's staff dialog waited for, %4, %5")
                                              .arg(OpName(op) + DoorText(op))
                                              .arg(screenEnded ? "ended" : "replaced")
                                              .arg(before.serial)
                                              .arg(screenEnded ? QString("with its screen") : QString("by order %1").arg(after.serial))
                                              .arg(told.empty() ? QString("saying nothing") : "saying: " + told.back().text)};
        // 全てクリア while it waits is refused, and staff are told why.
        if (before.awaiting && (op == Op::ClearAll || op == Op::ClearThenSwitch) && told.empty())
            return Failure{0, "awaiting", "全てクリア while 確定's staff dialog waited did nothing and said nothing"};
        // An order looks stored only when it was.
        if (after.stored && !m_a->screen.storedOrders.count(after.serial))
            return Failure{0, "stored look", QString("order %1 is shown as stored; it was never stored").arg(after.serial)};
        if (ended)
            return checkNewOrder(op, before, after, told, screenEnded, screenBefore);
        const std::variant<unsigned, Failure> named = Named(op, told);
        if (const Failure* unknown = std::get_if<Failure>(&named))
            return *unknown;
        unsigned allowed = told.empty() ? ChangesOf(op) : std::get<unsigned>(named);
        // A registration's save is held to its own rule, whatever it said;
        // after an order entry its save or close may commit the order.
        if (op == Op::RegisterSave)
            allowed = kAll;
        if (op == Op::RegisterClose && followUp != FollowUp::None)
            allowed |= kStored | kCallRow;
        const unsigned changed = before.changesTo(after);
        // 確定's staff dialog holds the order's customer until it answers:
        // only a notice that names the customer itself lets it change.
        const std::variant<unsigned, Failure> namedItself = Named(op, told, true);
        if (before.awaiting && (changed & kCustomer) && !((std::get<unsigned>(namedItself) & kCustomer) && !told.empty()))
            return Failure{0, "awaiting", QString("the customer changed from %1 to %2 while 確定's staff dialog waited")
                                              .arg(before.customer)
                                              .arg(after.customer)};
        if (changed & ~allowed) {
            QStringList said;
            for (const ScriptedStaff::Told& t : told)
                said << t.text + (t.question ? (t.yes ? " [はい]" : " [いいえ]") : QString());
            return Failure{0, "unnamed change",
                           QString("%1 changed the order's %2 (customer %3 to %4), %5")
                               .arg(OpName(op), ChangesText(changed & ~allowed))
                               .arg(before.customer)
                               .arg(after.customer)
                               .arg(said.isEmpty() ? QString("saying nothing") : "saying only: " + said.join(" / "))};
        }
        // The touch pad grants a bonus that is due (a sharing of the points
        // earned before goes); nothing else of the order's own customer
        // shown again changes.
        const bool bonusGranted = op == Op::Customer && !before.bonus && after.bonus;
        if ((op == Op::Customer || op == Op::Listed || op == Op::History) && told.empty()
            && after.customer == before.customer && before.customer != 0
            && ((before.changesTo(after) & (bonusGranted ? kUsed : kUsed | kShares))
                || (after.bonus != before.bonus && !bonusGranted)))
            return Failure{0, "own customer", "showing the order's own customer again changed its points"};
        return std::nullopt;
    }

    QString DoorText(Op op) const { return op == Op::EndProgram ? QString(" by ") + DoorName(m_door) : QString(); }

    // An order that ended (a new order in its place, or its screen gone by
    // a door) was stored, held nothing unstored, or staff gave it up: by
    // 全てクリア, or by はい to whether to give it up. The order after it is
    // a new one: composing, no points, shares, bonus or call of the one
    // before; for no customer, the one before's or one the step named, and
    // serving only the call the step took up.
    std::optional<Failure> checkNewOrder(Op op, const OrderLook& before, const OrderLook& after,
                                         const std::vector<ScriptedStaff::Told>& told, bool screenEnded,
                                         const RecordingScreen& screenBefore)
    {
        const QString step = OpName(op) + DoorText(op);
        const bool givenUp = op == Op::ClearAll || op == Op::ClearThenSwitch || std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
                                 return t.question && t.yes && t.text.contains("入力中の注文を破棄しますか？");
                             });
        if (before.composing && before.lines != 0 && !screenBefore.storedOrders.count(before.serial) && !givenUp) {
            QStringList said;
            for (const ScriptedStaff::Told& t : told)
                said << t.text + (t.question ? (t.yes ? " [はい]" : " [いいえ]") : QString());
            return Failure{0, "order ended", QString("%1 ended order %2 with %3 unstored lines, %4")
                                                 .arg(step)
                                                 .arg(before.serial)
                                                 .arg(before.lines)
                                                 .arg(said.isEmpty() ? QString("saying nothing") : "saying only: " + said.join(" / "))};
        }
        const bool itemAdded = op == Op::Item || op == Op::OpenPrice;
        const bool bonusGranted = op == Op::Customer && after.bonus;
        QString wrong;
        if (!after.composing || after.awaiting)
            wrong = "is not being composed";
        else if (after.lines > (itemAdded ? 1 : 0))
            wrong = QString("has %1 lines").arg(after.lines);
        else if (after.used.value_or(0) != 0)
            wrong = QString("uses %1 points").arg(after.used.value_or(0) / kScale);
        else if (after.shared())
            wrong = "shares its points";
        else if (after.bonus && !bonusGranted)
            wrong = "has a birthday bonus";
        else if (after.callRow != 0 && after.callRow != m_servedNamed)
            wrong = QString("serves call row %1; the step took up %2").arg(after.callRow).arg(m_servedNamed);
        else if (after.customer != 0 && after.customer != before.customer && after.customer != m_named.value_or(0)
                 && after.customer != m_namedListed && !(m_saved && after.customer == m_saved->id.toLongLong()))
            wrong = QString("is customer %1's; the order before was %2's").arg(after.customer).arg(before.customer);
        if (!wrong.isEmpty())
            return Failure{0, "new order", QString("%1 ended order %2%3; the new order %4")
                                               .arg(step)
                                               .arg(before.serial)
                                               .arg(screenEnded ? QString(" and its screen") : QString())
                                               .arg(wrong)};
        return std::nullopt;
    }

    // The line of s really taken back for re-editing: a menu line (the
    // point discount is none); 0 none.
    static int ReeditedLine(const order::OrderSession& s)
    {
        const int edit = s.editRow();
        return s.lines().isRow(edit) && s.lines().at(edit).menuNumber.has_value() ? edit : 0;
    }

    // 確定 takes presses exactly when the order allows it: composing with
    // lines, no staff dialog waiting for it, and no line of it really taken
    // back for re-editing (a menu line; the point discount is none). The
    // button the screen shows says the same.
    static std::optional<Failure> checkCommitButton(const Counter& counter, const char* which)
    {
        const order::OrderSession& s = counter.desk.session();
        const int edit = s.editRow();
        const bool reediting = ReeditedLine(s) != 0;
        const bool allowed = s.isComposing() && !s.lines().isEmpty() && !s.isAwaitingStaff() && !reediting;
        if (counter.desk.commitAvailable() == allowed && counter.commitButton == allowed)
            return std::nullopt;
        return Failure{0, "確定", QString("%1 確定 %2 (the desk says %3) for an order %4 with %5 lines, %6, %7")
                                     .arg(which)
                                     .arg(counter.commitButton ? "is enabled" : "is disabled")
                                     .arg(counter.desk.commitAvailable() ? "enabled" : "disabled")
                                     .arg(s.isComposing() ? "composing" : s.isStored() ? "stored" : "committing")
                                     .arg(s.lines().size())
                                     .arg(s.isAwaitingStaff() ? "its staff dialog waiting" : "no staff dialog waiting")
                                     .arg(reediting ? QString("line %1 re-edited").arg(edit)
                                                    : edit != 0 ? QString("the re-edit pointing at row %1, no menu line").arg(edit)
                                                                : QString("no line re-edited"))};
    }

    // The sharing screen left open answers the order and the customer that
    // opened it, for the points it was opened with: otherwise nothing
    // changes and staff are told.
    std::optional<Failure> checkSharing(const OrderLook& before, const OrderLook& after,
                                        const std::vector<ScriptedStaff::Told>& told) const
    {
        if (!m_sharingDecided)
            return std::nullopt;
        const HeldSharing& held = *m_sharingDecided;
        const bool stale = held.serial != before.serial || held.customer != before.customer;
        if (stale || held.earned != before.earned || !before.composing) {
            if (after.recipients != before.recipients || told.empty())
                return Failure{0, "sharing", QString("the sharing of %1 points opened for order %2 and customer %3, decided on "
                                                     "order %4 of customer %5 earning %6, %7")
                                                 .arg(held.earned)
                                                 .arg(held.serial)
                                                 .arg(held.customer)
                                                 .arg(before.serial)
                                                 .arg(before.customer)
                                                 .arg(before.earned)
                                                 .arg(after.recipients != before.recipients ? "changed its shares"
                                                                                            : "said nothing")};
            return std::nullopt;
        }
        if (!told.empty())
            return std::nullopt;
        const QVector<order::PointRecipient> decided = order::PointsFlow::Recipients(held.rows);
        bool same = decided.size() == after.recipients.size();
        for (int i = 0; same && i < decided.size(); ++i)
            same = decided[i].customerNo == after.recipients[i].customerNo && decided[i].units == after.recipients[i].units;
        if (!same)
            return Failure{0, "sharing", "the sharing decided for the order on screen was not taken, and nothing was said"};
        return std::nullopt;
    }

    // A staff choice stores the order the dialog was opened for, or staff
    // are told why not; it changes no other order. Closed without a choice,
    // the order waits for it no more.
    std::optional<Failure> checkStaffAnswer(Op op, const OrderLook& before, const OrderLook& after,
                                            const std::vector<ScriptedStaff::Told>& told, bool stored)
    {
        if (!m_dialogOrder)
            return std::nullopt;
        const quint64 order = *m_dialogOrder;
        if (op == Op::StaffChosen && !m_a->screen.storedOrders.count(order) && told.empty())
            return Failure{0, "staff choice", QString("the staff chosen for order %1 stored nothing and said nothing; order %2 is on screen")
                                                  .arg(order)
                                                  .arg(after.serial)};
        if (after.serial != order && (stored || after.stored != before.stored || after.awaiting != before.awaiting))
            return Failure{0, "staff choice", QString("the staff dialog opened for order %1 answered, and order %2 %3")
                                                  .arg(order)
                                                  .arg(after.serial)
                                                  .arg(stored ? "was stored" : "changed its state")};
        if (op == Op::StaffClosed && after.serial == order && after.awaiting)
            return Failure{0, "staff choice", QString("order %1 still waits for the staff dialog closed").arg(order)};
        return std::nullopt;
    }

    static QString RequestText(const order::RegistrationRequest& r)
    {
        using Purpose = order::RegistrationRequest::Purpose;
        return r.purpose == Purpose::CallerOfRow     ? QString("row %1's caller").arg(r.row)
               : r.purpose == Purpose::EditCustomer ? QString("an edit")
                                                    : QString("a new customer");
    }

    // A registration's save or close commits the order on screen only once
    // an order entry followed its opening, and only where 確定 could be
    // pressed. After an order entry it commits an order 確定 could commit
    // (stored, or the staff dialog opened for it) unless staff were told why
    // not or said いいえ; an order with a line re-edited stays on screen and
    // staff are told.
    std::optional<Failure> checkRegistrationCommit(Op op, const order::RegistrationRequest& opened, FollowUp followUp,
                                                   bool commitAvailable, const OrderLook& before, const OrderLook& after,
                                                   const std::vector<ScriptedStaff::Told>& told, bool stored)
    {
        const QString what = QString("the %1 of the registration opened for %2")
                                 .arg(op == Op::RegisterSave ? "save" : "close", RequestText(opened));
        const bool committed = stored || (after.awaiting && !before.awaiting);
        if (committed && followUp == FollowUp::None)
            return Failure{0, "registration's commit", what + " committed the order on screen; no order entry followed its opening"};
        if (committed && !commitAvailable)
            return Failure{0, "registration's commit",
                           what + QString(" committed the order on screen while 確定 could not be pressed%1")
                                      .arg(before.editRow != 0 ? QString(" (line %1 re-edited)").arg(before.editRow) : QString())};
        if (followUp != FollowUp::Commit || before.awaiting || !before.composing || before.lines == 0)
            return std::nullopt;
        const bool declined = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return !t.question || !t.yes;
        });
        if (commitAvailable && !committed && !declined)
            return Failure{0, "follow-up", what + " after an order entry neither stored the order nor asked for its staff, and said nothing"};
        if (before.editRow != 0 && told.empty())
            return Failure{0, "follow-up", what + QString(" after an order entry left the order unstored while line %1 was re-edited, saying nothing")
                                                      .arg(before.editRow)};
        return std::nullopt;
    }

    // A registration's save stores its customer and gives them to the order
    // on screen without a question only when the order has no customer and
    // no caller but the one registered; otherwise only after staff agree,
    // and いいえ leaves the order as it was with nothing stored. An edit's
    // save refreshes the order's customer only while they are the order's.
    std::optional<Failure> checkRegistrationSave(const order::RegistrationRequest& request, qint64 edited, FollowUp followUp,
                                                 const OrderLook& before, const OrderLook& after,
                                                 const std::vector<ScriptedStaff::Told>& told, bool stored)
    {
        if (!m_saved)
            return std::nullopt;
        const qint64 saved = m_saved->id.toLongLong();
        if (!customers::ReadCustomer(SystemFile(), saved))
            return Failure{0, "registration", QString("customer %1 saved is not stored").arg(saved)};
        // After an order entry the form's close may commit the order.
        const unsigned committing = followUp == FollowUp::None ? 0u : kStored | kCallRow;
        auto unchanged = [&](const QString& what) -> std::optional<Failure> {
            const unsigned changed = (before.changesTo(after) | (before.serial != after.serial ? kAll : 0u)) & ~committing;
            if (changed == 0 && (!stored || committing) && after.used == before.used && after.recipients == before.recipients)
                return std::nullopt;
            return Failure{0, "registration", QString("%1: the order changed its %2%3")
                                                  .arg(what, ChangesText(changed))
                                                  .arg(stored ? QString(" and was stored") : QString())};
        };
        if (request.purpose == order::RegistrationRequest::Purpose::EditCustomer) {
            if (before.customer != edited)
                return unchanged(QString("the edit of customer %1 saved while the order was customer %2's")
                                     .arg(edited)
                                     .arg(before.customer));
            // A stored order gives way to the next order for them.
            if (before.stored && before.serial != after.serial)
                return after.customer == edited ? std::nullopt
                                                : std::optional<Failure>(Failure{0, "registration",
                                                                                 "the edit of the stored order's customer showed another"});
            if (after.customer != edited || after.used != before.used || after.recipients != before.recipients
                || after.bonus != before.bonus)
                return Failure{0, "registration", "the edit of the order's own customer changed the order's points"};
            return std::nullopt;
        }
        // The order's caller: the call it serves, else the number it has
        // for no registered customer; the one registered when one of the
        // saved customer's phones is theirs.
        const QString caller = Digits(before.callPhone.isEmpty() && before.customer == 0 ? before.phone : before.callPhone);
        const bool ownCaller = caller.isEmpty() || caller == Digits(m_saved->tel1) || caller == Digits(m_saved->tel2);
        // The order serving the very call row the registration was opened
        // for is that caller's: it takes the customer without a question.
        const bool callersOrder = request.purpose == order::RegistrationRequest::Purpose::CallerOfRow && request.row != 0
                                  && before.callRow == request.row && before.customer == 0 && before.composing
                                  && !before.awaiting;
        const bool free = before.stored || (before.customer == 0 && ownCaller) || callersOrder;
        if (callersOrder) {
            for (const ScriptedStaff::Told& t : told)
                if (t.question && t.text.contains("の注文にしますか？"))
                    return Failure{0, "caller's order", QString("the order serving row %1, whose caller was registered as customer %2, asked: %3")
                                                            .arg(request.row)
                                                            .arg(saved)
                                                            .arg(t.text)};
            const bool rowTaken = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
                return t.text.contains("この注文には他の端末で既に顧客が登録されていた為");
            });
            if (!rowTaken && after.serial == before.serial && after.customer != saved)
                return Failure{0, "caller's order", QString("the order serving row %1 did not take customer %2 registered for its caller; it is customer %3's")
                                                        .arg(request.row)
                                                        .arg(saved)
                                                        .arg(after.customer)};
        }
        bool askedYes = false, askedNo = false;
        for (const ScriptedStaff::Told& t : told) {
            if (!t.question)
                continue;
            (t.yes ? askedYes : askedNo) = true;
        }
        if (after.customer == saved && before.serial == after.serial && !free && !askedYes)
            return Failure{0, "registration",
                           QString("new customer %1 (phone %2) took the order of customer %3 serving call %4 (%5) unasked")
                               .arg(saved)
                               .arg(m_saved->tel1)
                               .arg(before.customer)
                               .arg(before.callRow)
                               .arg(before.callPhone)};
        if (askedNo && !askedYes && !free)
            return unchanged(QString("the hand-over of new customer %1 refused").arg(saved));
        return std::nullopt;
    }

    // A registration keeps what it was opened for, whatever staff pressed
    // meanwhile: one for a row's caller gives that row the customer its save
    // stores (unless the row took another customer first, which staff are
    // told), and the row keeps a customer from then on.
    std::optional<Failure> checkRequestKept(Op op, const std::optional<order::RegistrationRequest>& opened, bool attachDue,
                                            const std::vector<ScriptedStaff::Told>& told)
    {
        if (!opened || op != Op::RegisterSave || !m_saved || !attachDue)
            return std::nullopt;
        const bool rowTaken = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return t.text.contains("この注文には他の端末で既に顧客が登録されていた為");
        });
        const Rows rows = ReadRows();
        const auto row = rows.find(opened->row);
        const qint64 saved = m_saved->id.toLongLong();
        if (!rowTaken && (row == rows.end() || row->second.customer != saved))
            return Failure{0, "registration's request",
                           QString("customer %1 saved by the registration opened for %2 is not that row's, which has customer %3")
                               .arg(saved)
                               .arg(RequestText(*opened))
                               .arg(row == rows.end() ? 0 : row->second.customer)};
        if (row != rows.end() && row->second.customer != 0)
            m_attached[opened->row] = row->second.customer;
        return std::nullopt;
    }

    // The points pad opens for what the balance leaves of the points the
    // order uses, and its 決定 adds what was typed to them (30 then 20 is 50
    // in all); the points used never rise above the balance.
    std::optional<Failure> checkPointsPad(const OrderLook& before, const OrderLook& after,
                                          const std::vector<ScriptedStaff::Told>& told)
    {
        if (!m_pad)
            return std::nullopt;
        const PadUse& pad = *m_pad;
        // A pad left open while the order or its customer changed checks
        // nothing against the order on screen, and its answer changes
        // nothing of it: staff are told.
        if (pad.stale) {
            if (pad.limit)
                return Failure{0, "points pad", QString("the pad opened for another order or customer takes at most %1 points of order %2")
                                                    .arg(*pad.limit / kScale)
                                                    .arg(after.serial)};
            if (after.used.value_or(0) != before.used.value_or(0) || told.empty())
                return Failure{0, "points pad", QString("%1 points typed on the pad opened for another order or customer %2")
                                                    .arg(pad.typed / kScale)
                                                    .arg(after.used.value_or(0) != before.used.value_or(0)
                                                             ? QString("made order %1 use %2").arg(after.serial).arg(after.used.value_or(0) / kScale)
                                                             : QString("were dropped without a word"))};
            return std::nullopt;
        }
        const qint64 room = qMax<qint64>(0, pad.balance * kScale - pad.usedBefore);
        if (pad.limit != room)
            return Failure{0, "points pad", QString("the pad opened with %1 points used of a balance of %2 takes at most %3")
                                                .arg(pad.usedBefore / kScale)
                                                .arg(pad.balance)
                                                .arg(pad.limit ? QString::number(*pad.limit / kScale) : QString("anything"))};
        if (pad.answered && !pad.composing && told.empty())
            return Failure{0, "points pad", QString("%1 points typed on the pad of a stored order were dropped without a word")
                                                .arg(pad.typed / kScale)};
        if (!pad.answered || !pad.composing)
            return std::nullopt;
        const qint64 used = after.used.value_or(0);
        if (used > pad.usedBefore && used > pad.balance * kScale)
            return Failure{0, "points pad", QString("%1 points typed over %2 used made %3, above the balance of %4")
                                                .arg(pad.typed / kScale)
                                                .arg(pad.usedBefore / kScale)
                                                .arg(used / kScale)
                                                .arg(pad.balance)};
        // Nothing said but whether the discount line is replaced, はい.
        const bool plain = std::all_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return t.question && t.yes && t.text.contains("既存のポイント割引が存在します。");
        });
        if (plain && used != pad.usedBefore + pad.typed)
            return Failure{0, "points pad", QString("%1 points typed over %2 used made %3 in all")
                                                .arg(pad.typed / kScale)
                                                .arg(pad.usedBefore / kScale)
                                                .arg(used / kScale)};
        return std::nullopt;
    }

    // 配達, 確認, F1 and F8 act on the row staff chose in the list shown, or
    // on none; F1 and F8 change that row only.
    std::optional<Failure> checkRowActed(Op op, const std::vector<ScriptedStaff::Told>& told)
    {
        if (op == Op::GuestEdit && m_acted && m_acted != m_clicked)
            return Failure{0, "row acted on", QString("F8 edits row %1; staff chose %2").arg(*m_acted).arg(m_clicked.value_or(0))};
        if (op != Op::Delivery && op != Op::Confirm)
            return std::nullopt;
        // For 配達 the list was read again after it acted: m_chosenKey is
        // then none; what staff chose was the key before.
        const bool notice = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return t.text.contains("する内容を選択してから、");
        });
        if (!m_acted && !notice)
            return Failure{0, "row acted on", QString("%1 acted on no row and said nothing").arg(OpName(op))};
        if (m_acted && m_acted != m_chosenBefore)
            return Failure{0, "row acted on",
                           QString("%1 acted on row %2; staff chose %3 in the list shown")
                               .arg(OpName(op))
                               .arg(*m_acted)
                               .arg(m_chosenBefore ? QString::number(*m_chosenBefore) : QString("none"))};
        return std::nullopt;
    }

    std::optional<Failure> checkRows(Op op, const Rows& before, const std::optional<order::RegistrationRequest>& registration,
                                     qint64 served, qint64 otherServed, const std::vector<ScriptedStaff::Told>& told)
    {
        // A row's customer changes only by the registration of its caller
        // or the commit that fills it.
        const Rows after = ReadRows();
        std::set<qint64> allowed;
        if (op == Op::RegisterSave && registration && registration->purpose == order::RegistrationRequest::Purpose::CallerOfRow)
            allowed.insert(registration->row);
        if (op == Op::Commit || op == Op::StaffChosen || op == Op::RegisterSave || op == Op::RegisterClose)
            allowed.insert(served);
        if (op == Op::OtherUsesPoints)
            allowed.insert(otherServed);
        if (op == Op::OtherServesCall)
            allowed.insert(m_otherServed);
        for (const auto& [id, row] : before) {
            const auto now = after.find(id);
            if (now == after.end())
                continue;
            if (now->second.customer != row.customer && !allowed.count(id))
                return Failure{0, "row's customer", QString("row %1 went from customer %2 to %3").arg(id).arg(row.customer).arg(now->second.customer)};
            // A stored order's row is never filled again, from either counter
            // (F1 deletes it, and its amount goes); only the registration of
            // its caller gives it a customer.
            const bool callerRegistered = op == Op::RegisterSave && registration
                                          && registration->purpose == order::RegistrationRequest::Purpose::CallerOfRow
                                          && registration->row == id;
            if (row.storedOrder && now->second.deleted == row.deleted
                && (now->second.amount != row.amount || (now->second.customer != row.customer && !callerRegistered)))
                return Failure{0, "stored row", QString("%1 wrote stored order row %2 over: customer %3 to %4, %5 yen to %6")
                                                    .arg(OpName(op))
                                                    .arg(id)
                                                    .arg(row.customer)
                                                    .arg(now->second.customer)
                                                    .arg(row.amount)
                                                    .arg(now->second.amount)};
            // F1 deletes the order chosen and its share rows; F8 sets the
            // guests of the row chosen to those confirmed.
            if (now->second.deleted != row.deleted && op != Op::OtherDeletes
                && !(op == Op::DeleteOrder && m_acted && before.count(*m_acted)
                     && (id == *m_acted
                         || (row.kind == 2 && row.slip == before.at(*m_acted).slip && row.day == before.at(*m_acted).day))))
                return Failure{0, "row deleted", QString("%1 deleted row %2; staff chose %3").arg(OpName(op)).arg(id).arg(m_acted.value_or(0))};
            if (now->second.guests != row.guests && !(op == Op::GuestEdit && m_acted == id)
                && !(op == Op::Commit || op == Op::StaffChosen || op == Op::RegisterClose || op == Op::RegisterSave)
                && !(op == Op::OtherServesCall && id == m_otherServed))
                return Failure{0, "row's guests", QString("%1 changed the guests of row %2; staff chose %3").arg(OpName(op)).arg(id).arg(m_acted.value_or(0))};
        }
        // A row that took the customer registered for its caller keeps one
        // while they are stored: a commit into it never takes them away.
        for (const auto& [id, customer] : m_attached)
            if (after.count(id) && after.at(id).customer == 0 && customers::CustomerExists(SystemFile(), customer))
                return Failure{0, "caller's row", QString("%1 left row %2 without customer %3, registered for its caller")
                                                      .arg(OpName(op))
                                                      .arg(id)
                                                      .arg(customer)};
        // F1 answered はい deletes a stored order, of any amount: one paid
        // wholly with points (0 yen) too.
        const bool deletionAgreed = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return t.question && t.yes && t.text.contains("削除してもよろしいですか？");
        });
        if (op == Op::DeleteOrder && deletionAgreed && m_acted && before.count(*m_acted) && before.at(*m_acted).storedOrder
            && after.count(*m_acted) && !after.at(*m_acted).deleted)
            return Failure{0, "row deleted", QString("F1 answered はい left stored order row %1 (%2 yen) undeleted, saying: %3")
                                                 .arg(*m_acted)
                                                 .arg(before.at(*m_acted).amount)
                                                 .arg(told.back().text)};
        if (op == Op::GuestEdit && m_acted && after.count(*m_acted) && after.at(*m_acted).guests != m_guests)
            return Failure{0, "row's guests", QString("row %1 has %2 guests, %3 were confirmed").arg(*m_acted).arg(after.at(*m_acted).guests).arg(m_guests)};
        // Every stored order's total after points is 0 or more; every
        // balance, read as the sum of its rows, is below 0 only when staff
        // agreed, and the program reads the same.
        const qint64 below = fixture::query(UseFile(), "SELECT COUNT(*) FROM USE WHERE USETAX < 0 AND IFNULL(USEJUB, 0) <> 1").toLongLong();
        if (below != 0)
            return Failure{0, "total", QString("%1 stored orders total below 0").arg(below)};
        const std::map<qint64, qint64> balances = BalancesOfRows();
        for (const auto& [c, rows] : balances) {
            if (rows < 0 && !m_overdrawAsked)
                return Failure{0, "balance", QString("customer %1's balance went below 0 (%2) unsaid").arg(c).arg(rows)};
            const qint64 read = points::ReadPointTotals(c).balance;
            if (read != rows)
                return Failure{0, "balance", QString("customer %1's balance reads %2, their rows sum to %3").arg(c).arg(read).arg(rows)};
        }
        return std::nullopt;
    }

    // The order just stored: what the receipt prints, what the order row and
    // its share rows hold and what the desk shows agree.
    // The menu lines of this counter's order, and of the order it stored,
    // are priced as staff saw them when each was added.
    std::optional<Failure> checkLinePrices(const Counter& here, bool stored) const
    {
        auto pricesText = [](const QVector<qint64>& prices) {
            QStringList t;
            for (qint64 p : prices)
                t << QString::number(p);
            return t.join(", ");
        };
        const order::OrderSession& s = m_a->desk.session();
        if (m_linesOf == m_a->screenNo && m_linesOrder == s.serial() && MenuLinePrices(s.lines()) != m_linePrices)
            return Failure{0, "line price", QString("order %1's lines are priced %2; staff saw %3")
                                                .arg(s.serial()).arg(pricesText(MenuLinePrices(s.lines())), pricesText(m_linePrices))};
        if (stored && m_linesOf == here.screenNo && here.screen.lastStoredOrder == m_linesOrder
            && MenuLinePrices(here.screen.stored.back().record.lines) != m_linePrices)
            return Failure{0, "line price", QString("order %1 was stored with lines priced %2; staff saw %3")
                                                .arg(here.screen.stored.back().useId)
                                                .arg(pricesText(MenuLinePrices(here.screen.stored.back().record.lines)), pricesText(m_linePrices))};
        return std::nullopt;
    }
    // A menu read again drops the item waiting for 決定 exactly when
    // staff are told it did.
    std::optional<Failure> checkMenuDropTold(const QString& pendingBefore, const std::vector<ScriptedStaff::Told>& told) const
    {
        const bool saidDropped = std::any_of(told.begin(), told.end(), [](const ScriptedStaff::Told& t) {
            return t.text.contains("メニュー登録でメニューが変更された為");
        });
        const QString pendingNow = m_a->desk.session().pendingLine().name();
        if (!pendingBefore.isEmpty() && pendingNow.isEmpty() && !saidDropped)
            return Failure{0, "menu change", QString("a menu save dropped %1, chosen for 決定, saying nothing").arg(pendingBefore)};
        if (saidDropped && !pendingNow.isEmpty())
            return Failure{0, "menu change", QString("staff were told a menu save dropped their choice; %1 still waits for 決定").arg(pendingNow)};
        return std::nullopt;
    }
    // The side dishes' board on this counter shows the menu as it last
    // read it: at once after its own save, after another counter's at its
    // next refresh or category press.
    std::optional<Failure> checkBoard() const
    {
        const order::MenuBoard& b = m_a->desk.session().board();
        if (b.category != kSides || b.items.isEmpty())
            return std::nullopt;
        for (int slot = 0; slot < std::max(int(b.items.size()), int(m_menuKnown.size())); ++slot) {
            const order::BoardItem shown = b.item(slot);
            const menus::MenuSlot read = slot < m_menuKnown.size() ? m_menuKnown[slot] : menus::MenuSlot{};
            if (shown.name != read.name || shown.price != read.price)
                return Failure{0, "menu board", QString("slot %1 shows %2 at %3; the menu read holds %4 at %5")
                                                    .arg(slot).arg(shown.name, shown.price, read.name, read.price)};
        }
        return std::nullopt;
    }
    // An order is stored under no staff member, or under the one the
    // dialog chose while the folder's list held them.
    static std::optional<Failure> checkStaffListed(const Counter& c)
    {
        const order::StoredOrder& s = c.screen.stored.back();
        if (s.record.staff.isEmpty() || (s.record.staff == c.chosenStaff && c.chosenListed))
            return std::nullopt;
        return Failure{0, "staff listed", QString("order %1 was stored under %2, %3")
                                              .arg(s.useId)
                                              .arg(s.record.staff)
                                              .arg(s.record.staff != c.chosenStaff ? "whom the dialog never chose"
                                                                                   : "taken off the list when chosen")};
    }

    std::optional<Failure> checkStored(Counter& counter, bool nothingSaid)
    {
        const order::StoredOrder& s = counter.screen.stored.back();
        const order::OrderRecord& r = s.record;
        const qint64 own = fixture::query(UseFile(), "SELECT USEPOI FROM USE WHERE USEID = ?", {s.useId}).toLongLong();
        const qint64 used = fixture::query(UseFile(), "SELECT USEPOI2 FROM USE WHERE USEID = ?", {s.useId}).toLongLong();
        const qint64 total = fixture::query(UseFile(), "SELECT USETAX FROM USE WHERE USEID = ?", {s.useId}).toLongLong();
        if (own != r.pointsEarned || used != r.pointsUsed)
            return Failure{0, "stored", QString("order %1 prints %2 earned / %3 used, its row holds %4 / %5")
                                            .arg(s.useId).arg(r.pointsEarned).arg(r.pointsUsed).arg(own).arg(used)};
        if (total < 0)
            return Failure{0, "stored", QString("order %1 was stored at %2 yen").arg(s.useId).arg(total)};
        const std::map<qint64, qint64> balances = BalancesOfRows();
        const auto balance = balances.find(r.customerNo);
        const qint64 rowsBalance = balance == balances.end() ? 0 : balance->second;
        if (r.customerNo != 0 && s.balanceAfter && *s.balanceAfter != rowsBalance)
            return Failure{0, "stored", QString("order %1 prints a balance of %2, the customer's rows sum to %3")
                                            .arg(s.useId).arg(*s.balanceAfter).arg(rowsBalance)};
        const order::OrderSession& shown = counter.desk.session();
        if (r.customerNo != 0 && !shown.points().recipients.isEmpty()
            && shown.points().recipients.first().units / kScale != own)
            return Failure{0, "stored", QString("order %1 shows %2 points for its customer, stores %3")
                                            .arg(s.useId).arg(shown.points().recipients.first().units / kScale).arg(own)};
        const qint64 shares = fixture::query(UseFile(),
                                             "SELECT IFNULL(SUM(USEPOI), 0) FROM USE WHERE USEC2 = 2 AND USEID > ?"
                                             " AND DID = (SELECT DID FROM USE WHERE USEID = ?) AND USEDAY = (SELECT USEDAY FROM USE WHERE USEID = ?)",
                                             {s.useId, s.useId, s.useId})
                                  .toLongLong();
        if (r.customerNo != 0 && nothingSaid && own + shares != shown.points().earned)
            return Failure{0, "stored", QString("order %1 stores %2 + %3 shared of %4 points earned")
                                            .arg(s.useId).arg(own).arg(shares).arg(shown.points().earned)};
        return std::nullopt;
    }

    // The side dishes' slots as this counter's board last read them (a
    // category press, a refresh, its own save), and as the sample shop
    // has them.
    QVector<menus::MenuSlot> m_menuKnown;
    QVector<menus::MenuSlot> m_sideDishes;
    // What the pending line of this counter holds as staff saw it: the
    // name and price, and the menu number of an item chosen on the board
    // (none for a line taken back or a price typed).
    struct Seen {
        QString name;
        qint64 price = 0;
        std::optional<int> menuNumber;
    };
    std::optional<Seen> m_seen;
    bool m_pendingAsksPrice = false;
    // The unit prices staff saw as each menu line of this counter's order
    // was added, in order, and the order (screen and serial) they are of.
    QVector<qint64> m_linePrices;
    int m_linesOf = 0;
    int m_screens = 0;
    quint64 m_linesOrder = 0;
    // A line added this step not as staff saw it, or not as the menu offers it.
    std::optional<Failure> m_priceWrong;
    // The sample staff (code and name); the names on each folder's list as
    // the test's steps left it; the one taken off last.
    std::vector<std::pair<qint64, QString>> m_staffNames;
    std::map<QString, std::set<QString>> m_listed;
    QString m_takenOff;

    QString m_pristine;
    // The two shops' data folders: the first, and the other whose customer
    // numbers name other people.
    std::array<QString, 2> m_shops;
    Counter* m_a = nullptr;
    Counter* m_b = nullptr;
    int m_registrations = 0;
    bool m_overdrawAsked = false;
    // The key of the row staff chose in the list shown; none after a
    // whole reading.
    std::optional<qint64> m_chosenKey;
    std::optional<qint64> m_chosenBefore;
    // The row a history step acted on, and the guests F8 confirmed.
    std::optional<qint64> m_acted;
    std::optional<qint64> m_clicked;
    int m_guests = 0;
    // The customer an open edit was opened for; the customer a save saved.
    qint64 m_edited = 0;
    std::optional<customerpanel::Customer> m_saved;
    // The registration the sequence opened, as opened, until it closes; its
    // row's attachment is due until its first save.
    std::optional<order::RegistrationRequest> m_opened;
    bool m_attachDue = false;
    // What the registration open goes on with: its save and close commit
    // the order once an order entry followed its opening.
    FollowUp m_followUp = FollowUp::None;
    // The row of the call logged last.
    qint64 m_lastCall = 0;
    // The rows a caller's registration gave its customer, and that customer.
    std::map<qint64, qint64> m_attached;
    // The order the staff dialog answered this step was opened for.
    std::optional<quint64> m_dialogOrder;
    // The points pad of this step: the points the order used when it
    // opened, the balance it showed, the limit it took and what was typed.
    struct PadUse {
        qint64 usedBefore = 0;
        qint64 balance = 0;
        std::optional<qint64> limit;
        qint64 typed = 0;
        bool answered = false;
        bool composing = false; // a stored order's points stay as stored
        bool stale = false;     // opened for another order or customer
    };
    std::optional<PadUse> m_pad;
    // The points pad and the sharing screen staff left open: what answers
    // them, and the order (serial) and customer they were opened for.
    struct HeldPad {
        order::PointsFlow::PointsPad pad;
        quint64 serial = 0;
        qint64 customer = 0;
    };
    std::optional<HeldPad> m_heldPad;
    struct HeldSharing {
        std::function<void(const QVector<order::PointsFlow::ShareRow>&)> decide;
        QVector<order::PointsFlow::ShareRow> rows;
        quint64 serial = 0;
        qint64 customer = 0;
        qint64 earned = 0; // the points it was opened with
    };
    std::optional<HeldSharing> m_heldSharing;
    // The sharing decided this step, as it was opened.
    std::optional<HeldSharing> m_sharingDecided;
    // The customer and the call row the step named (a pad, the search list,
    // a history row, a call taken over): those a new order it starts may be
    // for and may serve.
    std::optional<qint64> m_named;
    qint64 m_servedNamed = 0;
    // The customer the history's list showed on the row the step named.
    qint64 m_namedListed = 0;
    // The call row the other counter served this step.
    qint64 m_otherServed = 0;
    // The other counter's order as it was when it tried to switch folders
    // this step.
    std::optional<OrderLook> m_otherAtSwitch;
    Door m_door = Door::MainMenuEnd;
    // This counter's order screen, and the one a door ended this step (kept
    // until its order is checked).
    std::unique_ptr<Counter> m_aHere;
    std::unique_ptr<Counter> m_retired;
    // Of this sequence: the orders stored, the calls served, the orders
    // ended by a door, the notices and questions.
    int m_stored = 0;
    int m_served = 0;
    int m_ended = 0;
    int m_told = 0;
    int m_switches = 0;
    int m_secondOrders = 0;
    int m_menuDrops = 0;
    int m_staffRefusals = 0;
    // The calls held for their row (their number and the folder they came
    // in on), and how many were made.
    std::vector<std::pair<QString, QString>> m_heldCalls;
    int m_heldCount = 0;
    // The order as 全てクリア left it, before the switch that followed.
    std::optional<OrderLook> m_afterClear;
};

std::vector<Step> Generate(std::mt19937& rng, int length)
{
    // Weights: the counter's own work most, the other counter now and then.
    static const std::vector<std::pair<Op, int>> weights = {
        {Op::Customer, 8},       {Op::Listed, 3},         {Op::Item, 14},          {Op::OpenPrice, 3},
        {Op::RemoveLine, 4},     {Op::Increment, 3},      {Op::UsePoints, 7},      {Op::Share, 5},
        {Op::Commit, 8},         {Op::StaffChosen, 6},    {Op::StaffClosed, 2},    {Op::ClearAll, 3},       {Op::OrderEntry, 4},
        {Op::Reedit, 12},         {Op::CallLogged, 3},
        {Op::ChooseRow, 3},      {Op::History, 6},        {Op::DeleteOrder, 3},    {Op::GuestEdit, 2},
        {Op::DayStep, 3},        {Op::Delivery, 2},       {Op::Confirm, 2},        {Op::CallTakeOver, 3},
        {Op::RegisterNew, 4},    {Op::RegisterEdit, 3},   {Op::RegisterSave, 5},   {Op::RegisterClose, 3},
        {Op::OtherUsesPoints, 3}, {Op::OtherDeletes, 2},  {Op::OtherRegisters, 1}, {Op::OtherDeletesCustomer, 1},
        {Op::PadOpened, 3},      {Op::PadAnswered, 3},    {Op::SharingOpened, 2},  {Op::SharingDecided, 2},
        {Op::DeleteCustomer, 2}, {Op::EndProgram, 2},     {Op::OtherServesCall, 3},
        {Op::SwitchFolder, 2},   {Op::OtherSwitchesFolder, 1}, {Op::OtherTakesUpCall, 2},
        {Op::Choose, 5},         {Op::Decide, 4},         {Op::MenuSaved, 2},      {Op::OtherSavesMenu, 2},
        {Op::RefreshMenu, 3},    {Op::StaffOff, 1},       {Op::OtherStaffOff, 2},
        {Op::CallHeld, 2},       {Op::NoticeClosed, 2},   {Op::GuestsPadLeftOpen, 2}, {Op::ClearThenSwitch, 2},
    };
    std::vector<int> w;
    for (const auto& [op, weight] : weights)
        w.push_back(weight);
    std::discrete_distribution<int> pick(w.begin(), w.end());
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i)
        steps.push_back({weights[size_t(pick(rng))].first, quint32(rng()), quint32(rng())});
    auto random = [&] { return quint32(rng()); };
    // A story told among the other steps: each of its steps follows the one
    // before after at most two others.
    auto tell = [&](const std::vector<Step>& story) {
        size_t at = size_t(rng() % quint32(length - 3 * int(story.size())));
        for (const Step& s : story) {
            steps[at] = s;
            at += 1 + rng() % 3;
        }
    };
    // One sequence in two, among the others, a story few sequences would
    // tell by chance: an unregistered caller's call logged, its row
    // double-clicked (a new order for the call, the registration for its
    // caller), a side dish, 確定, the registration saved while the staff
    // dialog waits (the row takes the customer, the order keeps none), the
    // staff chosen: the commit fills the row the caller's customer holds.
    if (rng() % 2 == 0) {
        quint32 call = random();
        call += call % 3 == 0 ? 1 : 0;                // an unregistered number
        const quint32 lastCall = random() & ~(1u << 24); // the row of the call logged last
        std::vector<Step> story = {{Op::CallLogged, call, random()}, {Op::History, lastCall, random()},
                                   {Op::Item, random(), random()},   {Op::Commit, random(), random()},
                                   {Op::RegisterSave, random(), random()}, {Op::StaffChosen, random(), random()}};
        // One time in two the registration is saved before 確定: the order
        // serving the caller's row takes the customer.
        if (rng() % 2 == 0)
            std::swap(story[3], story[4]);
        tell(story);
    }
    // One sequence in two, a call both counters serve: a call logged and
    // taken up here for an order, taken up on the other counter too (its
    // double click on the row this order serves), then each stores, in
    // either order, this one through 確定 and its staff dialog.
    if (rng() % 2 == 0) {
        const quint32 lastCall = random() & ~(1u << 24);
        const quint32 ourRow = random() & ~(1u << 25);
        std::vector<Step> story = {{Op::CallLogged, random(), random()},   {Op::History, lastCall, random()},
                                   {Op::Item, random(), random()},         {Op::OtherTakesUpCall, ourRow, random()},
                                   {Op::Commit, random(), random()},       {Op::OtherServesCall, random(), random()},
                                   {Op::StaffChosen, random(), random()}};
        // One time in two this counter stores first.
        if (rng() % 2 == 0)
            std::swap(story[5], story[6]);
        tell(story);
    }
    // One sequence in two, a side dish chosen and its slot saved (the same
    // pick: repriced, deleted or moved) before 決定: on this counter, or on
    // the other and then read here as the order screen gets the keyboard
    // back.
    if (rng() % 2 == 0) {
        const quint32 dish = random();
        if (rng() % 2 == 0)
            tell({{Op::Choose, dish, random()}, {Op::MenuSaved, dish, random()}, {Op::Decide, random(), random()}});
        else
            tell({{Op::Choose, dish, random()}, {Op::OtherSavesMenu, dish, random()}, {Op::RefreshMenu, random(), random()},
                  {Op::Decide, random(), random()}});
    }
    // One sequence in three, a staff member taken off the list on the
    // other counter while 確定's staff dialog waits, and chosen there.
    if (rng() % 3 == 0)
        tell({{Op::Item, random(), random()}, {Op::Commit, random(), random()}, {Op::OtherStaffOff, random(), random()},
              {Op::StaffChosen, random() & ~(1u << 8), random()}});
    return steps;
}

// The shortest sequence found that fails the same check: steps left out in
// turn, then each step's choices made smaller (a smaller pick, every
// question answered はい), for as long as the sequence still fails that way.
std::vector<Step> Shrink(SequenceRun& run, std::vector<Step> steps, const QString& check)
{
    auto failsTheSameWay = [&](std::vector<Step>& candidate) {
        const std::optional<Failure> failure = run.run(candidate);
        if (!failure || failure->check != check)
            return false;
        candidate.resize(size_t(failure->step) + 1);
        return true;
    };
    for (bool smaller = true; smaller;) {
        smaller = false;
        for (size_t i = 0; i < steps.size() && !smaller; ++i) {
            std::vector<Step> without = steps;
            without.erase(without.begin() + long(i));
            if (failsTheSameWay(without)) {
                steps = without;
                smaller = true;
            }
        }
        for (size_t i = 0; i < steps.size() && !smaller; ++i) {
            const Step s = steps[i];
            std::vector<Step> tries;
            for (quint32 pick : {0u, 1u, 2u, 3u, s.pick % 16, s.pick % 256, s.pick / 2})
                if (pick < s.pick)
                    tries.push_back({s.op, pick, s.answers});
            // Every question answered はい, as when staff agree.
            if (s.answers != ~0u)
                tries.push_back({s.op, s.pick, ~0u});
            for (const Step& t : tries) {
                std::vector<Step> candidate = steps;
                candidate[i] = t;
                if (failsTheSameWay(candidate)) {
                    steps = candidate;
                    smaller = true;
                    break;
                }
            }
        }
    }
    return steps;
}

class OrderDeskSequences : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        gSettings.taxRate = numbers::Decimal::fromText("10");
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        gSettings.birthdayPointsOn = true;
        gSettings.birthdayPoints = 50;
        gSettings.defaultGuests = 1;
        gSettings.askCustomerOnCommit = false;
        // The sample day is the test's day; two customers have a birthday bonus due.
        const QString day = testNow().date().toString("yyyy/MM/dd");
        exec("USE.dat", "UPDATE USE SET USEDAY = '" + day + "'");
        exec("USE.dat", "UPDATE ORD SET ORDDAY = '" + day + "'");
        exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID IN (1, 3)");
        // Customers 2, 4 and 6 have points from a month ago to pay whole
        // orders with, so that orders of 0 yen are stored, and deleted.
        const QString monthAgo = testNow().date().addDays(-30).toString("yyyy/MM/dd");
        exec("USE.dat", "INSERT INTO USE (USEDAY, USETI, USENAM, DID, USENO, USETAX, USEC2, USEJUB, USEPEP, USEPOI, USEPOI2, USEC3)"
                        " VALUES ('" + monthAgo + "', '12:00:00', '鈴木　一郎', 1, 2, 24000, 1, 0, 4, 1200, 0, 1),"
                        " ('" + monthAgo + "', '12:10:00', '伊藤　誠', 2, 4, 24000, 1, 0, 4, 1200, 0, 1),"
                        " ('" + monthAgo + "', '12:20:00', '株式会社山本商事', 3, 6, 24000, 1, 0, 4, 1200, 0, 1)");
    }
};

TEST_F(OrderDeskSequences, EveryGeneratedSequenceKeepsOrdersRowsAndBalancesWhole)
{
    const quint32 seed = qEnvironmentVariableIsSet("TARVONI_SEQUENCE_SEED")
                             ? quint32(qEnvironmentVariable("TARVONI_SEQUENCE_SEED").toUInt())
                             : 20261214u;
    const int sequences = qEnvironmentVariableIsSet("TARVONI_SEQUENCES") ? qEnvironmentVariableIntValue("TARVONI_SEQUENCES") : 150;
    constexpr int kLength = 40;
    SequenceRun run(folder());
    for (int n = 0; n < sequences; ++n) {
        std::mt19937 rng(seed + quint32(n));
        const std::vector<Step> steps = Generate(rng, kLength);
        if (const std::optional<Failure> first = run.run(steps)) {
            const std::vector<Step> failing(steps.begin(), steps.begin() + first->step + 1);
            const std::vector<Step> shortest = Shrink(run, failing, first->check);
            const std::optional<Failure> again = run.run(shortest);
            ADD_FAILURE() << "seed " << seed + quint32(n) << ", step " << first->step << ": " << qPrintable(first->detail)
                          << "\nshortest sequence failing the same way (" << shortest.size() << " steps): "
                          << qPrintable(again ? again->detail : QString("-")) << "\n  " << qPrintable(StepsText(shortest));
            return;
        }
    }
    std::printf("[ sequences ] seed %u: %d sequences of %d steps, %d steps run, %d orders stored, %d calls served, "
                "%d orders ended by a door, %d notices and questions, %d data folder switches, %d second orders for "
                "one call asked about, %d choices dropped by a menu save, %d staff choices refused as no longer listed\n",
                seed, sequences, kLength, run.stepsRun, run.ordersStored, run.callsServed, run.ordersEndedByADoor,
                run.questions, run.folderSwitches, run.secondOrdersAsked, run.menuChoicesDropped, run.staffChoicesRefused);
    // The sequences did what they are for: a change that stopped every
    // commit, every call's order or every door would pass them otherwise.
    // A run of a hundred sequences or more does each many times on every
    // seed; a run by hand of a few (to see one again) need not.
    if (sequences >= 100) {
        EXPECT_GT(run.ordersStored, 0);
        EXPECT_GT(run.callsServed, 0);
        EXPECT_GT(run.ordersEndedByADoor, 0);
        EXPECT_GT(run.menuChoicesDropped, 0);
        EXPECT_GT(run.staffChoicesRefused, 0);
    }
}

} // namespace

TEST_F(OrderDeskSequences, AListedCustomerDeletedMeanwhileLeavesTheOrderAsItWas)
{
    Counter c;
    order::OrderDesk& d = c.desk;
    ASSERT_TRUE(d.chooseListedCustomer("2"));
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 4");
    EXPECT_FALSE(d.chooseListedCustomer("4"));
    EXPECT_EQ(c.staff.told.back().text, "システムエラー（M-06)");
    EXPECT_EQ(d.session().customer().number, 2);
}
