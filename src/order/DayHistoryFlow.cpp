#include "order/DayHistoryFlow.h"

#include "order/OrderStore.h"
#include "order/Questions.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "shared/DataFiles.h"
#include "shared/Numbers.h"

#include <algorithm>
#include <stdexcept>

using namespace customerpanel;
using Module1::DataFile;
using msgbox::Style;

namespace order {

void DayHistoryFlow::listDaysBefore(int offset)
{
    m_dayOffset = offset;
    m_day = clock_::today().addDays(-offset).toString("yyyy/MM/dd");
}

void DayHistoryFlow::folderChanged()
{
    m_history.clear();
    m_chosenRow = 0;
    m_editRow = 0;
    m_editOpen = false;
    m_editConfirmed = false;
    listDaysBefore(0);
}

std::vector<HistoryLine> DayHistoryFlow::readDay()
{
    m_chosenRow = 0;
    return m_history.readDay(DataFile("USE.dat"), m_day);
}

std::optional<std::vector<HistoryChange>> DayHistoryFlow::update(OrderWriter& writer,
                                                                 const QList<qint64>& changedKeys)
{
    listDaysBefore(m_dayOffset);
    if (!m_history.lists(m_day))
        return std::nullopt;
    try {
        writer.setFiles(DataFile("SYSTEM.dat"), DataFile("USE.dat"));
        std::vector<HistoryChange> changes = m_history.update(writer.connection(), changedKeys);
        // The row chosen before stays chosen.
        for (const HistoryChange& change : changes) {
            if (change.kind == HistoryChange::Insert && m_chosenRow >= change.row)
                ++m_chosenRow;
            else if (change.kind == HistoryChange::Remove && m_chosenRow > change.row)
                --m_chosenRow;
        }
        return changes;
    } catch (const std::exception& e) {
        logging::failure(e);
        // The day is read whole now, the next commit on a fresh connection.
        writer.close();
        return std::nullopt;
    }
}

const HistoryEntry* DayHistoryFlow::chosenEntryFor(const QString& button)
{
    if (const HistoryEntry* entry = chosenEntry())
        return entry;
    m_staff.tell(button + "する内容を選択してから、" + button + "ボタンをクリックしてください。", Style::Exclamation,
                 QString());
    return nullptr;
}

std::optional<RowOpening> DayHistoryFlow::openChosenRow()
{
    const HistoryEntry* entry = chosenEntry();
    if (!entry)
        return std::nullopt;
    // A deleted (or returned) order is no call to take over, and its caller
    // or customer is no one's to open: staff are told what the row is.
    if (entry->deleted) {
        m_staff.tell(entry->amount < 0 ? "返品処理されたデータになります。" : "このデータは削除されています。",
                     Style::Exclamation, msgbox::kAppTitle);
        return std::nullopt;
    }
    RowOpening o;
    o.key = entry->key;
    o.phone = entry->phone;
    const bool callRow =
        (entry->status.isEmpty() || numbers::Val(entry->status) == 3) && numbers::Val(entry->kind) != 2;
    o.takeOver = entry->amount == 0 && callRow;
    o.registerCaller = entry->customer == 0 || (entry->amount == 0 && entry->type.trimmed() == "出前");
    // A registered customer's row shows them; a call taken over starts from
    // its own customer too. An unregistered caller's order leaves the order
    // on screen as it is.
    o.clearCustomer = o.takeOver || !o.registerCaller;
    o.keepGuests = !o.takeOver;
    if (o.clearCustomer && entry->customer >= 1)
        o.customer = int(numbers::RoundHalfEven(entry->customer));
    if (o.takeOver)
        o.serve = o.registerCaller ? RowOpening::Serve::ForRegistration : RowOpening::Serve::OnOrderPanel;
    return o;
}

qint64 DayHistoryFlow::guestEditFor(int row)
{
    const HistoryEntry* entry = this->entry(row);
    if (!entry || !entry->amountStored)
        throw std::runtime_error("no amount");
    // A stored order has guests, one paid wholly with points (0 yen) too;
    // a call, a point share or a deleted order has none.
    if (entry->amount == 0 && !(entry->order && numbers::Val(entry->kind) != 2)) {
        m_staff.tell("このデータは編集出来ません。", Style::Exclamation, msgbox::kAppTitle);
        m_editRow = 0;
        return 0;
    }
    return entry->key;
}

void DayHistoryFlow::guestEditOpened(qint64 key)
{
    m_editRow = key;
    m_editOpen = true;
    m_editConfirmed = false;
}

bool DayHistoryFlow::guestsGiven(qint64 key, std::optional<int> guests)
{
    if (!guests) {
        if (m_editOpen) {
            m_editOpen = false;
            m_editConfirmed = false;
            m_editRow = 0;
        }
        return false;
    }
    // The number is for the row the pad was opened for, whatever stored
    // guests meanwhile (a call taken over).
    m_editRow = key;
    m_editOpen = true;
    m_editConfirmed = true;
    m_editGuests = *guests;
    return true;
}

qint64 DayHistoryFlow::storeGuestEdit()
{
    // Only a number confirmed on the pad opened by F8 is stored; other
    // requests (the call window's) write nothing.
    const qint64 row = m_editOpen && m_editConfirmed ? m_editRow : 0;
    m_editOpen = false;
    m_editConfirmed = false;
    if (row == 0)
        return 0;
    m_editRow = 0;
    const auto busy = m_staff.busy();
    try {
        StoreHistoryGuests(DataFile("USE.dat"), row, m_editGuests);
    } catch (const std::exception& e) {
        logging::failure(e);
        m_staff.tell("システムエラーの為、利用人数の変更内容を保存させる事が出来ませんでした。", Style::Exclamation,
                     msgbox::kAppTitle);
    }
    return row;
}

HistoryDeletion DayHistoryFlow::deleteOrder(int row, qint64 customer)
{
    const HistoryEntry* entry = this->entry(row);
    if (!entry)
        throw std::runtime_error("no history row");
    const qint64 key = entry->key;
    const QString slip = entry->slip;
    const QString systemFile = DataFile("SYSTEM.dat"), useFile = DataFile("USE.dat");
    // The question says what the deletion leaves of the points of the
    // customers it takes them from, as the order log holds them now; the
    // deletion reads them again in its transaction and, should another
    // counter have spent more meanwhile, staff are asked again.
    DeleteOrderResult result;
    {
        const auto busy = m_staff.busy();
        result = CheckHistoryOrderDelete(systemFile, useFile, key);
    }
    bool asked = false;
    for (;;) {
        const QVector<BalanceLeft> overdrawn = result.overdrawn();
        if (!m_staff.ask(DeleteQuestion(slip, overdrawn), Style::YesNo, QString()))
            break;
        asked = true;
        const auto busy = m_staff.busy();
        result = DeleteHistoryOrder(systemFile, useFile, key, overdrawn);
        if (result.outcome != DeleteOrderOutcome::Overdrawn)
            break;
        asked = false;
    }
    if (asked && result.outcome == DeleteOrderOutcome::Refused)
        m_staff.tell("このデータが削除する事が出来ません。", Style::Exclamation, msgbox::kOperationError);
    HistoryDeletion deletion;
    if (asked && result.outcome == DeleteOrderOutcome::Deleted) {
        deletion.changedKeys = QList<qint64>{key} + result.shareRows;
        deletion.customerBalanceChanged = std::any_of(result.balances.begin(), result.balances.end(),
                                                      [customer](const BalanceLeft& b) { return b.customer == customer; });
    }
    return deletion;
}

} // namespace order
