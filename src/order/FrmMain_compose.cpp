// The order screen's composition: what staff press on the menu pad (a
// category, an item, a noodle kind or modifier, クリア, 決定) and on the order
// pad (a line, ＋１, 消去, 全てクリア) goes to the order session, which composes
// the pending line on the menu board and changes the lines; the pads show
// the board, the pending line, the lines, the totals and the included tax as
// the session holds them.
#include "order/FrmMain.h"
#include "platform/log.h"

#include "menus/MenuBook.h"
#include "order/FrmTen.h"
#include "order/MenuPad.h"
#include "order/OrderPad.h"
#include "order/OrderTotals.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QEvent>
#include <optional>

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- the pads

void FrmMain::ConnectComposition()
{
    connect(&mDesk, &order::OrderDesk::orderStarted, this, &FrmMain::ShowNewOrder);
    connect(mMenuPad, &MenuPad::categoryChosen, this, &FrmMain::pressCategory);
    connect(mMenuPad, &MenuPad::itemChosen, this, &FrmMain::chooseItem);
    connect(mMenuPad, &MenuPad::modifierPressed, this, &FrmMain::pressModifier);
    connect(mMenuPad, &MenuPad::clearPressed, this, &FrmMain::clearPending);
    connect(mMenuPad, &MenuPad::addPressed, this, &FrmMain::addLine);
    connect(mOrderPad, &OrderPad::lineClicked, this, &FrmMain::chooseLine);
    connect(mOrderPad, &OrderPad::lineDoubleClicked, this, &FrmMain::reeditLine);
    connect(mOrderPad, &OrderPad::incrementPressed, this, &FrmMain::incrementLine);
    connect(mOrderPad, &OrderPad::deletePressed, this, &FrmMain::deleteChosenLine);
    connect(mOrderPad, &OrderPad::clearAllPressed, this, &FrmMain::clearAll);
    connect(mOrderPad, &OrderPad::menuPressed, this, &FrmMain::backFromOrderPad);
    connect(&mDesk, &order::OrderDesk::menuBoardRefreshed, this, &FrmMain::ShowRefreshedBoard);
}

// ---------------------------------------------------------------- reset

void FrmMain::ResetOrderPanel()
{
    StartNewOrder();
    ReloadMenuPad();
}

