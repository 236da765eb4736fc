// The order screen's day history: every call and order of one day, newest
// first, with the day's counts and sales total; stepping from day to day;
// deleting an order (F1), the order confirmation (F4, 確認), the guests of
// a row (F8 on the ten-key pad), the delivery person (配達), and the double
// click that shows a row's customer, registers a caller or takes a logged
// call over for a new order.
#include "order/FrmMain.h"
#include "platform/log.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/DayHistory.h"
#include "customer_panel/FrmCheck.h"
#include "customers/FrmURec.h"
#include "order/FrmACCT.h"
#include "order/FrmTen.h"
#include "order/OrderGrids.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

using namespace Module1;
using msgbox::Style;
using namespace customerpanel;

// ---------------------------------------------------------------- listing

bool FrmMain::ShowDayHistory()
{
    ui::BusyCursor busy;
    try {
        historyView()->showRows(mDesk.readHistoryDay());
        historyPad()->showDay(mDesk.history().day());
        historyPad()->showCounts(mDesk.history().counts());
        return true;
    } catch (const std::exception& e) {
        // The failure's note names the file; the list keeps what was read
        // before, and the pad says the day was not read, never a day of
        // no rows.
        logging::failure(e);
        historyPad()->showUnreadDay(mDesk.history().day());
        return false;
    }
}

void FrmMain::UpdateDayHistory(const QList<qint64>& changedKeys)
{
    ui::BusyCursor busy;
    std::optional<std::vector<customerpanel::HistoryChange>> changes = mDesk.updateHistory(changedKeys);
    if (!changes) {
        ShowDayHistory();
        return;
    }
    for (customerpanel::HistoryChange& change : *changes)
        historyView()->showChange(std::move(change));
    historyPad()->showCounts(mDesk.history().counts());
}

// ---------------------------------------------------------------- day buttons, refresh and guests


void FrmMain::ConnectDayHistory()
{
    connect(historyPad(), &DayHistoryPad::dayBeforeWanted, this, &FrmMain::showDayBefore);
    connect(historyPad(), &DayHistoryPad::todayWanted, this, &FrmMain::showToday);
    connect(historyPad(), &DayHistoryPad::dayAfterWanted, this, &FrmMain::showDayAfter);
    connect(historyPad(), &DayHistoryPad::menuWanted, this, &FrmMain::leaveHistory);
    // A click only chooses the row the history buttons and keys act on; it
    // never changes which row the next commit or hand-over writes.
    connect(historyView(), &DayHistoryView::rowClicked, this, [this](int row) { mDesk.chooseHistoryRow(row); });
    connect(historyView(), &DayHistoryView::rowDoubleClicked, this, &FrmMain::openHistoryRow);
    connect(historyView(), &DayHistoryView::keyPressed, this, &FrmMain::historyKeyPressed);
    connect(historyView(), &DayHistoryView::confirmationWanted, this, &FrmMain::confirmHistoryOrder);
    connect(historyView(), &DayHistoryView::deliveryPersonWanted, this, &FrmMain::chooseDeliveryPerson);
}

void FrmMain::showDayBefore()
{
    ui::beep();
    mDesk.stepHistoryDays(1);
    ShowDayHistory();
}

void FrmMain::showToday()
{
    ui::beep();
    mDesk.listHistoryDaysBefore(0);
    ShowDayHistory();
}

bool FrmMain::switchDataFolder(const QString& folder, const QStringList& windowsOpen)
{
    const QString before = gDataFolder;
    try {
        if (!mDesk.switchDataFolder(folder, windowsOpen))
            return false;
    } catch (const std::exception& e) {
        // Thrown once the folder switched (the new folder's look-up): the
        // rest follows the new folder all the same.
        logging::failure(e);
        if (gDataFolder == before)
            return false;
        msgbox::show("システム稼動の為の情報を収集出来ませんでした。管理者までお問い合わせ下さい。", Style::Critical,
                     msgbox::kSystemError, this);
    }
    // The old folder's rows go from the list before the new folder's day is
    // read: a reading that fails leaves no row of another shop to act on.
    historyView()->showEmptyList(ordergrid::kHistoryColumns);
    ReloadMenuPad();
    ShowDayHistory();
    return true;
}

