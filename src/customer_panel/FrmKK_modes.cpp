// The touch input pad's purposes: the door that prepares the pad, the
// customer search and list, and the hand-overs of a customer, a text or
// points to the form that opened the pad.
#include "customer_panel/FrmKK.h"

#include "customer_panel/CustomerLists.h"
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/Points.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"
#include "shared/Numbers.h"

#include <optional>
#include <utility>

using Module1::DataFile;
using Module1::Trim;
using msgbox::Style;

namespace {

const char* const kTitle = "Tarvoni!";

enum Col { cNo = 0, cShownAddress = 3, cAddress = 6, cBuilding = 7, cRoom = 14, cListCols = 20 };

// Where each list column goes in the customer handed over: the columns hold
// the fields of customerpanel::PadListFields in order, with column 3, the
// address as the list shows it, between the third and the fourth; the last
// column is the birthday flag.
using C = customerpanel::Customer;
QString C::* const kListMembers[cListCols] = {
    &C::id,        &C::name,     &C::tel1,         nullptr,    &C::kana,     &C::postalCode, &C::address,
    &C::building,  &C::tel2,     &C::mail,         &C::memo,   &C::map,      &C::area,       &C::deliveryMemo,
    &C::room,      &C::birthday, &C::referrer,     &C::ageBand, &C::sex,     nullptr,
};

// The address as the list shows it, made from the row's own address,
// building and room when the row is drawn or read.
QString shownAddress(const FlexList& list, int row)
{
    return customerpanel::ShortAddress(list.TextMatrix(row, cAddress)) + list.TextMatrix(row, cBuilding)
           + list.TextMatrix(row, cRoom);
}

} // namespace

// ---------------------------------------------------------------- door

void FrmKK::Open(QWidget* opener, Request request)
{
    // The result of this opening goes to this request only; the one before
    // is dropped.
    request.opener = opener;
    mRequest = std::move(request);
    ++mOpenings;
    // Whatever was typed or found for the request before is none of this
    // one's: the pad starts empty.
    ResetPad();
    mPurpose = mRequest.purpose;
    if (mPurpose == Purpose::CustomerSearch)
        mSearchKind = mRequest.detail;
    // The door prepares the pad for the request, as its hidden button does.
    if (Command2->isEnabled())
        Command2_Click();
    forms::showOwned(this, opener);
}

void FrmKK::openCustomerSearch(QWidget* opener, int searchKind, CustomerAnswer answer)
{
    Open(opener, {.purpose = Purpose::CustomerSearch, .detail = searchKind, .customer = std::move(answer)});
}

void FrmKK::openField(QWidget* opener, int fieldCode, TextAnswer answer)
{
    Open(opener, {.purpose = Purpose::Field, .detail = fieldCode, .text = std::move(answer)});
}

void FrmKK::openShareCustomer(QWidget* opener, ShareAnswer answer)
{
    Open(opener, {.purpose = Purpose::ShareCustomer, .shareCustomer = std::move(answer)});
}

void FrmKK::openPointsToUse(QWidget* opener, PointsLimit limit, PointsAnswer answer)
{
    Open(opener, {.purpose = Purpose::PointsToUse, .points = std::move(answer), .pointsLimit = std::move(limit)});
}

void FrmKK::openBuildingName(QWidget* opener, TextAnswer answer)
{
    Open(opener, {.purpose = Purpose::BuildingName, .text = std::move(answer)});
}

std::optional<FrmKK::Request> FrmKK::TakeRequest()
{
    Request r = std::exchange(mRequest, Request{});
    if (!r.opener)
        return std::nullopt;
    return r;
}

void FrmKK::CloseAfterAnswer(quint64 opening)
{
    if (mOpenings == opening)
        closePad();
}

void FrmKK::Command2_Click()
{
    // Every opening starts without a chosen customer.
    SelectedRow = 0;
    SelectedCustomerNo.clear();

    auto prepare = [this](const QString& caption, int widthTwips, int mode) {
        Command1->setText(caption);
        // Outer sizes are designed with the window frame; the client area
        // is 90 twips narrower and 510 twips lower.
        resize(ui::tw(widthTwips - 90), ui::tw(8250 - 510));
        // The list and 決定 lie beyond the narrow pads; keep them wholly out.
        const bool searching = mPurpose == Purpose::CustomerSearch || mPurpose == Purpose::ShareCustomer;
        List->setVisible(searching);
        Command3->setVisible(searching);
        if (mode >= 0)
            SetInputMode(mode);
    };
    switch (mPurpose) {
    case Purpose::CustomerSearch:
        prepare("検索開始", 11940, mSearchKind == 0 || mSearchKind == 2 ? 5 : mSearchKind == 1 ? 1 : -1);
        break;
    case Purpose::Field: {
        const int code = mRequest.detail;
        int mode = 0;
        if (code == 5 || code == 14)
            mode = 1;
        else if (code == 6 || code == 8 || code == 10 || code == 13 || code == 15)
            mode = 5;
        else if (code == 11)
            mode = 4;
        prepare("決定", 5205, mode);
        break;
    }
    case Purpose::ShareCustomer:
        prepare("検索開始", 11940, 5);
        break;
    case Purpose::PointsToUse:
        prepare("決定", 5265, 5);
        break;
    case Purpose::BuildingName:
        prepare("決定", 5265, 0);
        break;
    case Purpose::None:
        break;
    }
}

// ---------------------------------------------------------------- search

