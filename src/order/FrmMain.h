// The order screen: takes calls, shows the customer, composes and commits
// the order and browses the day's history. One class; its member functions
// live in the folder of the part of the program they serve:
//   order/FrmMain.cpp            frame, load, panels, menu bar, clock
//   order/FrmMain_compose.cpp    menu buttons, pending line, order grid
//   order/FrmMain_call.cpp       incoming call, the call window's take-over
//   order/FrmMain_commit.cpp     commit, order log and the print run
//   order/FrmMain_customer.cpp   the order's customer and the panel
//   order/FrmMain_customer_history.cpp   day history
//   order/FrmMain_customer_points.cpp    points
//   order/FrmMain_search.cpp     customer search
//
// The screens of the main menu's own (settings, network, port, the manual)
// are asked for through signals that the main menu connects when it opens
// this screen.
#pragma once

#include "customer_panel/CallerLookup.h"
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/DayHistory.h"
#include "customer_panel/DayHistoryView.h"
#include "customer_panel/PointsBox.h"
#include "order/BoxQuestions.h"
#include "order/CommitFlow.h"
#include "order/CustomerFlow.h"
#include "order/CustomerResultsView.h"
#include "order/FrmCall.h"
#include "order/CallFlow.h"
#include "order/DayHistoryFlow.h"
#include "order/HomePad.h"
#include "order/MenuPad.h"
#include "order/OrderLines.h"
#include "order/OrderDesk.h"
#include "order/OrderMenuBar.h"
#include "order/OrderPad.h"
#include "order/PointsFlow.h"
#include "order/SearchPad.h"
#include "order/OrderSession.h"
#include "order/OrderStore.h"
#include "order/PrintRun.h"
#include "platform/controls.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

class FrmACCT;

class FrmMain : public QWidget, public DefaultInstance<FrmMain>, public CallTaker, private order::DeskScreen {
    Q_OBJECT
public:
    FrmMain();
    ~FrmMain() override;

    // ---- the pads, each a component with its own controls: the customer
    // panel (Frame6(2)), the points and guests row, the order pad, the menu
    // pad (the composition panel), the history pad and the history panel.
    CustomerPanelBox* customerPanel() const { return mCustomerPanelBox; }
    PointsBox* pointsBox() const { return mPointsBox; }
    OrderPad* orderPad() const { return mOrderPad; }
    MenuPad* menuPad() const { return mMenuPad; }
    DayHistoryPad* historyPad() const { return mHistoryPad; }
    DayHistoryView* historyView() const { return mHistoryView; }

    // The order being taken, as the desk holds it.
    const order::OrderSession& session() const { return mDesk.session(); }
    // What the desk holds, to read: the order, the day history, the calls.
    const order::OrderDesk& desk() const { return mDesk; }
    // The print run of the orders stored from this screen.
    order::PrintRun& printRun() { return mPrintRun; }

    // The line numbered lineNo is deleted, as 消去 deletes the chosen line
    // (the line-number form).
    void deleteLine(int lineNo);

private:
    // ---- frame (FrmMain.cpp)
    // The clock shows the time now.
    void showClock();

    // ---- order composition (FrmMain_compose.cpp)
    // A new order on the panel: StartNewOrder and the menu buttons reloaded.
    void ResetOrderPanel();
    // The categories and modifiers read again onto an empty board.
    void ReloadMenuPad();
    // Whether the last ReloadMenuPad read the menu: a pad that could not
    // (the data folder gone, the file held with no menu read before) shows
    // no category until it reads it again.
    bool mMenuRead = false;
    // A new, empty session for the customer the panel shows: no lines, no
    // staff, type 5, a new row; the order grid and totals emptied.
    void StartNewOrder();
    void RecomputeTotals();
    // MList1 from the session's lines: every line's cells and the row count.
    void ShowOrderLines();


