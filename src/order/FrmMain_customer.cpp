// The order screen's customer panel: showing a customer row, clearing and
// resetting the panel, the caller look-up of an incoming number, the
// panel's doors, the openers of the customer forms, and the connections of
// the panel, history and point controls.
#include "order/FrmMain.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/PointsBox.h"
#include "customers/CustomerStore.h"
#include "customers/FrmRH.h"
#include "customers/FrmURec.h"
#include "order/OrderGrids.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/CustomerCodes.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <optional>
#include <stdexcept>

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- showing a row

void FrmMain::FillCustomerPanel(const customerpanel::Customer& customer, const QString& kind)
{
    customerPanel()->Text24->setText(customer.id);
    customerPanel()->Text17->setText(customer.name);
    customerPanel()->Text16->setText(customer.kana);
    customerPanel()->Text15->setText(customer.tel1);
    customerPanel()->Text34->setText(customer.tel2);
    customerPanel()->Text11->setText(customer.mail);
    customerPanel()->Text18->setText(customer.building);
    customerPanel()->Text21->setText(customer.room);
    customerPanel()->Text12->setText(customer.memo);
    customerPanel()->Text33->setText(customer.address);
    customerPanel()->Text10->setText(customer.area);
    customerPanel()->Text27->setText(customer.deliveryMemo);
    customerPanel()->Text29->setText(customer.referrer);
    customerPanel()->Text30->setText(customer.postalCode);

    const QStringList birthday = customerpanel::BirthdayParts(customer.birthday);
    for (int i = 0; i < 3; ++i)
        customerPanel()->Text28[i]->setText(birthday[i]);

    const int sex = numbers::ValInt(customer.sex);
    customerPanel()->Label11[0]->setText(customercodes::sexCaption(sex));
    ui::setBackColor(customerPanel()->Label11[0], customercodes::sexColour(sex));
    customerPanel()->Label11[1]->setText(customercodes::ageBandCaption(numbers::ValInt(customer.ageBand)));

    customerPanel()->Text14->setText(kind);
    // The order is for this customer now: the session drops what belonged
    // to the one shown before.
    mSession.changeCustomer(CustomerOnPanel(), numbers::ValInt(customer.birthdayFlag.value_or(QString())) == 1);
}

void FrmMain::ShowHandedOverCustomer(const customerpanel::Customer& customer, const QString& kind)
{
    FillCustomerPanel(customer, kind);
    // Nothing of the customer shown before stays: the birthday flag is this
    // customer's, the balance and visits are not known yet.
    customerPanel()->Text32->setText(customer.birthdayFlag ? numbers::NumberText(numbers::Val(*customer.birthdayFlag)) : QString());
    customerPanel()->Label11[2]->clear();
}

void FrmMain::ShowCustomerById(int customerNo)
{
    try {
        if (const std::optional<customerpanel::Customer> c = customers::ReadCustomer(DataFile("SYSTEM.dat"), customerNo))
            FillCustomerPanel(*c, "1");
    } catch (const std::exception& e) {
        logging::failure(e);
        // A customer that cannot be read leaves the panel as the clear left it.
    }
}

void FrmMain::List1_Click()
{
    // A click on the heading row, or on a list without results, names no
    // customer.
    const int r = List1->Row();
    if (r < 1 || r >= List1->Rows())
        return;
    ClearCustomerPanel();
    try {
        const QString number = List1->TextMatrix(r, ordergrid::rCustomer).trimmed();
        bool ok = false;
        const qint64 id = number.toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("no customer number in the result row");
        const std::optional<customerpanel::Customer> c = customers::ReadCustomer(DataFile("SYSTEM.dat"), id);
        if (!c)
            throw std::runtime_error("no such customer");
        FillCustomerPanel(*c, "0");
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラー（M-06)", Style::Critical, msgbox::kSystemError, this);
        return;
    }
    CustomerShown();
}

