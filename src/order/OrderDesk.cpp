#include "order/OrderDesk.h"

#include "menus/MenuBook.h"
#include "platform/log.h"
#include "platform/msgstyle.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"
#include "shared/Trim.h"

#include <memory>

using msgbox::Style;

namespace order {

namespace {

constexpr const char* kCommitting = "確定中の注文があります。担当者を選んで注文を保存してから、もう一度操作して下さい。";

// What staff are told when the order on screen keeps what (the words for
// it) from changing.
QString OrderHeldText(const QString& what)
{
    return "注文画面に注文（明細、顧客、ポイント、着信）がある為、" + what + "は変更出来ません。\r\n"
           "注文を確定するか、全てクリアしてから、もう一度操作して下さい。";
}

CustomerFlow::FollowUp FollowUpOf(RegistrationRequest::Purpose purpose)
{
    switch (purpose) {
    case RegistrationRequest::Purpose::CallerOfRow:
        return CustomerFlow::FollowUp::AttachCaller;
    case RegistrationRequest::Purpose::NewCustomer:
    case RegistrationRequest::Purpose::EditCustomer:
        break;
    }
    return CustomerFlow::FollowUp::None;
}

// A reader of the item slots that calls read at its first use and gives
// every category from that one menu.
MenuReader ReadOnce(std::function<menus::MenuSnapshot()> read)
{
    auto menu = std::make_shared<std::optional<menus::MenuSnapshot>>();
    return [menu, read = std::move(read)](int c) {
        if (!*menu)
            *menu = read();
        return (*menu)->slotsOf(c);
    };
}

// A customer number as a screen hands it over; 0 for none.
qint64 NumberOf(const QString& id)
{
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

OrderDesk::OrderDesk(Questions& questions, DeskScreen& screen, QObject* parent)
    : QObject(parent)
    , m_questions(questions)
    , m_screen(screen)
    , m_history(questions)
    , m_calls(questions)
    , m_commits(m_session, m_writer, questions, [this] { rereadBalance(); })
    , m_points(m_session, questions)
    , m_customers(m_session, questions, m_lookup, [this] { startNewOrder(); })
    , m_balanceAgain(new QTimer(this))
{
    // A commit waits for a file another counter holds no longer than that
    // counter's own write takes: the screens do not stop for a file held
    // longer, which is told, the order staying to be committed again.
    m_writer.setWait(db::Wait::Briefly);
    m_balanceAgain->setObjectName("BalanceAgain");
    m_balanceAgain->setSingleShot(true);
    m_balanceAgain->setInterval(kBalanceAgainMs);
    connect(m_balanceAgain, &QTimer::timeout, this, &OrderDesk::rereadBalance);
    // 確定 follows the order: its lines, its state, its staff dialog and
    // the line it takes back for re-editing.
    for (auto changed : {&OrderSession::linesChanged, &OrderSession::started, &OrderSession::pendingChanged})
        connect(&m_session, changed, this, &OrderDesk::updateCommitAvailable);
    connect(&m_session, &OrderSession::stateChanged, this, &OrderDesk::updateCommitAvailable);
    // Points the order's change took away or back are told.
    connect(&m_session, &OrderSession::pointsAdjusted, this,
            [this](const PointsAdjusted& adjusted) { m_points.tellAdjusted(adjusted); });
    // The menu registration's saves on this counter reach the board at once.
    connect(&menus::MenuChanges(), &menus::MenuNotice::slotsSaved, this, [this](const QString& systemFile) {
        if (systemFile == Module1::DataFile("SYSTEM.dat"))
            refreshMenu();
    });
}

PointRules OrderDesk::RulesOfShop()
{
    using Module1::gSettings;
    PointRules r;
    r.rate = gSettings.pointRate;
    r.taxRate = gSettings.taxRate;
    r.birthdayOn = gSettings.birthdayPointsOn == true;
    r.birthdayPoints = gSettings.birthdayPoints;
    return r;
}

void OrderDesk::startNewOrder()
{
    // A new order is a new session: no lines, no staff, type 5, a new row
    // until a call is taken over; it is for the customer the order shows,
    // with the balance read for them.
    m_session.startForCustomer(RulesOfShop(), Module1::gSettings.defaultGuests);
    emit orderStarted();
    updateCommitAvailable();
}

bool OrderDesk::clearAll()
{
    // An order 確定 sent to the staff dialog is on its way to the store: it
    // is not given up, as its customer is not changed.
    if (!mayChangeCustomer())
        return false;
    dropCustomer();
    startNewOrder();
    orderEntryStarted();
    return true;
}

// ---------------------------------------------------------------- the menu pad

QStringList OrderDesk::loadCategories(const std::function<QVector<menus::Category>()>& read, int buttons)
{
    // A read that fails leaves no categories of the menu read before.
    m_session.setCategories(QVector<MenuCategory>{});
    return m_session.setCategories(read(), buttons);
}

menus::MenuSnapshot OrderDesk::menuForPad()
{
    const QString path = Module1::DataFile("SYSTEM.dat");
    try {
        return m_menu.read(path, db::Wait::No);
    } catch (const db::Error& e) {
        // Another counter holds the file it saved to since the last read (a
        // long write): the pad does not wait for it, and shows the menu as
        // read last; 決定 checks a choice on the menu stored.
        const std::optional<menus::MenuSnapshot> last = m_menu.last(path);
        if (!db::isBusy(e) || !last)
            throw;
        logging::failure(QString::fromUtf8(e.what()) + " (the menu pad shows the menu as read last)");
        return *last;
    }
}

MenuReader OrderDesk::storedMenu(db::Wait wait)
{
    return ReadOnce([this, wait] { return m_menu.read(Module1::DataFile("SYSTEM.dat"), wait); });
}

bool OrderDesk::showCategory(int c)
{
    // A category pressed on a stored order starts the next one.
    if (m_session.isStored())
        clearAll();
    const OrderSession::CategoryShown shown = m_session.showCategory(c, ReadOnce([this] { return menuForPad(); }));
    if (!shown.choiceDropped.isEmpty())
        choiceDropped(shown.choiceDropped);
    return shown.shown;
}

void OrderDesk::refreshMenu(db::Wait wait)
{
    QVector<MenuItemChange> changes;
    try {
        changes = m_session.refreshMenu(storedMenu(wait));
    } catch (const db::Error& e) {
        // Another counter holds the file (a save, a long write): the screen
        // does not wait for it. The board stays until the screen is used
        // again; 決定 checks the choice on the menu as it is then.
        if (wait == db::Wait::No && db::isBusy(e))
            return;
        logging::failure(e);
        return;
    } catch (const std::exception& e) {
        // Nothing is lost: the board stays, and the next press of a
        // category reads it (and reports what keeps it from being read).
        // No note is left for a box: the screen that regains the keyboard
        // when a box closes would read again and fail again.
        logging::failure(QString::fromUtf8(e.what()));
        return;
    }
    if (changes.isEmpty())
        emit menuBoardRefreshed(false);
    else
        choiceDropped(changes);
}

void OrderDesk::choiceDropped(const QVector<MenuItemChange>& changes)
{
    emit menuBoardRefreshed(true);
    QString text = "メニュー登録でメニューが変更された為、選択中の明細（決定前）を取り消しました。\r\n";
    for (const MenuItemChange& c : changes) {
        if (c.moved)
            text += QString("・%1：メニューのボタンの位置が変わりました。\r\n").arg(c.name);
        else if (c.priceNow)
            text += QString("・%1：価格が%2円から%3円に変わりました。\r\n").arg(c.name).arg(c.priceChosen).arg(*c.priceNow);
        else
            text += QString("・%1：メニューから削除されました。\r\n").arg(c.name);
    }
    text += "メニューを選び直して下さい。";
    m_questions.tell(text, Style::Exclamation, msgbox::kOperationError);
}

void OrderDesk::priceItem(const ChosenItem& item, int price)
{
    if (m_session.priceItem(item, price))
        return;
    m_questions.tell(QString("%1の価格は、選択中の明細が変わった為、入力されませんでした。").arg(item.name),
                     Style::Exclamation, msgbox::kOperationError);
}

// ---------------------------------------------------------------- 確定

void OrderDesk::updateCommitAvailable()
{
    const bool available = commitAvailable();
    if (available == m_commitAvailable)
        return;
    m_commitAvailable = available;
    emit commitAvailableChanged(available);
}

void OrderDesk::commit()
{
    // A press while the staff dialog is open does nothing; a stored
    // session, or one without lines, has nothing to commit.
    if (m_session.isAwaitingStaff() || !m_session.canCommit())
        return;
    // A line taken back for re-editing is not in the order until 決定
    // writes it again: the order stays as staff are making it.
    if (m_session.isReediting()) {
        m_questions.tell("明細の修正中の為、注文は保存されていません。\r\n修正中の明細を決定してから、もう一度確定して下さい。",
                         Style::Exclamation, msgbox::kOperationError);
        updateCommitAvailable();
        return;
    }
    proceedWithCommit();
}

void OrderDesk::proceedWithCommit()
{
    bool noticeShown = false;
    try {
        switch (m_commits.next(Module1::gSettings.askCustomerOnCommit == true, Module1::kEditionMode == 0)) {
        case CommitFlow::Next::Refused:
        case CommitFlow::Next::SetCustomer:
            updateCommitAvailable();
            return;
        case CommitFlow::Next::AskStaff:
            // The dialog hands the staff member back and the commit goes
            // on; the choice belongs to this order.
            if (m_screen.openStaffDialog())
                m_screen.staffDialogAwaits(m_session.askStaff());
            updateCommitAvailable();
            return;
        case CommitFlow::Next::Store:
            break;
        }
        m_screen.showBusyNotice(CommitFlow::busyNotice());
        noticeShown = true;
        const auto noticeWaits = m_commits.noticeWaits();
        storeThrough(m_commits.rowToWrite());
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell("システムエラーの為清算作業を完了する事が出来ませんでした。", Style::Exclamation,
                         msgbox::kAppTitle);
    }
    // The notice closes whatever happened.
    if (noticeShown)
        m_screen.closeBusyNotice();
    updateCommitAvailable();
}

bool OrderDesk::storeThrough(const CommitFlow::RowWriter& writer)
{
    CommitFlow::Result result;
    try {
        const auto busy = m_questions.busy();
        // The run is recorded as due before the store's transaction commits.
        result = m_commits.store(writer.target, Module1::gSettings.printOnCommit ? m_screen.printDue() : CommitNote{});
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell(CommitFailureText(writer.failure, e), Style::OkOnly, msgbox::kSystemError);
        return false;
    }
    switch (result.outcome) {
    case CommitFlow::Outcome::Stored:
        // The order of a call whose row is not written yet is that call's row.
        if (writer.target.servesUnwrittenCall() && !m_commits.lastStored().filledCallRow)
            CallFlow::ServedWithoutItsRow(writer.target.callKey);
        if (result.notice)
            m_screen.setBusyNoticeText(*result.notice);
        updateCommitAvailable();
        // Printing and the lists report their own troubles and never undo it.
        m_screen.orderStored(m_commits.lastStored());
        return true;
    case CommitFlow::Outcome::ShareAgain:
        m_screen.openSharing();
        return false;
    case CommitFlow::Outcome::NotStored:
        return false;
    }
    return false;
}

bool OrderDesk::mayCloseScreen()
{
    if (!mayReplaceOrder())
        return false;
    // Asked once: unstored lines were asked about already.
    return m_session.hasUnstoredLines() || !hasUnenteredItem() || m_calls.confirmDiscardOrder();
}

bool OrderDesk::mayEndProgram()
{
    if (!mayCloseScreen())
        return false;
    if (m_session.hasUnstoredLines() || !m_session.pendingLine().name().isEmpty())
        startNewOrder();
    return true;
}

bool OrderDesk::hasUnenteredItem() const
{
    return m_session.isComposing() && !m_session.pendingLine().name().isEmpty();
}

bool OrderDesk::holdsOrder() const
{
    // A registration refers to a row of the folder it was opened in, even
    // for an order already stored.
    return m_registration || holdsOrderLines();
}

bool OrderDesk::holdsOrderLines() const
{
    // A stored order holds nothing: the customer it shows is only where the
    // next order begins.
    if (m_session.isStored())
        return false;
    return m_session.hasUnstoredLines() || hasUnenteredItem() || m_session.customer().number != 0
           || m_session.points().usedUnits.value_or(0) > 0 || m_session.target().servesCall()
           || m_session.target().servesUnwrittenCall();
}

folderswitch::Counter OrderDesk::whatKeepsTheFolder() const
{
    folderswitch::Counter counter;
    // The staff dialog's answer is written into this folder's rows (the
    // order's, or the delivery person of the row it was opened for).
    if (!m_session.isReplaceable())
        counter.orderHeld = kCommitting;
    else if (m_staffDialogWait == StaffDialogWait::Delivery)
        counter.orderHeld = "担当者の選択（配達）を待っている為、データフォルダは変更出来ません。\r\n"
                            "担当者を選んで配達者を保存するか、担当者の選択画面を閉じてから、もう一度操作して下さい。";
    else if (holdsOrderLines())
        counter.orderHeld = OrderHeldText("データフォルダ");
    // What the order screen has open for a row of this folder: named as
    // the windows that show them are.
    if (m_registration)
        counter.windows << kRegistrationWindow;
    if (m_history.guestEditOpen())
        counter.windows << kTenKeyWindow;
    return counter;
}

bool OrderDesk::switchDataFolder(const QString& folder, const QStringList& windowsOpen)
{
    folderswitch::Counter counter = whatKeepsTheFolder();
    counter.windows << windowsOpen;
    if (!folderswitch::Switch(folder, counter, m_questions))
        return false;
    dataFolderChanged();
    return true;
}

bool OrderDesk::mayChangeShopRules(const PointRules& proposed)
{
    // Rules the order on screen already runs on change nothing for it (the
    // bonus points count only while the bonus is on).
    const PointRules& running = m_session.rules();
    const bool same = proposed.rate == running.rate && proposed.taxRate == running.taxRate
                      && proposed.birthdayOn == running.birthdayOn
                      && (!running.birthdayOn || proposed.birthdayPoints == running.birthdayPoints);
    if (m_session.isComposing() && same)
        return true;
    return mayChangeWhatTheOrderRefersTo("消費税とポイントの設定");
}

void OrderDesk::shopRulesChanged()
{
    // An order begun but holding nothing starts again under the new rules;
    // a held one keeps its own (the change is refused unless they are the
    // same), and a stored one's successor starts under the shop's rules.
    if (m_session.isComposing() && !holdsOrder() && !(m_session.rules() == RulesOfShop()))
        startNewOrder();
}

bool OrderDesk::mayChangeWhatTheOrderRefersTo(const QString& what)
{
    // The order on its way to the store is refused as every door refuses it.
    if (!mayChangeCustomer())
        return false;
    if (holdsOrder()) {
        m_questions.tell(OrderHeldText(what), Style::Exclamation, msgbox::kOperationError);
        return false;
    }
    return true;
}

void OrderDesk::dataFolderChanged()
{
    // Nothing listed or chosen refers to the old folder's rows any more,
    // whether or not the new folder's day can be read now.
    m_history.folderChanged();
    // The order on screen holds nothing (the switch is refused otherwise);
    // a stored order's customer is this shop's, not the new one's: the
    // next order starts for no one, under the new shop's rules.
    if (m_session.customer().number != 0)
        dropCustomer();
    startNewOrder();
    prepareCallerLookup();
}

bool OrderDesk::orderTypeChosen(int type, quint64 serial)
{
    if (serial != m_session.serial())
        return false;
    m_session.chooseOrderType(serial, type);
    if (m_history.guestEditRow() != 0)
        return true;
    commit();
    return false;
}

void OrderDesk::staffChosen(quint64 ticket, const QString& staff)
{
    // The order may have been stored or replaced meanwhile: then the
    // choice stores nothing, and staff hear that nothing was stored, of an
    // order on screen now either.
    if (!m_session.chooseStaff(ticket, staff)) {
        updateCommitAvailable();
        m_questions.tell(QString("担当者を選んだ注文は既に画面に無い為、保存されていません。")
                             + (m_session.canCommit() ? "\r\n画面の注文もまだ保存されていません。保存するには確定を押して下さい。"
                                                      : ""),
                         Style::Exclamation, msgbox::kOperationError);
        return;
    }
    // Every line 消去'd while the dialog waited: nothing is left to store,
    // and staff hear so rather than nothing.
    if (!m_session.canCommit()) {
        updateCommitAvailable();
        m_questions.tell("明細が無い為、注文は保存されていません。", Style::Exclamation, msgbox::kOperationError);
        return;
    }
    commit();
}

void OrderDesk::staffDialogClosed(quint64 ticket)
{
    // Closed without a choice: the commit is abandoned and 確定 can be
    // pressed again (it then stores without staff).
    m_session.staffDialogClosed(ticket);
    updateCommitAvailable();
}

// ---------------------------------------------------------------- the order's customer

bool OrderDesk::mayChangeCustomer()
{
    // Once 確定 has been pressed the order is on its way to the store: its
    // customer, points and shares stay as they were committed.
    if (m_session.isReplaceable())
        return true;
    tellCommitting();
    return false;
}

void OrderDesk::tellCommitting()
{
    m_questions.tell(kCommitting, Style::Exclamation, msgbox::kOperationError);
}

bool OrderDesk::chooseCustomer(const customerpanel::Customer& customer, qint64 kind)
{
    if (!isOrderCustomer(NumberOf(customer.id)) && !mayChangeCustomer())
        return false;
    m_customers.take(customer, kind);
    return true;
}

bool OrderDesk::chooseListedCustomer(const QString& number)
{
    // The order's own customer chosen again keeps the order's points,
    // shares and bonus; another is taken on an emptied panel.
    const bool own = isOrderCustomer(NumberOf(number));
    if (!own && !mayChangeCustomer())
        return false;
    // Read first: a customer deleted on another counter meanwhile leaves
    // the order, its points and shares as they were.
    const std::optional<customerpanel::Customer> listed =
        m_customers.readListed(Module1::DataFile("SYSTEM.dat"), number);
    if (!listed)
        return false;
    if (!own)
        dropCustomer();
    m_customers.take(*listed, 0);
    rereadBalance();
    return true;
}

void OrderDesk::editCustomerDetails(const customerpanel::Customer& typed)
{
    // Typing changes the details of the order's customer, never who it is:
    // that changes only through the customer's operations.
    m_session.editCustomerDetails(OrderCustomer::fromCustomer(typed, m_session.customer().kind));
}

QString OrderDesk::whatDeletingLoses(qint64 customerNo) const
{
    if (!isOrderCustomer(customerNo))
        return {};
    const QStringList lost = m_customers.lostWithTheCustomer();
    return lost.isEmpty() ? QString() : "削除すると、表示中の注文の" + lost.join("、") + "は取り消されます。";
}

void OrderDesk::customerDeleted(qint64 customerNo)
{
    m_commits.customerDeletedHere(customerNo);
    // An order on its way to the store keeps its customer, as when another
    // counter deletes them: the store's check tells staff at the commit.
    if (isOrderCustomer(customerNo) && m_session.isReplaceable())
        dropCustomer();
}

void OrderDesk::dropCustomer(bool keepMail)
{
    m_customers.drop(Module1::gSettings.defaultGuests, keepMail);
    m_calls.dropCaller();
    emit customerDropped();
}

void OrderDesk::takeStoredCustomer(qint64 customerNo)
{
    m_customers.takeStored(Module1::DataFile("SYSTEM.dat"), customerNo);
    rereadBalance();
}

// ---------------------------------------------------------------- the day history

std::optional<OrderDesk::HistoryOpening> OrderDesk::openHistoryRow()
{
    const std::optional<RowOpening> row = m_history.openChosenRow();
    if (!row)
        return std::nullopt;
    if (row->takeOver && !mayReplaceOrder())
        return std::nullopt;
    HistoryOpening next;
    // The order's own customer shown again keeps the order's points,
    // shares and bonus, as choosing them on a pad does; another customer
    // waits until 確定's staff dialog has answered.
    if (!row->takeOver && row->customer != 0 && isOrderCustomer(row->customer)) {
        takeStoredCustomer(row->customer);
        return next;
    }
    if (row->clearCustomer && !row->takeOver && !mayChangeCustomer())
        return std::nullopt;
    if (row->clearCustomer) {
        const qint64 guests = m_session.guests();
        dropCustomer();
        if (row->keepGuests)
            m_session.setGuests(guests);
    }
    if (row->customer != 0)
        takeStoredCustomer(row->customer);
    switch (row->serve) {
    case RowOpening::Serve::None:
        break;
    case RowOpening::Serve::ForRegistration:
        startNewOrder();
        m_session.serveCall({row->key, row->phone});
        break;
    case RowOpening::Serve::OnOrderPanel:
        startNewOrder();
        m_session.serveCall({row->key, row->phone});
        rereadBalance();
        next.orderPanels = true;
        orderEntryStarted();
        break;
    }
    if (row->registerCaller) {
        RegistrationRequest request;
        request.purpose = RegistrationRequest::Purpose::CallerOfRow;
        request.row = row->key;
        request.phone = row->phone;
        next.registration = request;
    }
    return next;
}

// ---------------------------------------------------------------- call take-over

bool OrderDesk::beginCallTakeOver()
{
    if (!mayReplaceOrder())
        return false;
    // The taken-over call is a new order: nothing of the order shown
    // before goes with it.
    startNewOrder();
    m_session.setFromCallWindow();
    return true;
}

void OrderDesk::takeCallOver(qint64 callRow, const QString& callPhone, const customerpanel::Customer& caller,
                             customerpanel::CustomerKind kind, const QString& callKey)
{
    m_session.serveCall({callRow, callPhone, callRow == 0 ? callKey : QString()});
    // The whole customer is written, so nothing of the one shown before
    // stays behind.
    m_customers.take(caller, qint64(kind));
    if (kind == customerpanel::CustomerKind::Registered)
        rereadBalance();
}

// ---------------------------------------------------------------- registration

bool OrderDesk::registrationAnswers(const RegistrationRequest& request) const
{
    return m_registration && m_registration->sameAs(request);
}

void OrderDesk::registrationOpened(const RegistrationRequest& request)
{
    m_registration = request;
    m_customers.followRegistrationWith(FollowUpOf(request.purpose), request.row);
    if (request.thenCommit)
        m_customers.commitAfterRegistration();
}

OrderDesk::Registered OrderDesk::customerRegistered(const customerpanel::Customer& c,
                                                    customerpanel::CustomerKind kind)
{
    Registered done;
    // The follow-up is the request's, whatever panel staff showed since it
    // was opened; it runs once.
    const CustomerFlow::Registered next = m_customers.registered();
    if (next.attachToRow) {
        const auto busy = m_questions.busy();
        if (m_commits.attachRegisteredCaller(*next.attachToRow, c, qint64(kind), Module1::gSettings.pointRate)) {
            done.attachedRow = next.attachToRow;
            emit rowChanged(*next.attachToRow);
            // The row's points may be the order's own customer's.
            if (isOrderCustomer(NumberOf(c.id)))
                rereadBalance();
        }
    }
    // The order on screen takes the customer only as the rule for a save
    // allows: another customer's order, or another caller's, is staff's to
    // give; kept, it stays as it was and nothing is committed. The order
    // that serves the very row whose caller was registered is theirs.
    if (!isOrderCustomer(NumberOf(c.id)) && !m_session.isReplaceable()) {
        // The customer is stored whatever the order does: staff hear that
        // nothing is left to do again, and what the order waits for.
        const QString name = Module1::Trim(c.name);
        m_questions.tell("顧客（No." + c.id.trimmed() + (name.isEmpty() ? QString() : "　" + name)
                             + "）を登録しました。\r\n確定中の注文は担当者の選択を待っています。"
                               "担当者を選ぶと、注文は表示中の顧客の注文として保存されます。",
                         Style::Information, msgbox::kAppTitle);
        return done;
    }
    const bool servesTheRow = next.attachToRow && *next.attachToRow != 0
                              && m_session.target().callRowId == *next.attachToRow;
    if (!m_customers.mayGiveRegistered(c, servesTheRow))
        return done;
    m_customers.takeRegistered(c, qint64(kind));
    done.taken = true;
    rereadBalance();
    if (next.commit)
        commit();
    return done;
}

bool OrderDesk::customerSaved(const customerpanel::Customer& c, customerpanel::CustomerKind kind)
{
    // The edits refresh the order's customer only while the order is still
    // theirs; an order moved to someone else meanwhile stays as it is.
    if (!isOrderCustomer(NumberOf(c.id)))
        return false;
    m_customers.take(c, qint64(kind));
    // The balance shown is the handed-over customer's own.
    rereadBalance();
    return true;
}

void OrderDesk::orderEntryStarted()
{
    // A registration open now, whatever it was opened for, goes on with the
    // order staff compose: its save hands the customer to it as the request
    // allows and commits it, its close commits it as it is. A caller's
    // registration still gives its row the customer first.
    if (!m_registration)
        return;
    m_registration->thenCommit = true;
    m_customers.commitAfterRegistration();
}

void OrderDesk::registrationClosed()
{
    // The request ends with its form: nothing of it follows a later save.
    const bool commitNow = m_customers.registrationClosed();
    registrationGone();
    if (commitNow)
        commit();
}

void OrderDesk::registrationGone()
{
    m_registration.reset();
    m_customers.followRegistrationWith(CustomerFlow::FollowUp::None);
}

// ---------------------------------------------------------------- lines

OrderSession::AddResult OrderDesk::addPendingLine(bool padOpen)
{
    m_session.selectRow(0);
    OrderSession::AddResult added;
    try {
        // Not waited for: the screen never stops for a file another
        // counter holds.
        added = m_session.addPending(padOpen, storedMenu(db::Wait::No));
    } catch (const std::exception& e) {
        // The choice stays for another 決定: nothing is added unchecked.
        // The box tells what kept the file from being read (a file another
        // counter holds) from the failure logged.
        logging::failure(e);
        m_questions.tell("メニューを確認出来なかった為、明細を追加出来ませんでした。\r\n"
                         "選択中の明細はそのままです。もう一度決定を押して下さい。",
                         Style::Exclamation, msgbox::kOperationError);
        return {};
    }
    if (added.outcome == OrderSession::AddOutcome::MenuChanged)
        choiceDropped(added.changes);
    return added;
}

bool OrderDesk::chooseLineRow(int row)
{
    if (m_session.selectRow(row))
        return true;
    m_session.clearPending();
    return false;
}

OrderSession::Deletion OrderDesk::deleteLine(std::optional<int> lineNo,
                                             const std::function<void(int row)>& beforeRemoval)
{
    if (lineNo)
        m_session.chooseLineToDelete(*lineNo);
    return m_session.removeChosenLine(beforeRemoval);
}

// ---------------------------------------------------------------- F1

HistoryDeletion OrderDesk::deleteHistoryOrder(int row)
{
    const HistoryDeletion deleted = m_history.deleteOrder(row, m_session.customer().number);
    // A customer on screen whose points the order counted shows the
    // balance the deletion left, read afresh.
    if (deleted.customerBalanceChanged)
        rereadBalance();
    return deleted;
}

// ---------------------------------------------------------------- calls and searches

void OrderDesk::prepareCallerLookup()
{
    m_lookup.prepare(Module1::DataFile("SYSTEM.dat"));
}

const customerpanel::Caller& OrderDesk::callCameIn(const QString& number, const QString& shown,
                                                   const QDateTime& rang)
{
    m_calls.callCameIn(number, shown, rang);
    return lookUpCaller();
}

const customerpanel::Caller& OrderDesk::lookUpCaller()
{
    m_calls.callerFound(m_customers.lookUpCaller(Module1::DataFile("SYSTEM.dat"), m_calls.shownNumber(),
                                                 m_calls.callNumber()));
    return m_calls.caller();
}

bool OrderDesk::answerWithCustomer(quint64 serial, const customerpanel::Customer& customer, qint64 kind)
{
    return m_calls.answerIsFor(m_session, serial) && chooseCustomer(customer, kind);
}

std::optional<customerpanel::Customer> OrderDesk::customerToEdit()
{
    return m_customers.customerToEdit(Module1::DataFile("SYSTEM.dat"));
}

bool OrderDesk::attachCustomerToCall()
{
    bool attached = false;
    {
        const auto busy = m_questions.busy();
        attached = m_commits.attachCustomerToCall();
    }
    if (attached)
        emit rowChanged(m_session.target().callRowId);
    rereadBalance();
    return attached;
}

// ---------------------------------------------------------------- points

std::optional<PointsFlow::PointsPad> OrderDesk::pointsPadToOpen()
{
    // A balance not read yet is read now: only a balance read is spent.
    if (balanceUnread())
        rereadBalance();
    if (!m_points.mayUsePoints())
        return std::nullopt;
    return m_points.pointsPad();
}

// ---------------------------------------------------------------- balance

void OrderDesk::rereadBalance()
{
    // Without a customer, or without a balance read, none is offered to spend.
    const PointsFlow::StoredBalance stored = m_points.storedBalance();
    if (stored.balance) {
        m_session.setBalance(m_session.customer().number, stored.balance->points);
        emit visitsRead(stored.balance->visits);
    }
    const bool unread = m_session.customer().number != 0 && !m_session.customer().balance;
    // A log another counter holds is read again by itself once free; the
    // screen never waits for it.
    if (stored.held && m_session.customer().number != 0)
        m_balanceAgain->start();
    else
        m_balanceAgain->stop();
    if (unread != m_balanceUnread) {
        m_balanceUnread = unread;
        // Not the visits of a customer shown before.
        if (unread)
            emit visitsRead(QString());
        emit balanceUnreadChanged();
    }
}

} // namespace order
