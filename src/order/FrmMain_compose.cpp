// The order screen's composition: the category, item, noodle-kind and
// modifier buttons, 決定, the grid, ＋１ and 消去 are forwarded to the order
// session, which composes the pending line on the menu board and changes the
// lines; the screen shows the board, the pending line, the lines, the totals
// and the included tax as the session holds them.
#include "order/FrmMain.h"
#include "platform/log.h"

#include "menus/MenuBook.h"
#include "order/FrmTen.h"
#include "order/OrderPad.h"
#include "order/OrderGrids.h"
#include "order/OrderTotals.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <limits>

using namespace Module1;
using msgbox::Style;
using namespace ordergrid;

namespace {

const QColor kPressedGrey(128, 128, 128);


} // namespace

// ---------------------------------------------------------------- reset

void FrmMain::ResetOrderPanel()
{
    for (QPushButton* b : menuPad()->Command1)
        b->setText(QString());
    for (QPushButton* b : menuPad()->Command3)
        b->setText(QString());
    for (int k = 0; k < 25; ++k) {
        menuPad()->Command2[k]->setText(QString());
        ui::setBackColor(menuPad()->Command2[k], ui::buttonFace());
        menuPad()->Text25[k]->clear();
        menuPad()->Text25[k]->setReadOnly(true);
    }
    mSession.emptyBoard();
    for (QLineEdit* t : {orderPad()->Text19, orderPad()->Text3, orderPad()->Text4}) {
        t->clear();
        t->setReadOnly(true);
    }

    StartNewOrder();
    LoadMenuGroups();
    LoadAddOnGroups();
}

void FrmMain::StartNewOrder()
{
    mOrderPad->clearTotals(QString());
    orderPad()->MList1->Clear();
    orderPad()->MList1->setRows(1);
    orderPad()->MList1->setBackColor(ui::windowBackground());
    orderPad()->MList1->setColumns(kLineColumns);
    orderPad()->MList1->setColAlignment(ColQuantity, Qt::AlignCenter);

    // A new order is a new session: no lines, no staff, type 5, a new row
    // until a call is taken over; it is for the customer the panel shows.
    // The customer shown stays the order's, with the balance read for them.
    const order::OrderCustomer shown = mSession.customer();
    mSession.setRules(PointRulesOfShop());
    mSession.start(gSettings.defaultGuests);
    mSession.changeCustomer(shown);
    mNextLineRow = 1;

    ui::setBackColor(menuPad()->Picture1, kPressedGrey);
    for (QPushButton* b : menuPad()->Command1)
        ui::setBackColor(b, ui::buttonFace());

    // A price pad still open prices nothing of the new order.
    FrmTen::withdraw(this, FrmTen::Purpose::ItemPrice);
    menuPad()->Label3->clear();
    menuPad()->Label16->clear();

    orderPad()->Command7->setEnabled(false);
    pointsBox()->Command34->setEnabled(false);
    ShowPoints();

    mLineNo = 0;
}