void FrmKK::SearchCustomers()
{
    SetListHeaders();
    // A new list forgets the row chosen in the one before.
    SelectedRow = 0;
    SelectedCustomerNo.clear();

    const QString shown = composed();
    const QString t = Trim(shown);
    if (mPurpose == Purpose::ShareCustomer) {
        const QChar first = t.isEmpty() ? QChar() : t[0];
        if (first == u'0')
            mSearchKind = 2;
        else if (first >= u'1' && first <= u'9')
            mSearchKind = 0;
        else
            mSearchKind = 1;
    }

    ui::BusyCursor busy;
    try {
        // The whole list is built first, as the stored UTF-8 texts, and
        // shown in one step.
        FlexList::Body rows;
        customerpanel::ReadPadList(DataFile("SYSTEM.dat"), customerpanel::PadSearch(qBound(0, mSearchKind, 2)), shown,
                                   [&rows](std::span<const QByteArrayView> cells) {
                                       for (int c = 0; c < cShownAddress; ++c)
                                           rows << cells[c];
                                       rows << QByteArrayView(); // the shown address is computed
                                       for (size_t c = cShownAddress; c < cells.size(); ++c)
                                           rows << cells[c];
                                       rows.endRow();
                                   });
        HitCount = rows.rows();
        List->setRowHeights(1000);
        List->setComputedColumn(cShownAddress, shownAddress);
        List->setBody(std::move(rows));
    } catch (const std::exception& e) {
        logging::failure(e);
        HitCount = 0;
        msgbox::show("システムエラーの為、顧客情報の検索を行う事が出来ませんでした。", Style::Exclamation, kTitle,
                     this);
        return;
    }
    if (HitCount == 0)
        msgbox::show("該当データが見当たりません。", Style::Information, kTitle, this);
}

// ---------------------------------------------------------------- buttons

void FrmKK::Command1_Click()
{
    switch (mPurpose) {
    case Purpose::CustomerSearch:
        SearchCustomers();
        if (HitCount == 1 && mSearchKind == 0 && !Trim(List->TextMatrix(1, cNo)).isEmpty()) {
            SelectedRow = 1;
            SelectedCustomerNo = List->TextMatrix(1, cNo);
            if (Command3->isEnabled())
                Command3_Click();
        }
        return;
    case Purpose::ShareCustomer:
        SearchCustomers();
        return;
    case Purpose::Field:
    case Purpose::BuildingName: {
        const QString text = composed();
        const quint64 opening = mOpenings;
        if (const std::optional<Request> r = TakeRequest(); r && r->text)
            r->text(text);
        CloseAfterAnswer(opening);
        return;
    }
    case Purpose::PointsToUse: {
        // Points no one waits for any more are not checked against anyone.
        if (!mRequest.opener) {
            closePad();
            return;
        }
        // The typed points add to those the order uses: the opener's limit
        // is what the balance leaves of them.
        const qint64 used = points::RoundScaled(numbers::DecimalUnits(composed())) * points::kScale;
        const std::optional<qint64> limit = mRequest.pointsLimit ? mRequest.pointsLimit() : std::optional<qint64>(0);
        if (limit && used > *limit) {
            msgbox::show("現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。",
                         Style::Exclamation, kTitle, this);
            return;
        }
        const quint64 opening = mOpenings;
        if (const std::optional<Request> r = TakeRequest(); r && r->points)
            r->points(used);
        CloseAfterAnswer(opening);
        return;
    }
    case Purpose::None:
        return;
    }
}

void FrmKK::Command3_Click()
{
    if (mPurpose == Purpose::CustomerSearch)
        handOverToOrderScreen();
    else if (mPurpose == Purpose::ShareCustomer)
        handOverToPointSharing();
}

void FrmKK::List_Click()
{
    SelectedRow = List->Row();
    SelectedCustomerNo = SelectedRow >= 0 && SelectedRow < List->Rows() ? List->TextMatrix(SelectedRow, cNo) : QString();
}

void FrmKK::List_DblClick()
{
    if (!Trim(SelectedCustomerNo).isEmpty() && Command3->isEnabled())
        Command3_Click();
}

// ---------------------------------------------------------------- hand-overs

std::optional<customerpanel::Customer> FrmKK::chosenCustomer() const
{
    if (Trim(SelectedCustomerNo).isEmpty() || SelectedRow < 1 || SelectedRow > HitCount)
        return std::nullopt;
    C c;
    for (int col = 0; col < cListCols; ++col)
        if (kListMembers[col])
            c.*kListMembers[col] = List->TextMatrix(SelectedRow, col);
    c.birthdayFlag = List->TextMatrix(SelectedRow, cListCols - 1);
    return c;
}

void FrmKK::handOverToOrderScreen()
{
    const std::optional<C> row = chosenCustomer();
    if (!row)
        return;
    // The pad's own totals: the counted period only.
    LoadPointTotals();
    const quint64 opening = mOpenings;
    if (const std::optional<Request> r = TakeRequest(); r && r->customer)
        r->customer(*row, PointBalance, VisitCount);
    CloseAfterAnswer(opening);
}

void FrmKK::handOverToPointSharing()
{
    const std::optional<C> picked = chosenCustomer();
    if (!picked)
        return;
    const quint64 opening = mOpenings;
    if (const std::optional<Request> r = TakeRequest(); r && r->shareCustomer)
        r->shareCustomer(*picked);
    CloseAfterAnswer(opening);
}

// ---------------------------------------------------------------- points

void FrmKK::LoadPointTotals()
{
    ui::BusyCursor busy;
    PointBalance = 0;
    VisitCount = "0";
    try {
        const points::PointTotals totals = points::ReadPointTotals(
            numbers::ValWhole(SelectedCustomerNo), "2006/05/01", clock_::today().toString("yyyy/MM/dd"));
        if (totals.found) {
            PointBalance = int(totals.balance);
            VisitCount = QString::number(totals.visits);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        PointBalance = 0;
        VisitCount = "0";
    }
}
