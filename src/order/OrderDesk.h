// The order desk: the one owner, without widgets, of what follows what at
// the order screen. It holds the order being taken (the session) and the
// flows that change it, the row writer and slip counter of its commits, the
// caller look-up, and every request that is open: which registration is
// open and for which row, whether 確定's staff dialog is waiting and for
// which order. Each hand-over between screens is a call on the desk; the
// screen shows what the desk says (through its signals and the screen port)
// and forwards staff's presses.
#pragma once

#include "customer_panel/CallerLookup.h"
#include "menus/KeptMenu.h"
#include "order/CallFlow.h"
#include "order/CommitFlow.h"
#include "order/CustomerFlow.h"
#include "order/DayHistoryFlow.h"
#include "order/FolderSwitch.h"
#include "order/OrderSession.h"
#include "order/OrderStore.h"
#include "order/PointsFlow.h"
#include "order/Questions.h"
#include "order/StaffDialogWait.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace order {

// What the desk needs of the screen that shows it: the staff dialog, 確定's
// busy notice, the print run and the sharing screen. A test gives its own.
class DeskScreen {
public:
    // 確定 asks for the staff member: the dialog opens (false when it cannot
    // open now; staff were told). The desk then names the ticket its answer
    // carries (staffDialogAwaits).
    virtual bool openStaffDialog() = 0;
    virtual void staffDialogAwaits(quint64 ticket) = 0;
    // 確定's busy notice while the order is stored; its text once the slip
    // number is known; closed whatever happened.
    virtual void showBusyNotice(const QString& text) = 0;
    virtual void setBusyNoticeText(const QString& text) = 0;
    virtual void closeBusyNotice() = 0;
    // What records the print run of the order being stored as due (when
    // the settings print on commit), as the store goes (CommitNote).
    virtual CommitNote printDue() = 0;
    // The order is stored: the screen shows it, prints it and lists it.
    virtual void orderStored(const StoredOrder& stored) = 0;
    // Staff chose to make the sharing of the points again.
    virtual void openSharing() = 0;

protected:
    ~DeskScreen() = default;
};

// A registration opened from the order screen: what for, the order-log
// row whose caller it registers, and whether it goes on to commit the order.
struct RegistrationRequest {
    enum class Purpose {
        NewCustomer,  // 新規顧客: the customer registered becomes the order's
        EditCustomer, // the order's customer edited
        CallerOfRow,  // the caller of an order-log row: the customer goes to that row
    };
    Purpose purpose = Purpose::NewCustomer;
    qint64 row = 0;
    QString phone; // the row's telephone, offered to the form
    // Staff began composing an order while it was open: its save commits
    // the order (after handing the customer over as the request allows),
    // its close commits it as it is.
    bool thenCommit = false;

    // The same request: what was typed for it stays when it is opened again.
    // A registration that went on to commit an order is still the one it was.
    bool sameAs(const RegistrationRequest& o) const { return purpose == o.purpose && row == o.row; }
};

class OrderDesk : public QObject {
    Q_OBJECT
public:
    OrderDesk(Questions& questions, DeskScreen& screen, QObject* parent = nullptr);

    // What the screens read: the order, the day history listed, the call
    // that came in last, the caller look-up and what a registration goes on
    // with. They change only through the operations below.
    const OrderSession& session() const { return m_session; }
    const DayHistoryFlow& history() const { return m_history; }
    const CallFlow& calls() const { return m_calls; }
    const customerpanel::CallerLookup& lookup() const { return m_lookup; }
    const CustomerFlow& customers() const { return m_customers; }

    // The shop's point rules as the settings hold them now: each new order
    // takes them.
    static PointRules RulesOfShop();

    // A new, empty order for the customer the order shows (a stored order
    // gives way to it): no lines, no staff, type 5, a new row.
    void startNewOrder();

    // ---- 確定
    // Whether 確定 takes a press, as the order itself says
    // (OrderSession::readyToCommit): composing with lines, not waiting for
    // the staff dialog, no line taken back for re-editing.
    bool commitAvailable() const { return m_session.readyToCommit(); }
    // ---- 全てクリア
    // The order's customer dropped and a new order begun for staff to
    // compose (a registration open now commits it). False, and nothing
    // changes, while 確定's staff dialog waits for the order (staff told).
    bool clearAll();

