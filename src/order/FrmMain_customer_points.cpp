// The order screen's points row and points: the shown customer's balance
// and visits, the points the order earns (with the birthday bonus), the
// point list of the order's recipients and its sharing, points spent as a
// discount line, the birthday flag put down once the bonus has been given,
// the order's guests and the two cash buttons. The share rows are stored
// with the order (order/OrderStore). The row (PointsBox) shows what the
// session holds and asks through its signals; nothing here touches its
// controls. What staff are told and asked about points is the points
// flow's (order/PointsFlow).
#include "order/FrmMain.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/PointsBox.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customer_panel/Points.h"
#include "order/FrmCash.h"
#include "order/OrderGrids.h"
#include "platform/cashdrawer.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"


using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- the row

void FrmMain::ConnectPointsBox()
{
    connect(mPointsBox, &PointsBox::shareWanted, this, &FrmMain::sharePoints);
    connect(mPointsBox, &PointsBox::pointUseWanted, this, &FrmMain::choosePointsToUse);
    connect(mPointsBox, &PointsBox::guestsStepped, this, &FrmMain::stepGuests);
    connect(mPointsBox, &PointsBox::cashDrawerWanted, this, &FrmMain::openCashDrawer);
    connect(mPointsBox, &PointsBox::checkoutWanted, this, &FrmMain::openCheckout);
    // The guests are the order's: the box shows what the session holds.
    connect(&mDesk.session(), &order::OrderSession::guestsChanged, this,
            [this] { mPointsBox->showGuests(mDesk.session().guests()); });
}

void FrmMain::stepGuests(int step)
{
    mDesk.stepGuests(step);
}

void FrmMain::openCashDrawer()
{
    // The drawer answers later; the screen goes on meanwhile.
    cashdrawer::open([](const QString& told) { msgbox::post(told, Style::Exclamation, "Tarvoni!"); });
}

void FrmMain::openCheckout()
{
    try {
        FrmCash::openCheckout(this);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- point list

void FrmMain::InitPointList()
{
    mPointsBox->clearPointList(ordergrid::kPointColumns);
}

void FrmMain::ShowPoints()
{
    const order::OrderPoints& p = mDesk.session().points();
    QVector<PointsBox::Recipient> rows;
    for (const order::PointRecipient& who : p.recipients)
        rows.append({who.customerNo, who.name, numbers::DecimalText(who.units)});
    mPointsBox->showPoints(p.earned, rows,
                           p.usedUnits ? std::optional<QString>(numbers::DecimalText(*p.usedUnits)) : std::nullopt);
}

// ---------------------------------------------------------------- balance

void FrmMain::ShowPointTotals()
{
    // The balance box follows the session (customerChanged); the visits
    // come with the desk's reading (visitsRead).
    mDesk.rereadBalance();
}

void FrmMain::ShowBalance(qint64 balance, const QString& visits)
{
    mDesk.takeBalance(balance);
    customerPanel()->showVisits(visits);
}

void FrmMain::ShowCustomerBalance()
{
    const bool usable = mDesk.session().pointsOffered();
    mCustomerPanelBox->showBalance(mDesk.session().customer().balance, usable, mDesk.balanceUnread());
    mPointsBox->allowPointUse(usable);
}

void FrmMain::CustomerShown()
{
    // The order's points follow the customer on their own; the balance and
    // visits are read for them.
    ShowPointTotals();
}

// ---------------------------------------------------------------- using points

void FrmMain::choosePointsToUse()
{
    // The points are for the order and the customer they were asked for.
    const std::optional<order::PointsFlow::PointsPad> pad = mDesk.pointsPadToOpen();
    if (pad)
        FrmKK::instance()->openPointsToUse(this, pad->limit, pad->answer);
}

// ---------------------------------------------------------------- birthday

bool FrmMain::GrantBirthdayBonus(QWidget* noticeParent)
{
    if (!mDesk.grantBirthdayBonus())
        return false;
    msgbox::show(order::PointsFlow::BirthdayNotice(mDesk.session().customer().name, gSettings.birthdayPoints),
                 Style::Information, msgbox::kAppTitle, noticeParent);
    return true;
}

// ---------------------------------------------------------------- sharing

void FrmMain::sharePoints()
{
    try {
        const std::optional<QVector<order::PointsFlow::ShareRow>> sharing = mDesk.sharing();
        if (!sharing)
            return;
        QVector<FrmPointAD::Share> rows;
        for (const order::PointsFlow::ShareRow& r : *sharing)
            rows.append({r.customerNo, r.name, r.points});
        FrmPointAD* share = FrmPointAD::instance();
        forms::showOwned(share, this);
        share->Open(QString::number(mDesk.session().points().earned), rows);
        // The sharing answers the order and the customer that opened it.
        connect(share, &FrmPointAD::sharesDecided, this,
                [take = mDesk.takeSharesLater()](const QVector<FrmPointAD::Share>& decided) {
            QVector<order::PointsFlow::ShareRow> rows;
            for (const FrmPointAD::Share& s : decided)
                rows.append({s.customerNo, s.name, s.points});
            take(rows);
        });
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("ポイント分配エラー", Style::OkOnly, QString(), this);
    }
}
