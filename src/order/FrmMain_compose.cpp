// The order screen's composition: category, item, noodle-kind and modifier
// buttons build the pending line; the add button writes it into the order
// grid MList1; the grid, the quantity and delete buttons edit the lines; the
// totals and the included tax follow every change.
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
    mSession.changeCustomer(shown, Trim(customerPanel()->Text32->text()) == "1");
    mNextLineRow = 1;
    mEditLineRow = 0;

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

order::OrderLine FrmMain::PendingLine() const
{
    order::OrderLine l;
    l.name = menuPad()->Label3->text();
    l.unitPrice = numbers::ValWhole(menuPad()->Label16->text());
    l.quantity = 1;
    l.dish = mSession.pending().dishName;
    l.noodleKind = mSession.pending().noodleKind;
    l.modifiers = mSession.pending().modifiers;
    l.toppings = mSession.pending().toppings;
    l.dishPrice = mSession.pending().dishPrice;
    l.toppingPrice = mSession.pending().toppingPrice;
    l.flag = mSession.pending().flag;
    l.groupKind = mSession.pending().groupKind;
    l.menuNumber = mSession.pending().menuNumber;
    return l;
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
        mMenuGroup = c;
        for (int k = 0; k < 25; ++k) {
            menuPad()->Command2[k]->setText(QString());
            ui::setBackColor(menuPad()->Command2[k], ui::buttonFace());
            menuPad()->Text25[k]->clear();
            QPalette p = menuPad()->Text25[k]->palette();
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
            menuPad()->Text25[k]->setPalette(p);
        }
        {
            ui::BusyCursor busy;
            mSession.pending().itemName.clear();
            // Slot order, so that button k is menu number k + 25 * category.
            const QVector<menus::MenuSlot> items = menus::ReadMenuSlots(DataFile("SYSTEM.dat"), c);
            for (int k = 0; k < items.size() && k < 25; ++k) {
                menuPad()->Command2[k]->setText(items[k].name);
                const QString& colour = items[k].colour;
                if (!colour.isEmpty())
                    ui::setBackColor(menuPad()->Command2[k], ui::fromColorNumber(numbers::StrictWhole(colour)));
                menuPad()->Text25[k]->setText(items[k].price);
            }
        }
        mSession.pending().groupKind = numbers::StrictInt(menuPad()->Text9[c]->text());
        switch (mSession.pending().groupKind) {
        case 1:
            for (QPushButton* b : menuPad()->Command3)
                b->setEnabled(true);
            mModifiersEnabled = 1;
            break;
        case 0:
            for (QPushButton* b : menuPad()->Command3)
                b->setEnabled(false);
            mModifiersEnabled = 0;
            ClearPendingLine();
            mEditLineRow = 0;
            mSession.pending().flag = 0;
            menuPad()->Label3->clear();
            menuPad()->Label16->clear();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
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
            ChooseItem(mPricePadItem, *price);
    });
}

bool FrmMain::PadAwaited() const
{
    return FrmTen::awaits(this, FrmTen::Purpose::ItemPrice);
}