    // ---- the menu pad: the board and the pending line
    // The menu for the pad (its categories, item slots and modifiers) as
    // stored now in the shop's SYSTEM.dat, read only when the file changed
    // since the last read (menus::KeptMenu) and never waited for: while
    // another counter holds the file, the menu as read last. Throws
    // db::Error when it cannot be read and none was read before from this
    // folder's file (or when it cannot be read for another cause).
    menus::MenuSnapshot menuForPad();
    // The menu groups for the pad: the categories in button order as read
    // (the first `buttons` of them), none while read runs or when it throws
    // (the error goes on to the caller); gives the buttons' captions.
    QStringList loadCategories(const std::function<QVector<menus::Category>()>& read, int buttons);
    // The captions of the noodle-kind and modifier buttons (button m the m-th).
    void setModifiers(const QStringList& captions) { m_session.setModifiers(captions); }
    // The item buttons emptied (the pad reset); the category and kind stay.
    void emptyBoard() { m_session.emptyBoard(); }
    // Category button c pressed: a stored order gives way first to a new
    // one, as 全てクリア starts it; then the board shows the slots of c in
    // the menu for the pad (menuForPad: a press never waits for the other
    // counter; while it holds a file saved since the last read, the board
    // shows the menu as read last, and 決定 checks the choice on the menu
    // stored). False: c shows no board (nothing is read then). A choice the
    // press keeps that the menu read no longer offers as chosen is dropped,
    // staff told, as refreshMenu does. Throws what menuForPad throws;
    // nothing changes then.
    bool showCategory(int c);
    // The menu's items saved (here, or on another counter, read when the
    // screen is used again): the board follows them (OrderSession::
    // refreshMenu) and the screen shows it again (menuBoardRefreshed); a
    // choice not yet added that the menu no longer offers as chosen is
    // dropped, and staff are told which and why. The menu is read again only
    // when the file changed since the last read. A read that fails is
    // logged and leaves the board as it was. With db::Wait::No (the screen
    // used again) a file another counter holds is not waited for: the board
    // stays as it is, nothing is told, and 決定 checks the choice all the
    // same.
    void refreshMenu(db::Wait wait = db::Wait::Yes);
    // An item button pressed, or priced on the pad opened for it
    // (OrderSession::chooseItem). Throws when the slot's price is no number.
    OrderSession::ItemChoice chooseItem(int slot, std::optional<int> padPrice)
    {
        return m_session.chooseItem(slot, padPrice);
    }
    // The price pad opened for item answered price: the item takes it while
    // the pending line still holds it; otherwise nothing is priced and staff
    // are told why (OrderSession::priceItem).
    void priceItem(const ChosenItem& item, int price);
    // A noodle-kind (0 to 2) or modifier button pressed.
    void pressModifier(int index) { m_session.pressModifier(index); }
    // クリア: the names and prices of the pending line go, and a re-edit
    // ends (its line stays as it was).
    void clearPending() { m_session.clearPending(); }