    // The order is for no customer: the panel, the mail address, the code
    // box, the visits, the guests, the points and the caller emptied.
    void ClearCustomerPanel();
    // Every path that shows a customer ends here: the customer's balance and
    // visits, and the points the order's lines earn for them.
    void CustomerShown();
    // Opens customer registration for a new customer (mode 0) or the shown one
    // (mode 1), with what its save or close goes on with; callerRow is the
    // order-log row whose caller a new customer is (AttachCaller). False when
    // registration keeps what the operator typed for another request and
    // would not give up.
    bool OpenRegistration(int mode, order::CustomerFlow::FollowUp followUp, qint64 callerRow = 0);
    // The same for a request of the desk's.
    bool OpenRegistration(const order::RegistrationRequest& request);

    // ---- day history (order/FrmMain_customer_history.cpp)
    // What the list knows of a listed row: what the history's decisions read.
    using HistoryEntry = customerpanel::HistoryEntry;
    // The entry of list row r; nullptr for no listed row.
    const HistoryEntry* HistoryRow(int r) const { return mDesk.history().entry(r); }

private:
    // The whole list of the history's day read afresh, with its counts;
    // false when it could not be read (logged, the pad says so).
    bool ShowDayHistory();
    // After rows of the order log were added or changed (a commit, a logged
    // call, an edit of rows whose keys are given): the list of the day shown
    // takes the rows logged since it was read and the changed rows again, and
    // its counts follow. Read whole when the day to show is not the one listed.
    void UpdateDayHistory(const QList<qint64>& changedKeys = {});
    // The list and the pad answered by the slots below.
    void ConnectDayHistory();

private slots:
    // ---- frame (FrmMain.cpp): the home pad's buttons.
    void backFromOrderPad();
    void showHistory();
    void showOrderEntry();
    // 注文入力: the order panels, for an order staff now compose.
    void enterOrder();
    void backFromSearchPad();
    void openManual();
    void closeScreen();

    // A double click on the row chosen: its customer shown, a logged call
    // taken over, an unregistered caller registered.
    void openHistoryRow();
    void historyKeyPressed(int row, int key, Qt::KeyboardModifiers modifiers);
    void showDayBefore();
    void showToday();
    void showDayAfter();
    void confirmHistoryOrder();   // 確認 (F4 too)
    void chooseDeliveryPerson();  // 配達
    void leaveHistory();          // メニュー: back to the home pad

private:
    // The order's customer has balance points and visits.
    void ShowBalance(qint64 balance, const QString& visits);
    // Grants the birthday bonus when the session has it pending, with its
    // notice. True when granted.
    bool GrantBirthdayBonus(QWidget* noticeParent);

private:
    void Form_Load();
    void LayoutPanels();
    // The points row's requests go to the slots below.
    void ConnectPointsBox();

private slots:
    // 分配: the sharing form for the order's points.
    void sharePoints();
    // ポイント利用: the touch pad for the points the order uses.
    void choosePointsToUse();
    // ▼ (step -1) and ▲ (+1): the order's guests.
    void stepGuests(int step);
    // 両替: the cash drawer opens.
    void openCashDrawer();
    // 清算: the checkout.
    void openCheckout();

public:
    // ---- incoming call (order/FrmMain_call.cpp)
    // A call has come in: number is the number the line gave (or the
    // one-letter code of a withheld, refused or public-phone call), shown
    // what the number box shows of it. The caller is looked up and gets a
    // call window (at most three); with three open the notice shows once
    // and the call is logged at once.
    // rang: when the line gave it, for a call held while the start-up ran
    // (now when not given).
    void incomingCall(const QString& number, const QString& shown, const QDateTime& rang = {});
    // A call at the main menu, as incomingCall takes it. While the order
    // screen is not built and the call gets a window, the window shows
    // first: its caller is looked up on a look-up of the calls' own, and
    // the screen is built after, with the call's number in its box.
    static void callAtMenu(const QString& number, const QString& shown, const QDateTime& rang = {});

