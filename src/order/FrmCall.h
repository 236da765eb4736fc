// The call window: one per incoming call, at most three at a time. It shows
// the caller, logs the call in the order log when it is closed, and takes the
// call over into the order screen's customer panel on オーダー入力 (the logged
// row becomes the row the order screen's commit fills). 閉じる logs the call,
// F1 dismisses it without logging; every way it goes away frees its place in
// gCall.windowCount. The row is written without waiting for an order log
// another counter holds: a call whose row cannot be written now goes as if
// it were logged, kept for its row as a call logged without a window is
// (order::CallFlow::LogWindowCall), staff told by a notice that takes no
// keyboard, and its one row is written by KeepWritingUnloggedCalls once the
// log is free. The call is kept on the disk (keptcalls) from the moment its
// window shows until its row is written, so that a copy that ends meanwhile
// loses no call: the next start writes its row. F1 gives up a kept call
// with its window.
// The window takes the keyboard only once staff touch it (no window that
// closes hands it over, and the window manager never offers it among the
// windows staff go to with Alt+Tab, so F1 typed for another window never
// dismisses a call); its keys work, F1 and its buttons' keys, while the
// keyboard came to it by a touch (see windowstack).
//
// The order screen's call handling opens one with FrmCall::OpenCall, passing
// the caller it looked up and how to find the order screen later; the window
// keeps its own copy of everything it needs, so the handler may empty its
// caller fields right after.
//
// Every call gets a window of its own, but the window is built ahead of the
// call: the start-up prepares one once the main menu is up, or the order
// screen as it loads, whichever comes first (built and painted once off
// screen, which loads its fonts, glyphs and style pixmaps); a call takes
// it, and every window that goes away is kept, hidden, as the next one. So a call, the first after start-up included, only
// fills, places and shows a window; a call while no window is prepared
// (several at once) has one built for it.
#pragma once

#include "customer_panel/CallerLookup.h"
#include "order/CallFlow.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

// The order screen as a call window sees it.
class CallTaker {
public:
    // オーダー入力, in three steps around the window's logging of its call
    // and its going away. beginCallTakeOver: false when the order on screen
    // may not be replaced (the call keeps its window). takeCallOver: the
    // logged row (0 when none was stored; callPhone its number) becomes the
    // row the order fills and the caller goes into the customer panel, a
    // registered customer when the caller has a customer row.
    // showTakenOverCall, once the window has gone. A row not written yet
    // (callRowId 0) is written later; callKey names the call, whose row the
    // order then fills.
    virtual bool beginCallTakeOver() = 0;
    virtual void takeCallOver(qint64 callRowId, const QString& callPhone, const customerpanel::Customer& caller,
                              customerpanel::CustomerKind kind, const QString& callKey) = 0;
    virtual void showTakenOverCall(qint64 callRowId) = 0;
    // 閉じる logged the call as row callRowId (0 when nothing was stored).
    virtual void showLoggedCall(qint64 callRowId) = 0;

protected:
    ~CallTaker() = default;
};

// Finds the order screen a call goes to when its window is answered, which
// may be another than the one that opened the window: with open false the
// one on screen (nullptr when it is closed), with open true one opened when
// it is closed.
using CallTakerFinder = std::function<CallTaker*(bool open)>;