void FrmMain::ReloadMenuPad()
{
    mMenuPad->showCategories({});
    mMenuPad->clearModifiers();
    mDesk.emptyBoard();
    mMenuPad->showBoard(mDesk.session().board());
    // One read for the categories and the modifiers, never waited for (the
    // first press of every order comes here).
    std::optional<menus::MenuSnapshot> menu;
    try {
        ui::BusyCursor busy;
        menu = mDesk.menuForPad();
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    mMenuRead = menu.has_value();
    LoadMenuGroups(menu);
    LoadAddOnGroups(menu);
}

void FrmMain::dataFolderBack()
{
    if (mMenuRead)
        return;
    ReloadMenuPad();
    // The first category's items, as at the opening; a stored order on
    // screen stays until staff go on.
    if (mMenuRead && !mDesk.session().isStored() && mDesk.session().board().items.isEmpty())
        chooseCategory(0, false);
}

void FrmMain::StartNewOrder()
{
    mDesk.startNewOrder();
}

void FrmMain::ShowNewOrder()
{
    mOrderPad->clearTotals(QString());
    mOrderPad->showNewOrder();
    mMenuPad->showNoCategoryPressed();

    // A price pad still open prices nothing of the new order.
    FrmTen::withdraw(this, FrmTen::Purpose::ItemPrice);
    mMenuPad->showPending(QString(), QString());

    mPointsBox->allowSharing(false);
    ShowPoints();
}

void FrmMain::LoadMenuGroups(const std::optional<menus::MenuSnapshot>& menu)
{
    // The categories (name and kind) are taken once here; a press of a
    // category takes its kind from the session. A menu that could not be
    // read leaves none.
    if (!menu) {
        mDesk.loadCategories([] { return QVector<menus::Category>{}; }, MenuPad::kCategories);
        return;
    }
    mMenuPad->showCategories(mDesk.loadCategories([&] { return menu->categories; }, MenuPad::kCategories));
    mMenuPad->showModifiersEnabled(false);
}

void FrmMain::LoadAddOnGroups(const std::optional<menus::MenuSnapshot>& menu)
{
    mMenuPad->clearModifiers();
    // The captions are the session's to compose with, as the buttons show them.
    QStringList captions;
    try {
        const QVector<menus::Modifier> modifiers = menu ? menu->modifiers : QVector<menus::Modifier>{};
        for (int k = 0; k < modifiers.size() && k < MenuPad::kModifiers; ++k) {
            mMenuPad->showModifier(k, modifiers[k].name);
            captions << modifiers[k].name;
            const QString& colour = modifiers[k].colour;
            if (!colour.isEmpty())
                mMenuPad->showModifierColour(k, ui::fromColorNumber(numbers::StrictWhole(colour)));
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    mDesk.setModifiers(captions);
}

// ---------------------------------------------------------------- totals

void FrmMain::RecomputeTotals()
{
    mOrderPad->showTotals(mDesk.session().lines().totals(gSettings.taxRate));
}

void FrmMain::ShowOrderLines()
{
    mOrderPad->showLines(mDesk.session().lines());
}

void FrmMain::ShowPending(bool blankPrice)
{
    const order::PendingLine& p = mDesk.session().pendingLine();
    mMenuPad->showPending(p.name(), blankPrice ? QString() : QString::number(p.unitPrice));
}

// ---------------------------------------------------------------- categories and items

void FrmMain::pressCategory(int c)
{
    // No watch told that the file is free again: the press reads it.
    if (!mMenuRead)
        ReloadMenuPad();
    chooseCategory(c);
}

void FrmMain::chooseCategory(int c, bool sound)
{
    try {
        // A stored order gives way to the next, the pads reset as 全てクリア
        // resets them.
        if (mDesk.session().isStored())
            clearAll();
        if (sound)
            ui::beep();
        bool shown = false;
        {
            ui::BusyCursor busy;
            shown = mDesk.showCategory(c);
        }
        if (!shown)
            return;
        const order::OrderSession& s = mDesk.session();
        mMenuPad->showBoard(s.board());
        mMenuPad->showModifiersEnabled(s.modifiersEnabled());
        if (s.board().kind == 0)
            mMenuPad->showPending(QString(), QString());
    } catch (const std::exception& e) {
        // The board stays as it was, and the category pressed does not look
        // chosen; the failure's note tells staff what kept the menu from
        // being read.
        logging::failure(e);
        const order::MenuBoard& board = mDesk.session().board();
        if (board.items.isEmpty())
            mMenuPad->showNoCategoryPressed();
        else
            mMenuPad->showCategoryPressed(board.category);
    }
}

void FrmMain::ShowRefreshedBoard(bool choiceDropped)
{
    try {
        mMenuPad->showBoard(mDesk.session().board());
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    if (!choiceDropped)
        return;
    // The price pad of a choice that went would price nothing.
    FrmTen::withdraw(this, FrmTen::Purpose::ItemPrice);
    ShowPending();
}

void FrmMain::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Back at the screen, the board follows a menu saved on another counter
    // meanwhile; after the event, as it may tell staff of a choice dropped.
    // A file another counter holds is not waited for: the screen stays
    // free, and 決定 checks the choice.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(
            &mDesk, [this] { mDesk.refreshMenu(db::Wait::No); }, Qt::QueuedConnection);
}

void FrmMain::chooseItem(int k)
{
    ChooseItem(k, std::nullopt);
}

void FrmMain::OpenPricePad()
{
    // The price goes to the item the pad was opened for, never to whatever
    // was pressed or saved into its slot since.
    const std::optional<order::ChosenItem> item = mDesk.session().itemToPrice();
    FrmTen::instance()->open(this, FrmTen::Purpose::ItemPrice, [this, item](std::optional<int> price) {
        if (!price)
            return;
        if (!item) {
            ChooseItem(mDesk.session().lastSlot(), *price);
            return;
        }
        ui::beep();
        mDesk.priceItem(*item, *price);
        ShowPending();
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
        if (mDesk.chooseItem(index, padPrice) == order::OrderSession::ItemChoice::AsksPrice)
            OpenPricePad();
        ShowPending();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、オーダーを初期化出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMain::pressModifier(int m)
{
    ui::beep();
    mDesk.pressModifier(m);
    mMenuPad->showPendingName(mDesk.session().pendingLine().name());
}

// ---------------------------------------------------------------- pending line

void FrmMain::clearPending()
{
    ui::beep();
    mDesk.clearPending();
    ShowPending();
    mMenuPad->showModifiersEnabled(mDesk.session().modifiersEnabled());
}

void FrmMain::addLine()
{
    ui::beep();
    using Outcome = order::OrderSession::AddOutcome;
    const order::OrderSession::AddResult added = mDesk.addPendingLine(PadAwaited());
    switch (added.outcome) {
    case Outcome::NoMainItem:
        msgbox::show("メインになるメニューが選択されていません。\nメニューから項目を選択して下さい。",
                     Style::Exclamation, msgbox::kAppTitle, this);
        return;
    case Outcome::BelowZero:
        msgbox::show("合計金額がマイナスになる為、この金額は入力出来ません。", Style::Exclamation, msgbox::kAppTitle,
                     this);
        return;
    case Outcome::AsksPrice:
        OpenPricePad();
        return;
    case Outcome::NothingPending:
    case Outcome::MenuChanged: // the board shown again, staff told
        return;
    case Outcome::Replaced:
        mOrderPad->showWrittenLine(added.row, 400);
        break;
    case Outcome::Added:
        mOrderPad->showWrittenLine(added.row, order::newLineRowHeight(mDesk.session().lines().at(added.row).name));
        break;
    }

    mPointsBox->allowSharing(true);
    ShowPending(true);
}

void FrmMain::clearAll()
{
    try {
        // Refused while 確定's staff dialog waits: the order stays as it is.
        if (!mDesk.clearAll())
            return;
        ReloadMenuPad();
        chooseCategory(0);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、初期化を完全に終了させる事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!", this);
    }
}

// ---------------------------------------------------------------- editing the lines

void FrmMain::chooseLine(int row)
{
    ui::beep();
    if (mDesk.chooseLineRow(row))
        return;
    // A touch below the lines (or on the heading) starts the pad afresh.
    ShowPending();
    chooseCategory(0);
}

void FrmMain::reeditLine(int row)
{
    ui::beep();
    // The board stays as shown: an item pressed now is numbered by it.
    // 確定 waits until the line is written again.
    switch (mDesk.reeditLine(row)) {
    case order::OrderSession::Reedit::NotComposing:
    case order::OrderSession::Reedit::NoRow:
        return;
    case order::OrderSession::Reedit::NoLine:
        ShowPending();
        chooseCategory(0);
        return;
    case order::OrderSession::Reedit::Reediting:
        ShowPending();
        return;
    }
}

void FrmMain::incrementLine()
{
    const int row = mDesk.session().rowToIncrement();
    if (row == 0)
        return;
    ui::beep();
    try {
        // The session refuses a stored order's lines and the point discount
        // (a second discount of the same points would be money no points
        // paid for).
        // The point discount is the last line when no line is chosen (a
        // double click on it chooses none): staff hear why nothing grew.
        if (!mDesk.incrementLine(row) && mDesk.session().isComposing())
            msgbox::show("ポイント割引の行は＋１出来ません。\n数を増やす明細を選んでから、もう一度＋１を押して下さい。",
                         Style::Exclamation, msgbox::kOperationError, this);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為数を増やす事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMain::deleteLine(int lineNo)
{
    DeleteLine(lineNo);
}

void FrmMain::deleteChosenLine()
{
    DeleteLine(std::nullopt);
}

void FrmMain::DeleteLine(std::optional<int> lineNo)
{
    ui::beep();
    try {
        // The rows below move up, each with its height; a line under
        // re-edit keeps its place in the list.
        using Deletion = order::OrderSession::Deletion;
        switch (mDesk.deleteLine(lineNo, [this](int row) { mOrderPad->liftRowsBelow(row); })) {
        case Deletion::NotComposing:
        case Deletion::Dropped:
            return;
        case Deletion::NoneChosen:
            msgbox::show("消去する内容を選択してから、消去ボタンをクリックしてください。", Style::Exclamation,
                         QString(), this);
            return;
        case Deletion::Deleted:
            break;
        }
        const order::OrderSession& s = mDesk.session();
        if (s.lines().isEmpty())
            mOrderPad->clearTotals("0");
        if (s.lines().isRow(s.selectedRow()))
            mOrderPad->selectLine(s.selectedRow());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、リストからデータ消去が完全に行う事が出来ませんでした。\nソフトを再起動して下さい",
                     Style::Exclamation, QString(), this);
    }
}