void FrmMain::ShowCustomerByPhone()
{
    // The panel is emptied as the clear does, but the mail address, the
    // balance, the order row, the discount-line mark and the caller fields
    // stay.
    EmptyCustomerBoxes();

    ui::BusyCursor busy;
    try {
        const QString number = Text1[0]->text().trimmed();
        if (const std::optional<customerpanel::Customer> c = customers::FirstCustomerWithPhone(DataFile("SYSTEM.dat"), number))
            FillCustomerPanel(*c, "0");
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- caller look-up

void FrmMain::LookupCallerByPhone()
{
    mCaller = {};
    mCaller.number = Text1[0]->text();
    mCaller.kind = customerpanel::CallerKind(gCall.callerNumber);
    gCall.callerArea.clear();
    gCall.callerRegistered = 0;
    // A withheld, refused or public-telephone call, or no number at all,
    // names no customer.
    if (mCaller.kind != customerpanel::Caller::Kind::Number)
        return;
    ui::BusyCursor busy;
    try {
        mCaller.customer = mCallerLookup.find(DataFile("SYSTEM.dat"), gCall.callerNumber.trimmed());
    } catch (const std::exception& e) {
        logging::failure(e);
        mCaller.customer.reset();
    }
    if (mCaller.customer) {
        gCall.callerArea = mCaller.customer->area;
        gCall.callerRegistered = 1;
    }
}

// ---------------------------------------------------------------- clear and reset

void FrmMain::EmptyCustomerBoxes()
{
    InitPointList();
    for (QLineEdit* t : {customerPanel()->Text24, customerPanel()->Text17, customerPanel()->Text16, customerPanel()->Text15, customerPanel()->Text13, customerPanel()->Text10, customerPanel()->Text18, customerPanel()->Text21, customerPanel()->Text33, customerPanel()->Text34,
                         customerPanel()->Text14, customerPanel()->Text32, customerPanel()->Text30, customerPanel()->Text29, customerPanel()->Text28[0], customerPanel()->Text28[1], customerPanel()->Text28[2]})
        t->clear();
    customerPanel()->Text12->clear();
    customerPanel()->Text27->clear();
    mSession.setGuests(gSettings.defaultGuests);
    for (QLabel* l : customerPanel()->Label11)
        l->clear();
    ui::setBackColor(customerPanel()->Label11[0], customercodes::sexColour(0));
    // The order is for no customer: no points used, no shares, no bonus.
    mSession.changeCustomer(CustomerOnPanel(), false);
}

void FrmMain::ClearCustomerPanel()
{
    EmptyCustomerBoxes();
    customerPanel()->Text11->clear();
    mCaller = {};
}

void FrmMain::ResetCustomerPanel()
{
    try {
        Text1[0]->clear();
        EmptyCustomerBoxes();
        for (QLineEdit* t : {customerPanel()->Text11, Text20, Text22, Text23})
            t->clear();
        mFocusMarker1 = mFocusMarker2 = mFocusMarker3 = "0";

        // The search results: the customer number in a column of its own
        // that does not show.
        List1->Clear();
        List1->setCols(5);
        List1->setRows(1);
        ApplyResultListLayout();

        // Only the program writes the incoming number and the customer number.
        Text1[0]->setReadOnly(true);
        customerPanel()->Text24->setReadOnly(true);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為　データをクリア出来ませんでした。（CL)", Style::Critical, msgbox::kSystemError,
                     this);
    }
}

void FrmMain::ReturnFocusToPanel()
{
    if (mFocusMarker2 == "1")
        customerPanel()->Text33->setFocus();
    if (mFocusMarker3 == "1")
        customerPanel()->Text13->setFocus();
    mFocusMarker1 = mFocusMarker2 = mFocusMarker3 = "0";
}

// ---------------------------------------------------------------- doors

void FrmMain::Command25_Click()
{
    AttachCustomerToRow();
    ShowPointTotals();
}

bool FrmMain::ConfirmDiscardOrder()
{
    return msgbox::show("入力中の注文を破棄しますか？", Style::YesNoQuestion, msgbox::kAppTitle, this) == msgbox::Yes;
}

