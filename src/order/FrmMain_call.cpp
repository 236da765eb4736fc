// The order screen's side of an incoming call: the main menu calls
// incomingCall with the number; the screen looks the caller up, opens a call
// window (at most three), or with three open shows the notice and logs the
// call at once. The call window's オーダー入力 hands the call over here.
#include "customer_panel/CallerLookup.h"
#include "customer_panel/FrmCallBack.h"
#include "customers/FrmURec.h"
#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "order/CallsWaiting.h"
#include "order/FrmCall.h"
#include "order/FrmUp.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Module1;
using msgbox::Style;

namespace {

// A call the screen could not handle.
void TellCallNotShown(QWidget* parent)
{
    msgbox::show("システムエラーの為、電話番号表示を中止します。 T_Line", Style::Critical, msgbox::kSystemError, parent);
}

// The look-up of the calls that come before the order screen is built; its
// connection is let go once the screen has its own.
customerpanel::CallerLookup& LookupBeforeLoad()
{
    static customerpanel::CallerLookup lookup;
    return lookup;
}

} // namespace

void FrmMain::ConnectIncomingCall()
{
    for (int i = 0; i < int(Command43.size()); ++i)
        connect(Command43[size_t(i)], &QPushButton::clicked, this, [this, i] { searchOnPad(i); });
    // The calls' windows open from this screen: the first is ready once it
    // is loaded, whether or not the start-up has prepared it yet, and so is
    // the look-up's connection.
    FrmCall::PrepareNext();
    mDesk.prepareCallerLookup();
}

void FrmMain::incomingCall(const QString& number, const QString& shown, const QDateTime& rang)
{
    Text1[0]->setText(shown);
    try {
        const customerpanel::Caller caller = [&] {
            ui::BusyCursor busy;
            return mDesk.callCameIn(number, shown, rang);
        }();
        const QDateTime now = clock_::now();
        Label1->setText(now.date().toString("yyyy/MM/dd") + "   " + now.time().toString("H:mm:ss"));
        const order::CallFlow::Routing routing = order::CallFlow::RouteNext();
        if (routing.window)
            FrmCall::OpenCall(caller, mDesk.calls().rang(), &FrmMain::callTaker);
        if (routing.notice) {
            // The rows its 閉じる writes late show in the day's history.
            connect(FrmUp::instance(), &FrmUp::hiddenCallsLogged, this, &FrmMain::showHiddenCallsLogged,
                    Qt::UniqueConnection);
            forms::showOwned(FrmUp::instance(), this);
            order::CallFlow::NoticeUp(true);
            order::TellCallsWaiting();
        }
        if (routing.logged) {
            // Kept at once; a row another counter's hold keeps from the log
            // is written later, staff told by a notice that holds nothing up.
            if (mDesk.logCall())
                UpdateDayHistory();
            else
                FrmCall::KeepWritingUnloggedCalls(&FrmMain::callTaker);
        }
        mDesk.forgetCaller();
    } catch (const std::exception& e) {
        logging::failure(e);
        TellCallNotShown(this);
    }
}

QString& FrmMain::shownBeforeLoad()
{
    static QString shown;
    return shown;
}

void FrmMain::callAtMenu(const QString& number, const QString& shown, const QDateTime& rang)
{
    if (loaded() || !order::CallFlow::RouteNext().window)
        return instance()->incomingCall(number, shown, rang);
    try {
        const customerpanel::Caller caller = [&] {
            ui::BusyCursor busy;
            return customerpanel::LookUpCaller(LookupBeforeLoad(), DataFile("SYSTEM.dat"), shown, number);
        }();
        shownBeforeLoad() = shown;
        FrmCall::OpenCall(caller, rang.isValid() ? rang : clock_::now(), &FrmMain::callTaker);
    } catch (const std::exception& e) {
        logging::failure(e);
        TellCallNotShown(nullptr);
    }
    // Once the window is on the screen.
    QTimer::singleShot(FrmCall::kPrepareDelayMs, qApp, [] {
        if (!QCoreApplication::closingDown())
            (void)instance();
        LookupBeforeLoad().release();
    });
}

void FrmMain::openSearchMenu()
{
    ui::beep();
    // The second edition searches on the pad and lists in the customer list.
    if (kEditionMode == 1)
        return ShowSearchPanels();
    // The customer is for the order (and the call) the dialog was opened for.
    const quint64 serial = mDesk.session().serial();
    FrmCallBack::instance()->open(
        this,
        [this, serial] { return order::CallFlow::CallPhoneFor(mDesk.session(), serial); },
            [this, serial](const customerpanel::Customer& c, const FrmCallBack::HandOver& handOver) {
                if (!mDesk.answerWithCustomer(serial, c, 1))
                    return;
                customerPanel()->showVisits(QString()); // not known yet
                if (!handOver.attachToCall)
                    return;
                attachShownCustomerToCall();
                if (handOver.openRegistration) {
                    editShownCustomer();
                    if (!handOver.offeredNumber.isEmpty() && FrmURec::loaded())
                        FrmURec::instance()->offerSecondPhone(handOver.offeredNumber);
                }
            },
        [this] { CustomerShown(); });
}

// ---------------------------------------------------------------- call take-over

bool FrmMain::beginCallTakeOver()
{
    if (!mDesk.beginCallTakeOver())
        return false;
    // Guests confirmed on the pad are stored and their row shown; the day's
    // list is read again once the call is logged (showTakenOverCall), so
    // that a log waiting for a file another counter holds is the one wait.
    if (const qint64 edited = mDesk.storeHistoryGuestEdit())
        UpdateDayHistory({edited});
    chooseCategory(0);
    if (!isVisible())
        show();
    return true;
}

void FrmMain::takeCallOver(qint64 callRowId, const QString& callPhone, const customerpanel::Customer& caller,
                           customerpanel::CustomerKind kind, const QString& callKey)
{
    // The visits are not known until read.
    customerPanel()->showVisits(QString());
    mDesk.takeCallOver(callRowId, callPhone, caller, kind, callKey);
}

void FrmMain::showTakenOverCall(qint64 callRowId)
{
    // A row not written yet shows once the retry writes it.
    if (callRowId != 0)
        showLoggedCall(callRowId);
    showOrderEntry();
    clearPending();
    if (isVisible())
        showOrderEntry();
}

void FrmMain::showLoggedCall(qint64 callRowId)
{
    UpdateDayHistory(callRowId != 0 ? QList<qint64>{callRowId} : QList<qint64>{});
}

void FrmMain::showHiddenCallsLogged()
{
    UpdateDayHistory();
}

CallTaker* FrmMain::callTaker(bool open)
{
    if (!open && !loaded())
        return nullptr;
    return instance();
}