    // ---- the order's lines
    // A touch on row of the lines: the row ＋１ and 消去 act on (true);
    // below the lines (or on the heading) no line is chosen and the pending
    // line is emptied (false).
    bool chooseLineRow(int row);
    // ＋１ on the line at row (never a stored order's, never the point
    // discount); the points follow the lines.
    bool incrementLine(int row) { return m_session.incrementLine(row); }
    // 消去 of the line chosen, or of line lineNo when another screen names
    // it; beforeRemoval(row) runs just before the line goes.
    OrderSession::Deletion deleteLine(std::optional<int> lineNo, const std::function<void(int row)>& beforeRemoval);
    // 決定: the pending line goes into the order (padOpen: the price pad is
    // open for it), or over the line taken back; once written, 確定 takes
    // presses as the order allows. Its items are checked on the menu stored
    // now (read again only when the file changed since the last read): a
    // choice the menu no longer offers as chosen is dropped and nothing is
    // added (MenuChanged), staff told as refreshMenu tells them. The menu
    // is read without waiting for a file another counter holds: a menu
    // saved since the last read that cannot be read now adds nothing and
    // keeps the choice for another 決定, staff told (NothingPending).
    OrderSession::AddResult addPendingLine(bool padOpen);
    // A double click on the lines: the line at row taken back into the
    // pending line; 確定 waits until 決定 writes it again or the re-edit
    // ends. A row with no menu line (the point discount) starts none.
    OrderSession::Reedit reeditLine(int row) { return m_session.reeditRow(row); }
    // 確定, and every commit another screen asks for (the registration's
    // save or close, the order-type dialog): the one gate of the commit.
    // The order is committed, asking what the commit asks (the customer,
    // the staff member), stored into the row it serves or a new row, and
    // printed. Nothing for an order 確定 has nothing to store for or that
    // already waits for its staff member; a line taken back for re-editing
    // holds it: staff are told the order was not stored and why.
    void commit();
    // The order-type dialog opened for the order of serial chose type: an
    // order that ended meanwhile drops it. True when it goes to the guests
    // edit of a history row (the screen stores it); else the order is
    // committed as 確定 commits it.
    bool orderTypeChosen(int type, quint64 serial);
    // Whether the order on screen may give way (the screen closing, a call
    // taken over, the program ending): not once 確定 was pressed (staff
    // told why); unstored lines only when staff give them up.
    bool mayReplaceOrder() { return m_calls.mayReplaceOrder(m_session); }
    // Whether the program may end over the order on screen: the gate of
    // every door that ends it (the main menu's 終了 and its close box, the
    // quit screen's exit), as mayReplaceOrder rules. Lines staff gave up
    // are given up at once (a new, empty order), so a later door of the
    // same ending asks no more. An item chosen but not yet entered counts
    // as a line (mayCloseScreen).
    bool mayEndProgram();
    // Whether the order screen may close over the order on screen, as
    // mayEndProgram rules; an item chosen but not yet entered with 決定
    // (an open price typed on its pad) is part of the order, given up only
    // when staff give it up.
    bool mayCloseScreen();
    // ---- ネットワーク設定's 参照: the counter switches to another data folder
    // The names a window open for a row of this folder goes by in a refusal
    // of the switch (the window's title).
    static constexpr const char* kRegistrationWindow = "顧客情報登録";
    static constexpr const char* kTenKeyWindow = "テンキー";
    // What the order screen holds that keeps its data folder: the order
    // (its lines, an item not yet entered, a customer, points used, the
    // call row it serves), 確定's staff dialog waiting, or the staff dialog
    // waiting for a row's delivery person, as the refusal words it; and the
    // registration or the guests pad open for a row.
    folderswitch::Counter whatKeepsTheFolder() const;
    // The switch to folder (folderswitch::Switch), with windowsOpen besides
    // what the order screen holds: refused, staff told why (false), unless
    // the counter is at rest and the new shop can be read; then the shop's
    // settings and staff are the new folder's, no row of the old folder is
    // listed, the order on screen starts again under the new rules, and the
    // caller look-up and the day history (today) are the new folder's
    // (dataFolderChanged, which may throw db::Error once the folder has
    // switched: the history then lists nothing until it is read).
    bool switchDataFolder(const QString& folder, const QStringList& windowsOpen);
    // The staff dialog tells what it waits to be answered for, as that
    // changes (None once it is answered or closed).
    void staffDialogWaits(StaffDialogWait wait) { m_staffDialogWait = wait; }
    // Whether the shop's tax and point settings may become proposed now
    // (管理者設定's 保存): the order on screen took its tax and point rules
    // when it began, so, as for the data folder, rules other than those it
    // runs on are refused while the order screen holds an order (staff
    // told why).
    bool mayChangeShopRules(const PointRules& proposed);
    // The shop's settings were saved: an order begun that holds nothing
    // starts again under the shop's rules now read.
    void shopRulesChanged();
    // The staff dialog chose staff for ticket, or closed without a choice.
    // A choice goes on through the gate of the commit; one whose order is
    // no longer on screen stores nothing, and staff are told so.
    void staffChosen(quint64 ticket, const QString& staff);
    void staffDialogClosed(quint64 ticket);

    // ---- the order's customer
    // Whether the order may change its customer now: not while 確定 waits
    // for the staff dialog (staff told).
    bool mayChangeCustomer();
    // The order is for customer (kind as given), chosen on a pad, a list or
    // another screen: false (nothing changes) while 確定 waits.
    bool chooseCustomer(const customerpanel::Customer& customer, qint64 kind);
    // Whether a history row's customer is the order's own: showing them
    // again keeps the order's points, shares and bonus.
    bool isOrderCustomer(qint64 customerNo) const { return m_customers.isOrderCustomer(customerNo); }