void FrmMain::LoadMenuGroups()
{
    for (QLineEdit* t : menuPad()->Text9) {
        t->clear();
        t->hide();
    }
    try {
        ui::BusyCursor busy;
        const QVector<menus::Category> categories = menus::ReadCategoriesInButtonOrder(DataFile("SYSTEM.dat"));
        // Five category buttons; further rows have no button.
        for (int k = 0; k < categories.size() && k < 5; ++k) {
            menuPad()->Command1[k]->setText(categories[k].name);
            menuPad()->Text9[k]->setText(categories[k].kind);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        return;
    }
    for (QPushButton* b : menuPad()->Command3)
        b->setEnabled(false);
}

void FrmMain::LoadAddOnGroups()
{
    for (QPushButton* b : menuPad()->Command3)
        b->setText(QString());
    try {
        ui::BusyCursor busy;
        const QVector<menus::Modifier> modifiers = menus::ReadModifiers(DataFile("SYSTEM.dat"));
        for (int k = 0; k < modifiers.size() && k < 10; ++k) {
            menuPad()->Command3[k]->setText(modifiers[k].name);
            const QString& colour = modifiers[k].colour;
            if (!colour.isEmpty())
                ui::setBackColor(menuPad()->Command3[k], ui::fromColorNumber(numbers::StrictWhole(colour)));
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- totals

void FrmMain::RecomputeTotals()
{
    mOrderPad->showTotals(mSession.lines().totals(gSettings.taxRate));
}

void FrmMain::ShowOrderLines()
{
    mOrderPad->showLines(mSession.lines());
    mNextLineRow = mSession.lines().size() + 1;
}

void FrmMain::ShowPending(bool blankPrice)
{
    const order::PendingLine& p = mSession.pendingLine();
    menuPad()->Label3->setText(p.name());
    menuPad()->Label16->setText(blankPrice ? QString() : QString::number(p.unitPrice));
}

// ---------------------------------------------------------------- categories and items

void FrmMain::Command1_MouseDown(int index)
{
    for (QPushButton* b : menuPad()->Command1)
        ui::setBackColor(b, ui::buttonFace());
    ui::setBackColor(menuPad()->Command1[index], kPressedGrey);
}

void FrmMain::Command1_Click(int index)
{
    const int c = index;
    try {
        if (mSession.isStored())
            orderPad()->Command4->click();
        ui::beep();
        if (menuPad()->Command1[c]->text().isEmpty())
            return;
        order::MenuBoard board;
        board.category = c;
        {
            ui::BusyCursor busy;
            // Slot order, so that button k is menu number k + 25 * category.
            for (const menus::MenuSlot& slot : menus::ReadMenuSlots(DataFile("SYSTEM.dat"), c))
                board.items.append({slot.name, slot.price, slot.colour});
        }
        board.kind = numbers::StrictInt(menuPad()->Text9[c]->text());
        mSession.showBoard(board);
        ShowBoard();
        for (QPushButton* b : menuPad()->Command3)
            b->setEnabled(mSession.modifiersEnabled());
        if (board.kind == 0) {
            menuPad()->Label3->clear();
            menuPad()->Label16->clear();
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmMain::ShowBoard()
{
    const order::MenuBoard& board = mSession.board();
    for (int k = 0; k < order::MenuBoard::kSlots; ++k) {
        const order::BoardItem item = board.item(k);
        menuPad()->Command2[k]->setText(item.name);
        ui::setBackColor(menuPad()->Command2[k], item.colour.isEmpty()
                                                     ? ui::buttonFace()
                                                     : ui::fromColorNumber(numbers::StrictWhole(item.colour)));
        menuPad()->Text25[k]->setText(item.price);
        QPalette p = menuPad()->Text25[k]->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        menuPad()->Text25[k]->setPalette(p);
    }
}

void FrmMain::Command2_Click(int index)
{
    ChooseItem(index, std::nullopt);
}

void FrmMain::OpenPricePad()
{
    // The price goes to the item pressed last before 確定.
    FrmTen::instance()->open(this, FrmTen::Purpose::ItemPrice, [this](std::optional<int> price) {
        if (price)
            ChooseItem(mSession.lastSlot(), *price);
    });
}

bool FrmMain::PadAwaited() const
{
    return FrmTen::awaits(this, FrmTen::Purpose::ItemPrice);
}

void FrmMain::ChooseItem(int index, std::optional<int> padPrice)
{
    try {
        ui::beep();
        if (mSession.chooseItem(index, padPrice) == order::OrderSession::ItemChoice::AsksPrice)
            OpenPricePad();
        ShowPending();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、オーダーを初期化出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMain::Command3_MouseDown(int index)
{
    ui::beep();
    mSession.pressModifier(index, menuPad()->Command3[index]->text());
    menuPad()->Label3->setText(mSession.pendingLine().name());
}

// ---------------------------------------------------------------- pending line

void FrmMain::Command28_Click()
{
    ui::beep();
    mSession.clearPending();
    ShowPending();
    for (QPushButton* b : menuPad()->Command3)
        b->setEnabled(mSession.modifiersEnabled());
}

void FrmMain::Command29_Click()
{
    ui::beep();
    mSelectedLineRow = 0;

    using Outcome = order::OrderSession::AddOutcome;
    const order::OrderSession::AddResult added = mSession.addPending(PadAwaited());
    switch (added.outcome) {
    case Outcome::NoMainItem:
        msgbox::show("メインになるメニューが選択されていません。\nメニューから項目を選択して下さい。",
                     Style::Exclamation, msgbox::kAppTitle, this);
        return;
    case Outcome::AsksPrice:
        OpenPricePad();
        return;
    case Outcome::NothingPending:
        return;
    case Outcome::Replaced:
        orderPad()->MList1->setRowHeight(added.row, 400);
        break;
    case Outcome::Added:
        orderPad()->MList1->setRowHeight(added.row, order::newLineRowHeight(mSession.lines().at(added.row).name));
        break;
    }
    orderPad()->MList1->scrollToCell(added.row, ColName);

    // A commit waiting for the staff dialog keeps 確定 disabled.
    orderPad()->Command7->setEnabled(!mSession.isAwaitingStaff());
    pointsBox()->Command34->setEnabled(true);
    ShowPending(true);
}

void FrmMain::Command27_Click(int index)
{
    qint64 n = numbers::ValWhole(pointsBox()->Text31->text());
    if (index == 0) {
        if (n > 1)
            --n;
    } else {
        ++n;
    }
    pointsBox()->Text31->setText(QString::number(n));
    if (n < 1)
        pointsBox()->Text31->setText("1");
}

void FrmMain::Command4_Click()
{
    try {
        ClearCustomerPanel();
        orderPad()->Command7->setEnabled(false);
        mCustomerFormFollowUp = FollowUp::Commit;
        ResetOrderPanel();
        menuPad()->Command1[0]->click();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、初期化を完全に終了させる事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!", this);
    }
}

// ---------------------------------------------------------------- editing the lines

void FrmMain::MList1_Click()
{
    ui::beep();
    mSelectedLineRow = orderPad()->MList1->Row();
    if (mSession.lines().isRow(mSelectedLineRow)) {
        mLineNo = mSelectedLineRow;
        return;
    }
    // A touch below the lines (or on the heading) starts the pad afresh.
    mSession.clearPending();
    ShowPending();
    menuPad()->Command1[0]->click();
}

void FrmMain::MList1_DblClick()
{
    ui::beep();
    // A stored order's lines stay as stored: editing one would enable the
    // commit again and store the order a second time.
    if (!mSession.isComposing())
        return;
    mSelectedLineRow = orderPad()->MList1->Row();
    if (mSelectedLineRow == 0)
        return;
    orderPad()->Command7->setEnabled(false);
    // The board stays as shown: an item pressed now is numbered by it.
    if (!mSession.reeditLine(mSelectedLineRow)) {
        // Below the lines, or the point discount: nothing to re-edit.
        ShowPending();
        mSelectedLineRow = 0;
        menuPad()->Command1[0]->click();
        return;
    }
    ShowPending();
}

void FrmMain::Command31_Click()
{
    int row = mSelectedLineRow;
    if (row < 1 || row >= mNextLineRow) {
        if (mNextLineRow < 2)
            return;
        row = mNextLineRow - 1;
    }
    ui::beep();
    try {
        // The session refuses a stored order's lines and the point discount
        // (a second discount of the same points would be money no points
        // paid for).
        mSession.incrementLine(row);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為数を増やす事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMain::deleteLine(int lineNo)
{
    mLineNo = lineNo;
    orderPad()->Command5->click();
}

void FrmMain::Command5_Click()
{
    ui::beep();
    // A stored order's lines stay as stored.
    if (!mSession.isComposing())
        return;
    try {
        if (mLineNo == 0) {
            msgbox::show("消去する内容を選択してから、消去ボタンをクリックしてください。", Style::Exclamation,
                         QString(), this);
            return;
        }
        if (mLineNo >= mNextLineRow || mLineNo < 0) {
            mLineNo = 0;
            return;
        }
        const int deleted = mLineNo;

        // The rows below move up, each with its height; a line under
        // re-edit keeps its place in the list.
        for (int r = deleted; r <= mNextLineRow - 2; ++r)
            orderPad()->MList1->QTableView::setRowHeight(r, orderPad()->MList1->rowHeight(r + 1));
        mSession.removeLine(deleted);

        if (mNextLineRow < 2) {
            mOrderPad->clearTotals("0");
            orderPad()->Command7->setEnabled(false);
        }

        if (mSelectedLineRow >= 2) {
            --mSelectedLineRow;
            mLineNo = mSelectedLineRow;
        }
        if (mSelectedLineRow >= 1 && mSelectedLineRow < mNextLineRow)
            orderPad()->MList1->selectRow(mSelectedLineRow);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、リストからデータ消去が完全に行う事が出来ませんでした。\nソフトを再起動して下さい",
                     Style::Exclamation, QString(), this);
    }
}