void FrmMain::showDayAfter()
{
    ui::beep();
    mDesk.stepHistoryDays(-1);
    ShowDayHistory();
}

void FrmMain::leaveHistory()
{
    ui::beep();
    ShowHomePad();
}

void FrmMain::refreshHistory()
{
    // The day shown stays (it follows the clock).
    mDesk.stepHistoryDays(0);
    ShowDayHistory();
}

QString FrmMain::todaysSalesTotal()
{
    mDesk.listHistoryDaysBefore(0);
    if (!ShowDayHistory())
        throw std::runtime_error("today's order log could not be read: no sales total");
    return customerpanel::SalesTotalText(mDesk.history().counts());
}

void FrmMain::storeGuestEdit()
{
    const qint64 edited = mDesk.storeHistoryGuestEdit();
    UpdateDayHistory(edited != 0 ? QList<qint64>{edited} : QList<qint64>{});
}

// ---------------------------------------------------------------- list events

void FrmMain::historyKeyPressed(int row, int key, Qt::KeyboardModifiers)
{
    mDesk.chooseHistoryRow(row);
    const HistoryEntry* entry = mDesk.history().chosenEntry();
    try {
        switch (key) {
        case Qt::Key_F1:
            if (entry) {
                UpdateDayHistory(mDesk.deleteHistoryOrder(row).changedKeys);
            }
            break;
        case Qt::Key_F4:
            ShowOrderCheck(entry ? QString::number(entry->key) : QString(), CheckOpener::Key, this);
            break;
        case Qt::Key_F8:
            // The pad hands back the guests it was given, for the row it was
            // opened for; any request open before ends first.
            if (const qint64 edited = mDesk.historyGuestEditFor(row)) {
                FrmTen::instance()->open(this, FrmTen::Purpose::HistoryGuests, [this, edited](std::optional<int> guests) {
                    if (mDesk.historyGuestsGiven(edited, guests))
                        storeGuestEdit();
                });
                mDesk.historyGuestEditOpened(edited);
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("履歴表示エラ－", Style::Critical, "表示エラー", this);
    }
}

void FrmMain::confirmHistoryOrder()
{
    if (const HistoryEntry* entry = mDesk.chosenHistoryEntryFor("確認"))
        ShowOrderCheck(QString::number(entry->key), CheckOpener::Button, this);
}

void FrmMain::chooseDeliveryPerson()
{
    const HistoryEntry* entry = mDesk.chosenHistoryEntryFor("配達");
    if (!entry || entry->key == 0)
        return;
    // Refused while the dialog waits for the staff member of a commit.
    FrmACCT* dialog = FrmACCT::openForDelivery(this, int(entry->key));
    if (!dialog)
        return;
    followStaffDialog(dialog);
    QObject::disconnect(dialog, &FrmACCT::deliveryStored, this, nullptr);
    connect(dialog, &FrmACCT::deliveryStored, this, &FrmMain::refreshHistory);
}

void FrmMain::openHistoryRow()
{
    try {
        const std::optional<order::OrderDesk::HistoryOpening> next = mDesk.openHistoryRow();
        if (!next)
            return;
        if (next->orderPanels) {
            ReloadMenuPad();
            ShowOrderPanels();
            chooseCategory(0);
        }
        if (const std::optional<order::RegistrationRequest>& request = next->registration) {
            // The row's telephone is offered to a registration opened for
            // it now; one open for the row already keeps what was typed.
            const bool reopened = mDesk.registrationAnswers(*request);
            if (OpenRegistration(*request) && !reopened && !request->phone.isEmpty())
                FrmURec::instance()->offerPhone(request->phone);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}
