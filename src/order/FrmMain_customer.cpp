// The order screen's side of the customer panel: the order's customer
// chosen (a customer row, a hand-over, the caller of an incoming number) or
// cleared in the session, which the panel shows; what staff type there
// reaching the session; the attach of the customer to a served call, the
// openers of the customer forms, and the connections of the panel.
#include "order/FrmMain.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/PointsBox.h"
#include "customers/FrmRH.h"
#include "customers/FrmURec.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <optional>

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- showing a customer

void FrmMain::showOrderCustomer()
{
    customerPanel()->showCustomer(mDesk.session().customer().toCustomer());
}

void FrmMain::customerDetailsEdited(const customerpanel::Customer& typed)
{
    mDesk.editCustomerDetails(typed);
}

void FrmMain::chooseListedCustomer(const QString& customerNo)
{
    mDesk.chooseListedCustomer(customerNo);
}

// ---------------------------------------------------------------- clear and reset

void FrmMain::ClearCustomerPanel()
{
    mDesk.dropCustomer();
}

void FrmMain::ShowCustomerDropped()
{
    InitPointList();
    ShowPoints();
    customerPanel()->clearCode();
    customerPanel()->showVisits(QString());
}

void FrmMain::ResetCustomerPanel()
{
    try {
        Text1[0]->clear();
        ClearCustomerPanel();
        mSearchPad->clearKeys();
        mSearchResults->showNoResults();

        // Only the program writes the incoming number (the panel keeps its
        // customer number to itself).
        Text1[0]->setReadOnly(true);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為　データをクリア出来ませんでした。（CL)", Style::Critical, msgbox::kSystemError,
                     this);
    }
}

// ---------------------------------------------------------------- the served call

void FrmMain::attachShownCustomerToCall()
{
    ui::BusyCursor busy;
    mDesk.attachCustomerToCall();
}

// ---------------------------------------------------------------- customer forms

bool FrmMain::OpenRegistration(int mode, order::CustomerFlow::FollowUp followUp, qint64 callerRow)
{
    using Purpose = order::RegistrationRequest::Purpose;
    using FollowUp = order::CustomerFlow::FollowUp;
    order::RegistrationRequest request;
    request.purpose = mode == 1                           ? Purpose::EditCustomer
                      : followUp == FollowUp::AttachCaller ? Purpose::CallerOfRow
                                                           : Purpose::NewCustomer;
    request.row = request.purpose == Purpose::CallerOfRow ? callerRow : 0;
    request.thenCommit = followUp == FollowUp::Commit;
    return OpenRegistration(request);
}

bool FrmMain::OpenRegistration(const order::RegistrationRequest& request)
{
    // What was typed for this request stays; typed for another, it goes
    // only when the operator gives it up.
    const bool edit = request.purpose == order::RegistrationRequest::Purpose::EditCustomer;
    FrmURec* reg = FrmURec::openFor(this, edit ? FrmURec::Mode::Edit : FrmURec::Mode::New,
                                    mDesk.registrationAnswers(request));
    if (!reg)
        return false; // registration keeps what the operator would not give up
    mDesk.registrationOpened(request);
    // This opening's hand-overs replace those of an earlier opening.
    QObject::disconnect(reg, nullptr, this, nullptr);
    connect(reg, &FrmURec::customerSaved, this, [this, reg](const customerpanel::Customer& c,
                                                           customerpanel::CustomerKind kind) {
        if (isVisible())
            customerPanel()->focusBox(CustomerPanelBox::Box::Name);
        if (!mDesk.customerSaved(c, kind))
            return;
        customerPanel()->clearCode();
        GrantBirthdayBonus(reg);
    });
    connect(reg, &FrmURec::customerRegistered, this, [this](const customerpanel::Customer& c,
                                                           customerpanel::CustomerKind kind) {
        if (mDesk.customerRegistered(c, kind).taken)
            customerPanel()->clearCode();
    });
    connect(reg, &FrmURec::closed, this, [this] { mDesk.registrationClosed(); });
    connect(reg, &FrmURec::customerDeleted, this, &FrmMain::customerDeleted);
    reg->guardDeletion([this](qint64 customerNo) -> std::optional<QString> {
        if (!mDesk.mayDeleteCustomer(customerNo))
            return std::nullopt;
        return mDesk.whatDeletingLoses(customerNo);
    });
    // A form that went away unclosed ends its request, unless a later
    // opening answers another one meanwhile.
    const quint64 opening = ++mRegistrationOpenings;
    connect(reg, &QObject::destroyed, this, [this, opening] {
        if (opening == mRegistrationOpenings)
            mDesk.registrationGone();
    });
    mRegistration = reg;
    return true;
}

void FrmMain::registerNewCustomer()
{
    ui::beep();
    OpenRegistration(0, order::CustomerFlow::FollowUp::None);
}

// The whole opener is the error trap: what was written before a failure
// stays written.
void FrmMain::editShownCustomer()
try {
    ui::beep();
    const std::optional<customerpanel::Customer> edited = mDesk.customerToEdit();
    if (!edited)
        return;
    if (!OpenRegistration(1, order::CustomerFlow::FollowUp::None))
        return; // registration keeps what the operator typed
    FrmURec::instance()->ShowStoredCustomer(*edited);
} catch (const std::exception& e) {
    logging::failure(e);
    msgbox::show("システムエラーの為編集作業を開始出来ません。", Style::Critical, msgbox::kSystemError, this);
}

// The usage history button does not beep.
void FrmMain::showUsageHistory()
{
    // An open history only comes to the front; it keeps the rows it loaded.
    const bool open = FrmRH::loaded();
    FrmRH* history = FrmRH::instance();
    if (!open)
        history->ShowCustomerHistory(int(mDesk.session().customer().number));
    forms::showOwned(history, this);
}

// ---------------------------------------------------------------- connections

void FrmMain::ConnectCustomerPanel()
{
    connect(mSearchResults, &CustomerResultsView::customerChosen, this, &FrmMain::chooseListedCustomer);
    connect(&mDesk, &order::OrderDesk::customerDropped, this, &FrmMain::ShowCustomerDropped);
    connect(mHomePad, &HomePad::newCustomerWanted, this, &FrmMain::registerNewCustomer);
    connect(customerPanel(), &CustomerPanelBox::detailsWanted, this, &FrmMain::editShownCustomer);
    connect(customerPanel(), &CustomerPanelBox::historyWanted, this, &FrmMain::showUsageHistory);
    connect(mMenuBar, &OrderMenuBar::newCustomerWanted, this, &FrmMain::registerNewCustomer);
    connect(mMenuBar, &OrderMenuBar::customerEditWanted, this, &FrmMain::editShownCustomer);
    connect(mMenuBar, &OrderMenuBar::usageHistoryWanted, this, &FrmMain::showUsageHistory);
    // The panel shows the order's customer; what staff type there is the
    // customer's details.
    connect(&mDesk.session(), &order::OrderSession::customerChanged, this, &FrmMain::showOrderCustomer);
    connect(customerPanel(), &CustomerPanelBox::detailsEdited, this, &FrmMain::customerDetailsEdited);

    ConnectDayHistory();

}