    // A customer of the search results, by number: the order is for them,
    // with their balance read; false while 確定 waits or when the number
    // names no stored customer (staff told).
    bool chooseListedCustomer(const QString& number);
    // Staff typed the details of the order's customer on the panel: names,
    // phones, address and memos change, never who the customer is.
    void editCustomerDetails(const customerpanel::Customer& typed);
    // The touch pad's birthday bonus: granted when the order's customer has
    // it due and the order is open for it (true).
    bool grantBirthdayBonus() { return m_session.grantBirthdayBonus(); }
    // ▼ (step -1) or ▲ (+1): one guest fewer or more, never below 1.
    void stepGuests(int step) { m_session.stepGuests(step); }
    // Whether the customer customerNo may be deleted on this counter: not
    // the order's own while 確定 waits for the staff dialog (staff told),
    // as the order's customer does not change then.
    bool mayDeleteCustomer(qint64 customerNo) { return !isOrderCustomer(customerNo) || mayChangeCustomer(); }
    // What deleting customer customerNo takes from the order on screen, as
    // a line of the deletion's question: the points used, the sharing and
    // the birthday bonus of an order that is theirs; empty when nothing.
    QString whatDeletingLoses(qint64 customerNo) const;
    // A customer was deleted: when the order is theirs, it is for no one.
    void customerDeleted(qint64 customerNo);
    // The order is for no customer: the customer, their caller, points,
    // shares and bonus go (the mail address too unless keepMail); the
    // guests are the shop's default.
    void dropCustomer(bool keepMail = false);
    // The stored customer customerNo is the order's (one that cannot be
    // read leaves the order as it is), with their balance read.
    void takeStoredCustomer(qint64 customerNo);

    // ---- the day history's double click on the row chosen
    // What the screen shows after it: the order panels (a logged call taken
    // over for a new order), and the registration to open for the row's
    // caller.
    struct HistoryOpening {
        bool orderPanels = false;
        std::optional<RegistrationRequest> registration;
    };
    // The row's customer shown (the order's own keeps its points), a logged
    // call taken over for a new order that fills its row, or its caller to
    // be registered. None when nothing is to follow (no row, or staff kept
    // the order on screen).
    std::optional<HistoryOpening> openHistoryRow();

    // ---- a call window's オーダー入力
    // The order on screen gives way to a new order for the call, when it
    // may (staff asked before unstored lines go); false: nothing changes.
    bool beginCallTakeOver();
    // The new order fills the logged row callRow and is for its caller; a
    // registered caller's balance is read. callRow 0: the call's row waits
    // to be written (CallFlow::LogWindowCall); the order fills it once it
    // is, and stored before, is the call's one row (callKey the call's
    // identity).
    void takeCallOver(qint64 callRow, const QString& callPhone, const customerpanel::Customer& caller,
                      customerpanel::CustomerKind kind, const QString& callKey = {});

    // ---- the registration opened from the order screen
    // Whether a registration open now answers request: then what was typed
    // for it stays; for another request staff are asked before it goes.
    bool registrationAnswers(const RegistrationRequest& request) const;
    // The registration form opened for request: its save and close answer it.
    void registrationOpened(const RegistrationRequest& request);
    const std::optional<RegistrationRequest>& registration() const { return m_registration; }
    // What the screen does after a registration's hand-over.
    struct Registered {
        std::optional<qint64> attachedRow; // the order-log row that took the customer
        bool taken = false;                // the order is now the customer's
    };
    // The registration stored a new customer c (of kind): the row of its
    // request takes them; then the order on screen, at once when it is
    // theirs, stored, serves the very row of the request without a customer,
    // or has no customer and no caller or a caller on one of c's phones,
    // else only when staff give it (asked, told whose order it is and what
    // it loses); then the commit its request asks for, only for an order
    // that took them. While 確定's staff dialog waits for another
    // customer's order, staff are told that c was saved and that the order
    // still waits for its staff member.
    Registered customerRegistered(const customerpanel::Customer& c, customerpanel::CustomerKind kind);
    // The registration stored edits of customer c: the order shows them
    // again while it is still theirs (true); else it is left alone. The
    // commit its request asks for follows its close.
    bool customerSaved(const customerpanel::Customer& c, customerpanel::CustomerKind kind);
    // Staff began composing an order on the order panel (注文入力, a new
    // order, a history row's call taken for an order): a registration open
    // now, whatever it was opened for, commits the order once its save has
    // handed the customer over (a caller's row still takes them first), and
    // its close commits the order as it is.
    void orderEntryStarted();
    // The registration closed: its request ends; the commit it asked for
    // runs through the gate of the commit when it was not run.
    void registrationClosed();
    // The registration form went away without closing (unloaded): its
    // request ends and nothing follows.
    void registrationGone();