    // The call window's オーダー入力, in three steps around the window's
    // logging of its call and its going away. beginCallTakeOver: a new,
    // empty order taken from the call window, on the screen. takeCallOver:
    // the logged row (callRowId, 0 when none was stored; callPhone its
    // number) becomes the row the commit fills and the caller goes into the
    // customer panel (a registered customer when the caller has a customer
    // row). showTakenOverCall, once the window has gone: the
    // day list takes the row and the composition panel shows with an empty
    // pending line.
    // False (nothing changes, the call keeps its window) when the order on
    // screen may not be replaced.
    bool beginCallTakeOver() override;
    void takeCallOver(qint64 callRowId, const QString& callPhone, const customerpanel::Customer& caller,
                      customerpanel::CustomerKind kind, const QString& callKey) override;
    void showTakenOverCall(qint64 callRowId) override;
    // A call window logged its call: the day list takes the row, with any
    // rows other counters logged since it was read, and nothing else is read
    // again.
    void showLoggedCall(qint64 callRowId) override;
    // The order screen a call window's answer goes to (CallTakerFinder).
    static CallTaker* callTaker(bool open);
    // The number box's text of the last call taken while the screen was not
    // built; the screen shows it as it loads.
    static QString& shownBeforeLoad();

    // The order of the session as a plain record.
    order::OrderRecord OrderOnScreen() const;

    // Every order screen made from now on is handed to hook as it is made
    // (the main menu connects its requests); a later hook replaces it.
    static void setCreationHook(std::function<void(FrmMain*)> hook);

    // Whether the program may end over the order on screen: every door
    // that ends it asks here (OrderDesk::mayEndProgram decides; staff are
    // told or asked).
    bool mayEndProgram() { return mDesk.mayEndProgram(); }
    // What the order screen holds that keeps the data folder
    // (OrderDesk::whatKeepsTheFolder).
    order::folderswitch::Counter whatKeepsTheFolder() const { return mDesk.whatKeepsTheFolder(); }
    // ネットワーク設定's 参照 chose folder: the switch, refused unless the
    // counter is at rest (OrderDesk::switchDataFolder decides; staff are
    // told), windowsOpen being the other windows open; once switched, the
    // menu pad, the day history and the caller look-up show the new
    // folder's, and the list shows no row of the old folder even when the
    // new folder's day cannot be read. False when the counter did not switch.
    bool switchDataFolder(const QString& folder, const QStringList& windowsOpen);
    // The data folder, gone for a while, can be reached again: a menu pad
    // that could not read its menu reads it now; the order on the screen
    // stays as it is.
    void dataFolderBack();
    // Whether the shop's tax and point settings may become proposed under
    // the order on screen (OrderDesk::mayChangeShopRules decides; staff are
    // told), and the order screen's side of their change once saved.
    bool mayChangeShopRules(const order::PointRules& proposed) { return mDesk.mayChangeShopRules(proposed); }
    void shopRulesChanged() { mDesk.shopRulesChanged(); }

    // ---- for other screens (order/FrmMain_customer_history.cpp)
    // The day history listed again (the staff dialog, once it stored a
    // delivery person).
    void refreshHistory();
    // The day history lists today; gives the day's sales total as it shows
    // it (the hourly sales mail). Throws when today could not be read: no
    // total stands for it.
    QString todaysSalesTotal();

private:
    // The notice of the calls shown without a window wrote their kept rows
    // late: the day list takes them.
    void showHiddenCallsLogged();

    // ---- commit and order log (order/FrmMain_commit.cpp)
    // 確定: the commit of the order on the screen.
    void commit();
    // Opens the order-type dialog for the order on the screen. The type
    // chosen goes to that order, then its commit (or, while a history row is
    // being edited, storeGuestEdit); for an order that ended meanwhile
    // (another session serial) the choice is dropped.
    void askOrderType();

    // The staff dialog opened for the session ticket chose the staff member
    // of the commit: the commit goes on (a choice for another session is
    // dropped).
    void StaffChosen(quint64 ticket, const QString& staff);

    // Opens the address printing screen (order/FrmMain_labels.cpp); no control runs it.
    void ShowAddressPrinting();