void FrmMain::AttachRegisteredCaller(qint64 row, const customerpanel::Customer& c, const QString& kind)
{
    {
        ui::BusyCursor busy;
        try {
            if (!customers::AttachToOrderLogRow(DataFile("USE.dat"), row, c, kind, gSettings.pointRate)) {
                // Another counter gave the row its customer meanwhile: the
                // customer registered here stays registered, on no order.
                logging::failure(QString("order-log row %1 takes no customer").arg(row));
                msgbox::show("この注文には他の端末で既に顧客が登録されていた為、登録した顧客（No." + c.id + "　" + c.name
                                 + "）を注文に付ける事が出来ませんでした。\r\n同じ方が二重に登録されていないか確かめて下さい。",
                             Style::Exclamation, msgbox::kOperationError, this);
            }
        } catch (const std::exception& e) {
            logging::failure(e);
            msgbox::show("データベースにエラーが発生しました。 His_reg1", Style::OkOnly, msgbox::kSystemError, this);
            return;
        }
        try {
            UpdateDayHistory({row});
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    ShowPointTotals();
}

void FrmMain::Command30_Click()
{
    ClearCustomerPanel();
}

// ---------------------------------------------------------------- customer forms

bool FrmMain::OpenRegistration(int mode, int followUp, qint64 callerRow)
{
    FrmURec* reg = FrmURec::openFor(this, mode == 1 ? FrmURec::Mode::Edit : FrmURec::Mode::New);
    if (!reg)
        return false; // registration keeps the edit the operator would not give up
    mCustomerFormFollowUp = followUp;
    // This opening's hand-overs replace those of an earlier opening.
    QObject::disconnect(reg, nullptr, this, nullptr);
    connect(reg, &FrmURec::customerSaved, this, [this, reg](const customerpanel::Customer& c, const QString& kind) {
        if (isVisible())
            customerPanel()->Text17->setFocus();
        FillCustomerPanel(c, kind);
        customerPanel()->Text13->clear();
        const bool birthday = numbers::ValInt(c.birthdayFlag.value_or(QString())) == 1;
        customerPanel()->Text32->setText(birthday ? "1" : "0");
        // The balance shown is the handed-over customer's own.
        ShowPointTotals();
        GrantBirthdayBonus(reg);
    });
    connect(reg, &FrmURec::customerRegistered, this,
            [this, callerRow](const customerpanel::Customer& c, const QString& kind) {
                if (mCustomerFormFollowUp == 2) {
                    // The caller of a logged row: the row takes the customer.
                    // The order on screen is another one; it goes to the new
                    // customer only when the operator gives it up.
                    mCustomerFormFollowUp = 0;
                    AttachRegisteredCaller(callerRow, c, kind);
                    if (!mSession.hasUnstoredLines() || ConfirmDiscardOrder()) {
                        if (mSession.hasUnstoredLines())
                            StartNewOrder();
                        FillCustomerPanel(c, kind);
                        customerPanel()->Text13->clear();
                        ShowPointTotals();
                    }
                    return;
                }
                FillCustomerPanel(c, kind);
                customerPanel()->Text13->clear();
                ShowPointTotals();
                if (mCustomerFormFollowUp == 1) {
                    commitRequested();
                    mCustomerFormFollowUp = 0;
                }
            });
    connect(reg, &FrmURec::closed, this, [this] {
        if (mCustomerFormFollowUp == 1) {
            // Closed without the hand-over: the order is committed as 確定
            // commits it (into the call row it serves, with the staff
            // asked); 確定 refuses an order already stored or empty.
            mCustomerFormFollowUp = 0;
            if (mSession.canCommit() && !mSession.isAwaitingStaff()) {
                orderPad()->showCommitEnabled(true);
                Command7_Click();
            }
        }
    });
    connect(reg, &FrmURec::customerDeleted, this, &FrmMain::customerDeleted);
    return true;
}

void FrmMain::Command12_Click()
{
    ui::beep();
    OpenRegistration(0, 0);
}

// The whole opener is the error trap: what was written before a failure
// stays written.
void FrmMain::Command23_Click()
try {
    ui::beep();
    if (customerPanel()->Text24->text().isEmpty()) {
        msgbox::show("顧客情報を表示した上で、編集ボタンをクリックして下さい。", Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // The form shows the customer as stored, so a save without edits leaves
    // the row as it is; a customer no longer stored is shown as the panel
    // has it (its save then says it is gone).
    std::optional<customerpanel::Customer> stored =
        customers::ReadCustomer(DataFile("SYSTEM.dat"), numbers::ValWhole(customerPanel()->Text24->text()));
    if (!OpenRegistration(1, 0))
        return; // registration keeps what the operator typed
    FrmURec::instance()->ShowStoredCustomer(stored ? *stored : ShownCustomer());
} catch (const std::exception& e) {
    logging::failure(e);
    msgbox::show("システムエラーの為編集作業を開始出来ません。", Style::Critical, msgbox::kSystemError, this);
}

customerpanel::Customer FrmMain::ShownCustomer() const
{
    customerpanel::Customer c;
    c.id = customerPanel()->Text24->text();
    c.name = customerPanel()->Text17->text();
    c.kana = customerPanel()->Text16->text();
    c.tel1 = customerPanel()->Text15->text();
    c.tel2 = customerPanel()->Text34->text();
    c.address = customerPanel()->Text33->text();
    c.building = customerPanel()->Text18->text();
    c.room = customerPanel()->Text21->text();
    c.mail = customerPanel()->Text11->text();
    c.memo = customerPanel()->Text12->text();
    c.area = customerPanel()->Text10->text();
    c.deliveryMemo = customerPanel()->Text27->text();
    c.referrer = customerPanel()->Text29->text();
    c.postalCode = customerPanel()->Text30->text();
    c.birthday = customers::BirthdayText(customerPanel()->Text28[0]->text(), customerPanel()->Text28[1]->text(), customerPanel()->Text28[2]->text());
    const QString sex = customerPanel()->Label11[0]->text();
    c.sex = sex == customercodes::sexCaption(1) ? "1" : sex == customercodes::sexCaption(2) ? "2" : "0";
    c.ageBand = QString::number(customers::AgeBandCode(customerPanel()->Label11[1]->text()));
    c.birthdayFlag = customerPanel()->Text32->text().trimmed();
    return c;
}

void FrmMain::K1_Click()
{
    Command23_Click();
}

// The usage history button does not beep.
void FrmMain::Command37_Click()
{
    // An open history only comes to the front; it keeps the rows it loaded.
    const bool open = FrmRH::loaded();
    FrmRH* history = FrmRH::instance();
    if (!open)
        history->ShowCustomerHistory(numbers::ValInt(customerPanel()->Text24->text()));
    forms::showOwned(history, this);
}

void FrmMain::k2_Click()
{
    Command37_Click();
}

// ---------------------------------------------------------------- connections

void FrmMain::ConnectCustomerPanel()
{
    connect(Command25, &QPushButton::clicked, this, &FrmMain::Command25_Click);
    connect(Command30, &QPushButton::clicked, this, &FrmMain::Command30_Click);
    connect(List1, &FlexGrid::Click, this, &FrmMain::List1_Click);
    connect(Command12, &QPushButton::clicked, this, &FrmMain::Command12_Click);
    connect(customerPanel()->Command23, &QPushButton::clicked, this, &FrmMain::Command23_Click);
    connect(customerPanel()->Command37, &QPushButton::clicked, this, &FrmMain::Command37_Click);
    connect(K1, &QAction::triggered, this, &FrmMain::K1_Click);
    connect(k2, &QAction::triggered, this, &FrmMain::k2_Click);

    connect(Command6, &QPushButton::clicked, this, &FrmMain::Command6_Click);
    connect(Command32, &QPushButton::clicked, this, &FrmMain::Command32_Click);
    ConnectDayHistory();

    connect(Command38, &QPushButton::clicked, this, &FrmMain::Command38_Click);
    connect(Command40, &QPushButton::clicked, this, &FrmMain::Command40_Click);
}