    // ---- the day history: the day listed and the row staff chose
    // The day listed offset days before today (0 today), or moved by days
    // from the one listed; then read whole (readHistoryDay): no row stays
    // chosen. Throws db::Error.
    void listHistoryDaysBefore(int offset) { m_history.listDaysBefore(offset); }
    void stepHistoryDays(int by) { m_history.stepDays(by); }
    std::vector<customerpanel::HistoryLine> readHistoryDay() { return m_history.readDay(); }
    // After rows of the order log were added or changed: the steps that bring
    // the list up to date, read through the commits' connection; none when
    // the list is to be read whole.
    std::optional<std::vector<customerpanel::HistoryChange>> updateHistory(const QList<qint64>& changedKeys)
    {
        return m_history.update(m_writer, changedKeys);
    }
    // A click or a key on list row row: the row the history's buttons and
    // keys act on.
    void chooseHistoryRow(int row) { m_history.chooseRow(row); }
    // The chosen row's entry for the button named (確認, 配達); with no row
    // chosen staff are told to choose one first, and nullptr.
    const customerpanel::HistoryEntry* chosenHistoryEntryFor(const QString& button)
    {
        return m_history.chosenEntryFor(button);
    }
    // The guests edit (F8) of list row row, as DayHistoryFlow asks it.
    qint64 historyGuestEditFor(int row) { return m_history.guestEditFor(row); }
    void historyGuestEditOpened(qint64 key) { m_history.guestEditOpened(key); }
    bool historyGuestsGiven(qint64 key, std::optional<int> guests) { return m_history.guestsGiven(key, guests); }
    qint64 storeHistoryGuestEdit() { return m_history.storeGuestEdit(); }

    // ---- the day history's F1
    // The order of the history's row deleted, with its point shares; the
    // balance of the order's customer read again when the deletion changed
    // it.
    HistoryDeletion deleteHistoryOrder(int row);

    // ---- an incoming call
    // The caller look-up's file is opened ahead of the first call.
    void prepareCallerLookup();
    // A call came in: number as the line gave it, shown as the number box
    // shows it. Its caller is looked up and kept until the call is routed.
    const customerpanel::Caller& callCameIn(const QString& number, const QString& shown, const QDateTime& rang = {});
    // The caller of the call that came in last looked up again.
    const customerpanel::Caller& lookUpCaller();
    // The call got no window: it is logged at once (staff told of a failure).
    // (CallFlow::logCall: kept at once, written without waiting; false when
    // its row waits for the order log, staff told by a notice.)
    bool logCall() { return m_calls.logCall(); }
    // The call is routed: its caller is forgotten.
    void forgetCaller() { m_calls.forgetCaller(); }
    // A customer a search opened for the order of serial answers with
    // (kind as given): the order is theirs only while it is still that
    // order (else staff are told) and may change its customer.
    bool answerWithCustomer(quint64 serial, const customerpanel::Customer& customer, qint64 kind);
    // The customer the edit form opens with (CustomerFlow::customerToEdit).
    std::optional<customerpanel::Customer> customerToEdit();

    // ---- the served call's row
    // The order's customer goes to the call row the order serves, with
    // their balance read; false when the row was not written.
    bool attachCustomerToCall();
    // The last order stored from this desk.
    const StoredOrder& lastStored() const { return m_commits.lastStored(); }

    // ---- the order's points
    // The touch pad for the points the order uses: its limit and the answer
    // that uses them for this order; none when points cannot be used now.
    std::optional<PointsFlow::PointsPad> pointsPadToOpen();
    // Whether ポイント利用 opens: a customer with a point to spend.
    bool mayUsePoints() const { return m_points.mayUsePoints(); }
    // The order uses usedUnits points in all, and the discount line follows.
    void usePoints(qint64 usedUnits) { m_points.usePoints(usedUnits); }
    // The sharing screen's rows for the order's points; none when they
    // cannot be shared now. takeSharesLater answers the order and customer
    // that opened it; takeShares takes recipients split from sharedPoints.
    std::optional<QVector<PointsFlow::ShareRow>> sharing() { return m_points.sharing(); }
    std::function<void(const QVector<PointsFlow::ShareRow>&)> takeSharesLater() { return m_points.takeSharesLater(); }
    void takeShares(const QVector<PointRecipient>& recipients, qint64 sharedPoints)
    {
        m_points.takeShares(recipients, sharedPoints);
    }