class FrmCall : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 3;
    static constexpr const char* kUnknownCaller = "登録がありません";
    // In place of the name when the customers could not be read.
    static constexpr const char* kUnreadCaller = "顧客情報を読み込めません";
    // PrepareLater builds the window this long after it is asked, when the
    // main menu is on the screen.
    static constexpr int kPrepareDelayMs = 100;

    FrmCall();
    ~FrmCall() override;

    // Opens the window of one call: creates it (its load beeps), shows it
    // as a window of its own (closing the order screen leaves it open; owner
    // is not its parent), fills it with the caller, places it in the
    // first free slot with that slot's colours and raises gCall.windowCount.
    // For the handler to call while gCall.windowCount is below 3. The
    // window's answer goes to the order screen orderScreen finds then.
    // rang: when the call rang, the time the window shows and logs.
    static FrmCall* OpenCall(const customerpanel::Caller& caller, const QDateTime& rang,
                             CallTakerFinder orderScreen);
    // Builds the window the next call takes and paints it once off screen;
    // nothing when one is ready.
    static void PrepareNext();
    // Runs PrepareNext shortly, once what is being shown is on the screen
    // (the start-up asks for it at the main menu's first paint), unless a
    // call window is open by then.
    static void PrepareLater();
    // The window that holds a slot (0 to 2), or nullptr.
    static FrmCall* inSlot(int slot);
    // The first slot no open window holds, or -1 when all three are held.
    static int firstFreeSlot();
    // The program ends: each call still waiting is logged as a call that was
    // not taken, as its 閉じる would log it, and its window goes; then every
    // call kept for its row is written, waiting for the log. Whether every
    // one is logged: when a row could not be written (staff told), the
    // program must not end.
    static bool EndWaitingCalls();
    // The calls kept for their row (order::CallFlow::UnloggedCalls) are
    // written every kUnloggedRetryMs without waiting for the order log,
    // until none is left; the notice of them goes then. The rows written
    // show in the day list of the order screen orderScreen finds.
    static void KeepWritingUnloggedCalls(CallTakerFinder orderScreen);
    static constexpr int kUnloggedRetryMs = 3000;
    // Every call on the screen whose caller could not be read is looked up
    // again (the data folder is back, or the file another counter held may
    // be free): a caller read now fills its window, which takes no
    // keyboard. A call whose caller another counter's hold kept unread is
    // tried again every kLookAgainMs by itself, without waiting for the
    // file, until it is read; one unread for another cause waits for this
    // call (the data folder back).
    static void LookUpUnreadCallers();
    static constexpr int kLookAgainMs = 3000;

    QGroupBox* Frame1;
    QLabel* Label1; // number or word
    QLabel* Label2; // name, or 登録がありません (顧客情報を読み込めません)
    QLabel* Label3; // address
    QLabel* Label4; // time the window was loaded
    QLabel* Label5; // customer number
    QLabel* Label6; // 顧客番号
    QLabel* Label7; // memo
    // The rest of the caller's record, not shown: kana, phone 1, phone 2,
    // area, street, building, room, delivery memo.
    std::array<QString, 8> Tx;
    // Whether the caller has a customer row.
    customerpanel::CustomerKind kind() const { return mCall.kind(); }
    QPushButton* Command1; // 閉じる
    QPushButton* Command2; // オーダー入力
    QTimer* Timer1;

    void Form_Load();
    // Writes the caller into the labels and the hidden fields.
    void Fill(const customerpanel::Caller& caller);
    // Puts the window at a slot's place in the slot's colours.
    void PlaceInSlot(int slot);
    int slot() const { return mSlot; }

    void Command1_Click();
    void Command2_Click();
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    // Logs this window's call (order::CallFlow::LogWindowCall) as a new
    // order-log row; gives its key, 0 when it could not be written now (the
    // call kept for its row, staff told, and the retry started).
    qint64 LogCall();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Prepared {};
    // Controls only: the window waits for a call, which runs Form_Load.
    explicit FrmCall(Prepared);
    void buildControls();
    // The window's, the frame's and the customer-number label's colours of a slot.
    void ApplySlotColours(int slot);
    // The window's and the labels' colours as the load sets them.
    void ApplyLoadColours();
    // The texts' colours on a background: each readable on it.
    void ApplyTextColours(const QColor& back, const QColor& frameText);
    void Unload();
    void LowerWindowCount();

    int mLogMode = 0;       // 1 logging from 閉じる, 2 from オーダー入力
    CallTakerFinder mOrderScreen;
    // The call as the window was filled: what it logs and hands over
    // (registered when it has a customer row, whatever the labels show).
    order::WindowCall mCall;
    int mSlot = -1;
    QTime mLoadTime;
    bool mClosing = false;
    bool mCounted = false; // counted in gCall.windowCount until it goes away
};