void FrmMain::ChooseItem(int index, std::optional<int> padPrice)
{
    const int k = index;
    try {
        mPricePadItem = k;
        ui::beep();
        const QString name = Trim(menuPad()->Command2[k]->text());
        const QString priceText = menuPad()->Text25[k]->text();

        if (padPrice && *padPrice != 0) {
            // The pad hands back the price typed for this item.
            if (mSession.pending().groupKind == 1)
                mSession.pending().dishPrice = *padPrice;
            else
                mSession.pending().unitPrice = *padPrice;
        } else if (mSession.pending().groupKind == 2) {
            if (!name.isEmpty()) {
                qint64 toppingPrice = mSession.pending().toppingPrice;
                mSession.pending().toppings = order::toggleTopping(mSession.pending().toppings, name, numbers::StrictInt(priceText), toppingPrice);
                mSession.pending().toppingPrice = int(toppingPrice);
            }
        } else if (!name.isEmpty()) {
            const int p = numbers::StrictInt(priceText);
            if (mSession.pending().groupKind == 1) {
                mSession.pending().dishName = name;
                mSession.pending().dishPrice = p;
            } else {
                mSession.pending().itemName = name;
                mSession.pending().unitPrice = p;
            }
            if (p == 0) {
                // Open price: the pending price is the one typed on the pad,
                // never the price of the item chosen before.
                if (mSession.pending().groupKind == 1)
                    mSession.pending().unitPrice = mSession.pending().toppingPrice;
                // The pad's own 0 closes it with the price left at 0.
                if (!padPrice)
                    OpenPricePad();
            }
        }

        if (mSession.pending().dishPrice != 0 || mSession.pending().toppingPrice != 0)
            mSession.pending().unitPrice = mSession.pending().dishPrice + mSession.pending().toppingPrice;
        menuPad()->Label16->setText(QString::number(mSession.pending().unitPrice));
        mSession.pending().menuNumber = k + 25 * mMenuGroup;
        menuPad()->Label3->setText(order::lineDisplayName(mSession.pending().itemName, mSession.pending().dishName, mSession.pending().noodleKind, mSession.pending().modifiers, mSession.pending().toppings));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、オーダーを初期化出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMain::Command3_MouseDown(int index)
{
    ui::beep();
    const QString caption = menuPad()->Command3[index]->text();
    if (index < 3)
        mSession.pending().noodleKind = caption;
    else
        mSession.pending().modifiers = order::toggleModifier(mSession.pending().modifiers, caption);
    menuPad()->Label3->setText(order::lineDisplayName(mSession.pending().itemName, mSession.pending().dishName, mSession.pending().noodleKind, mSession.pending().modifiers, mSession.pending().toppings));
}

// ---------------------------------------------------------------- pending line

void FrmMain::ClearPendingLine()
{
    mSession.pending().clearChoice();
}

void FrmMain::Command28_Click()
{
    ui::beep();
    ClearPendingLine();
    menuPad()->Label3->clear();
    menuPad()->Label16->setText("0");
    for (QPushButton* b : menuPad()->Command3)
        b->setEnabled(mModifiersEnabled == 1);
}

void FrmMain::Command29_Click()
{
    ui::beep();
    mSelectedLineRow = 0;

    if ((mSession.pending().groupKind == 1 || mSession.pending().groupKind == 2) && Trim(mSession.pending().dishName).isEmpty() && mSession.pending().itemName.isEmpty()) {
        msgbox::show("メインになるメニューが選択されていません。\nメニューから項目を選択して下さい。",
                     Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }

    // A line is never written without a name.
    if (menuPad()->Label3->text().isEmpty())
        return;

    if (mEditLineRow >= mNextLineRow)
        mEditLineRow = 0;

    int row;
    if (mEditLineRow >= 1) {
        row = mEditLineRow;
        mSession.replaceLine(row, PendingLine()); // the grid and totals follow the session
        orderPad()->MList1->setRowHeight(row, 400);
    } else {
        if (!mSession.isComposing())
            return;
        // A line without a price asks the pad for one, unless the pad is
        // already open for a number.
        if (mSession.pending().unitPrice == 0 && !PadAwaited()) {
            OpenPricePad();
            return;
        }
        row = mSession.addLine(PendingLine());
        orderPad()->MList1->setRowHeight(row, order::newLineRowHeight(menuPad()->Label3->text()));
    }
    orderPad()->MList1->scrollToCell(row, ColName);

    // A commit waiting for the staff dialog keeps 確定 disabled.
    orderPad()->Command7->setEnabled(!mSession.isAwaitingStaff());
    pointsBox()->Command34->setEnabled(true);

    ClearPendingLine();
    mSession.pending().flag = 0;
    mEditLineRow = 0;
    mSession.pending().menuNumber = 0;
    menuPad()->Label3->clear();
    menuPad()->Label16->clear();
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
        mCustomerFormFollowUp = 1;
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
    ClearPendingLine();
    menuPad()->Label3->clear();
    menuPad()->Label16->setText("0");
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
    try {
        ClearPendingLine();
        mSession.pending().menuNumber = 0;
        mMenuGroup = 0;
        menuPad()->Label3->clear();
        menuPad()->Label16->setText("0");
        orderPad()->Command7->setEnabled(false);

        const int r = mSelectedLineRow;
        if (!mSession.lines().isRow(r) || !mSession.lines().at(r).menuNumber) {
            // Below the lines, or the point discount: nothing to re-edit.
            mSelectedLineRow = 0;
            menuPad()->Command1[0]->click();
            return;
        }
        const order::OrderLine& l = mSession.lines().at(r);
        mSession.pending().dishName = l.dish;
        mSession.pending().noodleKind = l.noodleKind;
        mSession.pending().modifiers = l.modifiers;
        mSession.pending().toppings = l.toppings;
        mSession.pending().dishPrice = int(l.dishPrice);
        mSession.pending().toppingPrice = int(l.toppingPrice);
        mSession.pending().flag = l.flag;
        mSession.pending().unitPrice = int(l.unitPrice);
        mSession.pending().menuNumber = *l.menuNumber;
        if (mSession.pending().dishPrice != 0 || mSession.pending().toppingPrice != 0)
            mSession.pending().unitPrice = mSession.pending().dishPrice + mSession.pending().toppingPrice;
        menuPad()->Label16->setText(QString::number(mSession.pending().unitPrice));
        // A plain line keeps its own name.
        if (mSession.pending().dishName.isEmpty())
            mSession.pending().itemName = l.name;
        menuPad()->Label3->setText(order::lineDisplayName(mSession.pending().itemName, mSession.pending().dishName, mSession.pending().noodleKind, mSession.pending().modifiers, mSession.pending().toppings));
        mEditLineRow = mSelectedLineRow;
    } catch (const std::exception& e) {
        logging::failure(e);
        ClearPendingLine();
        menuPad()->Label3->clear();
        menuPad()->Label16->setText("0");
        mSelectedLineRow = 0;
        mMenuGroup = 0;
        mSession.pending().menuNumber = 0;
        menuPad()->Command1[0]->click();
    }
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
        mSession.removeLine(deleted, mEditLineRow);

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
