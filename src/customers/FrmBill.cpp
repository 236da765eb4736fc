/*
 * Lets the operator pick a building filed under an address, or type a new one, and passes the
 * choice to the opener through buildingChosen. openFor gives a picker that is not yet loaded its
 * address and fills List from BILL.dat. List_Click copies a row into the name and memo boxes and
 * records mSelectedRow. A double click or 決定 emits the signal and unloads the picker. On 決定, a
 * typed name that matches no listed row is first added to BILL.dat under the address in Text1.
 * mRowCount marks which grid rows hold buildings.
 */
#include "customers/FrmBill.h"

#include "customer_panel/FrmKK.h"
#include "customers/PictureButton.h"
#include "keyboard/TypedText.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"
#include "shared/TypedBoxes.h"
#include "shared/Numbers.h"

#include <QLoggingCategory>

// Only declares the logging category; the warnings below use it.
Q_DECLARE_LOGGING_CATEGORY(lcCustomers)

using namespace Module1;
using msgbox::Style;

namespace {
// Right-hand limit of the layout. Boxes and the list span kWidth - 240, which leaves a 120 margin
// on each side.
constexpr int kWidth = 11900; // twips
}

FrmBill::FrmBill()
{
    setObjectName("FrmBill");
    setWindowTitle("マンション名");
    buildControls();
    Form_Load();
}