    // ---- the balance
    // The balance and visits of the order's customer read again (visitsRead
    // tells the visits), without waiting for an order log another counter
    // holds: then the balance is not read (balanceUnread) and is read again
    // every kBalanceAgainMs until it is, or until the order has another
    // customer.
    void rereadBalance();
    static constexpr int kBalanceAgainMs = 3000;
    // The order has a customer whose balance could not be read.
    bool balanceUnread() const
    {
        return m_balanceUnread && m_session.customer().number != 0 && !m_session.customer().balance;
    }
    // The balance of the order's customer as another screen read it (the
    // touch pad's search).
    void takeBalance(qint64 balance) { m_session.setBalance(m_session.customer().number, balance); }

signals:
    // Whether 確定 takes a press changed.
    void commitAvailableChanged(bool available);
    // A new order started: the screen empties its pads.
    void orderStarted();
    // The order's customer was dropped: the screen empties what it showed
    // of them beside the session (the code typed, the visits).
    void customerDropped();
    // The visits of the order's customer as read with their balance.
    void visitsRead(const QString& visits);
    // balanceUnread changed.
    void balanceUnreadChanged();
    // A registration attached its customer to the order-log row.
    void rowChanged(qint64 row);
    // The board's items were read again (refreshMenu); choiceDropped: the
    // pending line's choice went with the menu it came from, and a price
    // pad open for it prices nothing now.
    void menuBoardRefreshed(bool choiceDropped);

private:
    // The counter switched its data folder (no order held), whose shop's
    // settings and staff the switch read: the day history forgets the old
    // folder's rows and lists today, the order on screen starts again under
    // the new shop's rules, and the caller look-up is prepared on the new
    // folder. The counter's caller-ID ports stay. Throws db::Error when the
    // look-up cannot be prepared; what went before is done by then.
    void dataFolderChanged();
    // Whether what the order on screen refers to may change (what: the
    // words for it in the refusal): not while an order is held.
    bool mayChangeWhatTheOrderRefersTo(const QString& what);
    // Tells staff that the order is on its way to the store (確定 pressed,
    // its staff member not chosen yet).
    void tellCommitting();
    // An item chosen (or an open price typed) but not yet entered with 決定:
    // part of the order on screen, as the doors that end the program ask.
    bool hasUnenteredItem() const;
    // Whether the order screen holds an order that refers to its folder and
    // rules: unstored lines, an item not yet entered, a customer, points
    // used, a call row it serves, or a registration opened for it. A stored
    // order holds nothing.
    bool holdsOrder() const;
    // The same without the registration: what the order itself holds.
    bool holdsOrderLines() const;
    // A choice not yet added went, as the menu no longer offers its items
    // as chosen: the screen shows the board again and staff are told which
    // and why.
    void choiceDropped(const QVector<MenuItemChange>& changes);
    void updateCommitAvailable();
    // The commit past its gate: the questions, the staff dialog, the store.
    void proceedWithCommit();
    // Stores the order through writer: what a refusal asks is asked; false
    // when nothing was stored.
    bool storeThrough(const CommitFlow::RowWriter& writer);
    // The item slots of the menu stored now in the shop's SYSTEM.dat, read
    // at the first category asked for (wait: whether that read waits for a
    // file another counter holds), every category from that one read.
    MenuReader storedMenu(db::Wait wait);

    Questions& m_questions;
    DeskScreen& m_screen;
    // The menu as this counter read it last, and the connection it reads it on.
    menus::KeptMenu m_menu;
    OrderSession m_session;
    customerpanel::CallerLookup m_lookup;
    DayHistoryFlow m_history;
    CallFlow m_calls;
    OrderWriter m_writer;
    CommitFlow m_commits;
    PointsFlow m_points;
    CustomerFlow m_customers;
    std::optional<RegistrationRequest> m_registration;
    bool m_commitAvailable = false;
    StaffDialogWait m_staffDialogWait = StaffDialogWait::None;
    bool m_balanceUnread = false;
    QTimer* m_balanceAgain = nullptr;
};

} // namespace order