    // The guests confirmed on the pad for the edited history row are stored
    // and the day history follows (the order-type dialog while a history row
    // is being edited).
    void storeGuestEdit();
private:
    // ---- what the screen does for itself
    // The categories (names and kinds) and the modifier captions of menu
    // (as the desk read it for the pad) taken into the session and shown on
    // the menu pad; none when it could not be read.
    void LoadMenuGroups(const std::optional<menus::MenuSnapshot>& menu);
    void LoadAddOnGroups(const std::optional<menus::MenuSnapshot>& menu);
    // The pads of a new order the desk started: empty totals and pending
    // line, no category pressed, the points of the new order.
    void ShowNewOrder();
    // Label3 and Label16 from the session's pending line (the price left
    // blank once a line was added).
    void ShowPending(bool blankPrice = false);
    // The board and the pending line as the desk read them again.
    void ShowRefreshedBoard(bool choiceDropped);
    // Each part of the program that adds to the order screen connects its
    // own controls here; called by the constructor before the load.
    void ConnectComposition();
    void ConnectCustomerPanel();
    void ConnectCommit();
    void ConnectIncomingCall();
    // ---- customer panel (order/FrmMain_customer.cpp); the panel shows the
    // session's customer.
    void ResetCustomerPanel();
    // ---- points (order/FrmMain_customer_points.cpp): the screen shows
    // what the session holds and forwards the presses; the rules are the
    // session's.
    void InitPointList();
    // Label2(1), Point_List and Label15 from the session's points.
    void ShowPoints();
    // The balance and visits of the order's customer read and shown.
    void ShowPointTotals();
    // Text26 := the session's balance, on light red with Command36 enabled
    // from 20 points, else on the scroll-bar colour with Command36 disabled.
    void ShowCustomerBalance();
    void orderTypeChosen(int type, quint64 orderSerial);
    // A customer was deleted: when the order screen shows them, the panel is
    // emptied and the order's points go to no one.
    void customerDeleted(qint64 customerNo);
    // The clock text for a moment.
    static QString ClockText(const QDateTime& t);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

signals:
    // The menu bar and the help button ask for the main menu's screens.
    void manualWanted();           // ヘルプ
    void adminSettingsWanted();    // 管理者設定
    void networkSettingsWanted();  // ネットワークの設定
    void portSettingsWanted();     // ポートの設定

private slots:
    // ---- order composition (FrmMain_compose.cpp): what staff press on the
    // menu pad and the order pad.
    // Category button c pressed: a pad that could not read its menu reads
    // it now, then chooseCategory.
    void pressCategory(int c);
    // A category chosen: its board from the menu, with the kind read for it;
    // a stored order gives way to a new one first.
    // Staff's choice sounds; the pad filled by itself when its menu comes
    // back does not.
    void chooseCategory(int c, bool sound = true);
    // An item button pressed.
    void chooseItem(int k);
    // A noodle-kind or modifier button pressed.
    void pressModifier(int m);
    // クリア: the pending line emptied.
    void clearPending();
    // 決定: the pending line added to the order (or the line under re-edit
    // rewritten).
    void addLine();
    // 全てクリア: the customer panel emptied and a new order on the first
    // category.
    void clearAll();
    // A click on the lines: row chosen for 消去 and ＋１; below the lines, the
    // pad starts afresh.
    void chooseLine(int row);
    // A double click: the line at row taken back into the pending line.
    void reeditLine(int row);
    // ＋１ on the chosen line (the last when none is chosen).
    void incrementLine();
    // 消去 of the chosen line.
    void deleteChosenLine();
    // ---- customer panel (order/FrmMain_customer.cpp)
    // The panel shows the order's customer.
    void showOrderCustomer();
    // Staff typed the customer's details on the panel.
    void customerDetailsEdited(const customerpanel::Customer& typed);
    // A click on a customer of the search results: the order is for them.
    void chooseListedCustomer(const QString& customerNo);
    // Registration opened for a new customer (新規顧客).
    void registerNewCustomer();
    // Registration opened for the order's customer (詳細, 顧客情報の編集).
    void editShownCustomer();
    // The order's customer's usage history (履歴, 利用履歴).
    void showUsageHistory();
    // ---- customer search (order/FrmMain_search.cpp)
    // The search pad's 検索 (or Enter in a key): the customers matching the
    // keys listed, the last of them shown.
    void searchByKeys(const customers::PanelSearchKeys& keys);
    // A touch on a search key's caption: the screen keyboard, owned by this
    // screen, for the key code names ("1" kana, "2" telephone, "3"
    // building), writing into the search pad.
    void openSearchKeyboard(int code);
    // The touch pad opened for a search by member number (0), name (1) or
    // telephone (2).
    void searchOnPad(int index);
    // ---- incoming call (order/FrmMain_call.cpp)
    // The customer search dialog (検索メニュー).
    void openSearchMenu();

private:
    // ---- order composition helpers (FrmMain_compose.cpp)
    // An item button pressed (padPrice empty) or priced by the ten-key pad
    // opened for it (padPrice the number confirmed there).
    void ChooseItem(int index, std::optional<int> padPrice);
    // The ten-key pad asks the price of the item pressed last.
    void OpenPricePad();
    // True while the ten-key pad is open for a number someone waits for.
    bool PadAwaited() const;
    // 消去 of the chosen line, or of line lineNo when given.
    void DeleteLine(std::optional<int> lineNo);