void FrmBill::buildControls()
{
    using customers::PictureButton;
    QFont big = font();
    big.setPointSize(big.pointSize() + 3);

    // Every box made here gets the enlarged font, three points above the form's font.
    auto box = [this, &big](const char* name, const QRect& r) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(r);
        e->setFont(big);
        return e;
    };
    Label1[0] = new QLabel("選択されている住所", this);
    Label1[0]->setObjectName("Label1(0)");
    Label1[0]->setGeometry(ui::twRect(120, 90, 4000, 330));
    Text1 = box("Text1", ui::twRect(120, 420, kWidth - 240, 540));
    Text1->setReadOnly(true);
    Label1[1] = new QLabel("選択されている建物名", this);
    Label1[1]->setObjectName("Label1(1)");
    Label1[1]->setGeometry(ui::twRect(120, 1050, 4000, 330));
    Text2 = box("Text2", ui::twRect(120, 1380, 7300, 540));
    Label2 = new QLabel("配達用メモ", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(ui::twRect(7560, 1050, 4000, 330));
    Text4 = box("Text4", ui::twRect(7560, 1380, kWidth - 7560 - 120, 540));
    Text3 = box("Text3", ui::twRect(120, 2000, 600, 300));

    List = new FlexGrid(this);
    List->setObjectName("List(0)");
    List->setGeometry(ui::twRect(120, 2040, kWidth - 240, 4560));
    // Cells cannot be edited and whole rows are selected, so the grid serves only for picking.
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setFont(big);
    connect(List, &FlexGrid::Click, this, &FrmBill::List_Click);
    connect(List, &FlexGrid::DblClick, this, &FrmBill::List_DblClick);

    // The ten choice buttons take no part; their frame stays out of sight.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(ui::twRect(120, 2040, kWidth - 240, 2400));
    for (int i = 0; i < 10; ++i) {
        Command1[i] = new QPushButton("Command1", Frame1);
        Command1[i]->setObjectName(QString("Command1(%1)").arg(i));
        // Five buttons per row. For example, i = 7 gives left 60 + 2 * 2300 = 4660 and top 120 + 1
        // * 1100 = 1220.
        Command1[i]->setGeometry(ui::twRect(60 + (i % 5) * 2300, 120 + (i / 5) * 1100, 2200, 1000));
    }
    Frame1->hide();

    // Left to right: 閉じる, 直接入力, 削除, 決定, 前, 次.
    static const int order[6] = {4, 5, 0, 1, 2, 3};
    static const char* const words[6] = {"削除", "決定", "前", "次", "閉じる", "直接入力"};
    // Six buttons share the width less the margins and five gaps of 120: (11900 - 240 - 600) / 6 =
    // 1843. Button k then starts at 120 + k * 1963.
    const int pw = (kWidth - 240 - 5 * 120) / 6;
    for (int k = 0; k < 6; ++k) {
        // order maps screen position k to button index i. For example, k = 0 places Command2(4),
        // 閉じる, at the far left.
        const int i = order[k];
        Command2[i] = PictureButton(this, QString("Command2(%1)").arg(i), QString::fromUtf8(words[i]),
                                    ui::twRect(120 + k * (pw + 120), 6720, pw, 1020));
        // The lambda captures i, so each button passes its own index to Command2_Click.
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    resize(ui::tw(kWidth), ui::tw(7860));
}

// ---------------------------------------------------------------- load

void FrmBill::closeEvent(QCloseEvent* e)
{
    // The window's close box unloads the picker as 閉じる does.
    e->accept();
    if (loaded() && instance() == this)
        unload();
}

FrmBill* FrmBill::openFor(QWidget* owner, const QString& address)
{
    // Only a picker that was not already loaded takes the new address and rereads the list. One
    // already open keeps its address, list and typed boxes.
    const bool open = loaded();
    FrmBill* picker = instance();
    if (!open) {
        picker->mAddress = address;
        picker->ResetFields();
        picker->LoadBuildingList();
    }
    forms::showOwned(picker, owner);
    return picker;
}

void FrmBill::Form_Load()
{
    ui::centreOnScreen(this);
    // Registration, which opens the picker, deletes no building.
    Command2[0]->hide();
    Text3->hide();
    mSelectedRow = 0;
    ResetFields();
    // Column 0 is hidden with width 0 and is never filled. Column 1 holds the name and column 2
    // the memo.
    List->Clear();
    List->setCols(3);
    List->setRows(1);
    List->setTextMatrix(0, 1, "マンション名");
    List->setTextMatrix(0, 2, "メモ");
    List->setColWidth(0, 0);
    List->setColumnHidden(0, true);
    List->setColWidth(1, 7300);
    List->setColWidth(2, 4000);
    LoadBuildingList();
}

void FrmBill::ResetFields()
{
    Text1->setText(mAddress);
    Text2->clear();
    mSelectedRow = 0;
    Text4->clear();
}

void FrmBill::ClearChoiceButtons()
{
    // Each of the ten Command1 buttons is emptied and hidden, and 前 and 次 are disabled.
    for (QPushButton* b : Command1) {
        b->setText(QString());
        b->hide();
    }
    Command2[2]->setEnabled(false);
    Command2[3]->setEnabled(false);
}

void FrmBill::LoadBuildingList()
{
    ClearChoiceButtons();
    ui::BusyCursor busy;
    // mRowCount is reset before the read, so after a failed read List_Click accepts no row.
    mRowCount = 0;
    try {
        const auto buildings = addressbook::ListBuildings(DataFile("BILL.dat"), mAddress);
        FlexGrid::BulkFill fill(List);
        // Building k goes to row k, below the title row, with a row height of 500.
        List->setRows(int(buildings.size()) + 1);
        for (const auto& b : buildings) {
            ++mRowCount;
            List->setRowHeight(int(mRowCount), 500);
            List->setTextMatrix(int(mRowCount), 1, b.name);
            List->setTextMatrix(int(mRowCount), 2, b.memo);
        }
    } catch (const std::exception& e) {
        // A failed read is only logged.
        qCWarning(lcCustomers) << "FrmBill.LoadBuildingList:" << e.what();
    }
}

// ---------------------------------------------------------------- list

void FrmBill::List_Click()
{
    const int r = List->Row();
    // With 3 buildings, rows 1 to 3 are accepted. Row 0 and any row past 3 leave the selection
    // unchanged.
    if (r < 1 || r > mRowCount)
        return; // the header row holds no building
    mSelectedRow = r;
    Text2->setText(List->TextMatrix(r, 1));
    Text4->setText(List->TextMatrix(r, 2));
}

void FrmBill::List_DblClick()
{
    // A double click hands over the row recorded by the last accepted click, not necessarily the
    // row under the pointer.
    if (mSelectedRow < 1 || mSelectedRow > mRowCount)
        return;
    handOverListed();
}

void FrmBill::handOverListed()
{
    // Name and memo are taken from the grid, not from the boxes, so an edit to Text4 alone is not
    // passed on for a listed building.
    emit buildingChosen(List->TextMatrix(int(mSelectedRow), 1), List->TextMatrix(int(mSelectedRow), 2), true);
    unload();
}

void FrmBill::handOverTyped()
{
    // Passes the box texts as they stand, untrimmed, with listed set to false.
    emit buildingChosen(Text2->text(), Text4->text(), false);
    unload();
}

// ---------------------------------------------------------------- buttons

void FrmBill::Command2_Click(int index)
{
    ui::beep();
    switch (index) {
    case 1: {
        // The clicked building goes over as stored, unless its name was
        // changed in the box: then the typed name and memo go over, and a
        // new name is registered. Control characters (pasted or sent by a
        // scanner) never reach the building list nor the customer.
        const bool listed = mSelectedRow != 0 && Text2->text() == List->TextMatrix(int(mSelectedRow), 1);
        // Only typed text is checked for control characters; a listed choice goes over from the
        // grid unchecked.
        if (!listed
            && !typedboxes::Accepted(this, {{Text2, Text2->text(), "建物名"}, {Text4, Text4->text(), "配達用メモ"}}))
            break;
        // This runs for both cases. A listed name matches its own row, so nothing is added.
        FindTypedBuilding();
        if (listed)
            handOverListed();
        else
            handOverTyped();
        break;
    }
    case 4:
        // 閉じる unloads without emitting buildingChosen.
        unload();
        break;
    case 5: {
        FrmKK* pad = FrmKK::instance();
        // The name goes into the box, whose look-up button then has the
        // focus (it is not pressed).
        pad->openBuildingName(this, [this](const QString& text) {
            Text2->setText(text);
            // The focus moves only while the picker is visible, since the callback may run after
            // the picker was closed.
            if (isVisible())
                Command2[1]->setFocus(Qt::OtherFocusReason);
        });
        // The current name is shown on the pad before any typing.
        pad->Label1[1]->setText(Text2->text());
        break;
    }
    default:
        break; // 前, 次 and 削除 take no part
    }
}

void FrmBill::FindTypedBuilding()
{
    // An exact match with any name in rows 1 to mRowCount stops the add.
    for (int i = 1; i <= mRowCount; ++i)
        if (List->TextMatrix(i, 1) == Text2->text())
            return;
    AddTypedBuilding();
}

void FrmBill::AddTypedBuilding()
{
    // A name that is blank after trimming is not registered, but Command2_Click still hands it
    // over as typed.
    if (!Trim(Text2->text()).isEmpty())
        InsertBuilding();
}

void FrmBill::InsertBuilding()
{
    try {
        ui::BusyCursor busy;
        // The building is filed under the address shown in Text1, with the name and memo
        // untrimmed.
        addressbook::AddBuilding(DataFile("BILL.dat"), Text1->text(), Text2->text(), Text4->text());
    } catch (const std::exception& e) {
        qCWarning(lcCustomers) << "FrmBill.InsertBuilding:" << e.what();
        // After this message, Command2_Click still hands the typed name over to the opener.
        msgbox::show("建物名を登録する事が出来ませんでした。", Style::Exclamation, msgbox::kOperationError, this);
    }
}

void FrmBill::TakeTypedText(int code, const QString& text)
{
    keyboard::WriteTypedText(this, code, text);
}