    // What the panel shows beside the session emptied once the desk dropped
    // the order's customer: the point list, the code typed, the visits.
    void ShowCustomerDropped();
    // The order's customer goes to the call row the order serves, and the
    // panel shows their balance.
    void attachShownCustomerToCall();
    // ---- controls
    // ---- menu bar: opens the statistics and registration screens itself
    OrderMenuBar* mMenuBar;

    // Everything below the menu bar sits on the client area.
    QWidget* Client;

    // ---- left column: search buttons, clock
    QGroupBox* Frame8;
    std::array<QPushButton*, 3> Command43{};
    QLabel* Label1;

    // ---- lower left: the four pads in one place
    std::array<QGroupBox*, 4> Frame4{};
    HomePad* mHomePad = nullptr;
    SearchPad* mSearchPad = nullptr;

    // ---- right side: three panels in one place
    std::array<QGroupBox*, 3> Frame3{};
    // the customers the search found
    CustomerResultsView* mSearchResults = nullptr;

    // ---- hidden controls
    QGroupBox* Frame2;
    std::array<QLineEdit*, 1> Text1{}; // incoming number
    QLabel* Image1; // receipt logo
    QTimer* Timer1;

    // ---- form-level state
    // The flows' questions and notices, in boxes owned by this screen.
    BoxQuestions mPrompt{this};
    // The order desk: the session, its flows, the row writer, the caller
    // look-up and the open requests. The screen reads the order through it
    // and changes it only through its operations.
    order::OrderDesk mDesk{mPrompt, *this};

    static std::function<void(FrmMain*)>& creationHook();

    // ---- commit (order/FrmMain_commit.cpp)
    // The history list after the row key was written.
    void ShowHistoryAfterStore(qint64 changedKey);
    QMetaObject::Connection mStaffDialogClosed;
    // The desk hears what the staff dialog opened from here waits for.
    void followStaffDialog(FrmACCT* dialog);
    // The registration form opened last from this screen, whose ends the
    // desk hears.
    QPointer<QWidget> mRegistration;
    quint64 mRegistrationOpenings = 0;

    // ---- what the desk asks of the screen (order::DeskScreen)
    bool openStaffDialog() override;
    void staffDialogAwaits(quint64 ticket) override;
    void showBusyNotice(const QString& text) override;
    void setBusyNoticeText(const QString& text) override;
    void closeBusyNotice() override;
    order::CommitNote printDue() override;
    void orderStored(const order::StoredOrder& stored) override;
    void openSharing() override;
    // The desk's signals shown.
    void ConnectDesk();

    // ---- printing: the print run of the orders stored here.
    order::PrintRun& mPrintRun = order::PrintRun::shared();

    CustomerPanelBox* mCustomerPanelBox = nullptr;
    PointsBox* mPointsBox = nullptr;
    OrderPad* mOrderPad = nullptr;
    MenuPad* mMenuPad = nullptr;
    DayHistoryPad* mHistoryPad = nullptr;
    DayHistoryView* mHistoryView = nullptr;

    void buildControls();
    void buildMenuBar();
    void buildLeftColumn();
    void buildPads();
    void buildRightPanels();
    void buildHidden();
    void ShowOrderPanels();
    void ShowHistoryPanels();
    void ShowHomePad();
    // The search pad and the customer list (検索メニュー, second edition).
    void ShowSearchPanels();
};
