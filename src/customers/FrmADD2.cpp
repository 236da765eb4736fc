/*
 * Drives the address and building registration screen. listLevel reads one level of the address
 * master from MAIL.dat into mLevelLists and puts up to ten values on the choice buttons.
 * Command1_Click records the value picked at the current level, recomposes Text1 and lists the
 * next level; from the town level on it also relists the buildings that BILL.dat files under the
 * composed address. mFolder is stamped in Form_Load, and every later read and write goes to that
 * folder. Each write first passes the typed-text check and WriteAllowed, and then relists the
 * current level or the building grid.
 */
#include "customers/FrmADD2.h"

#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/TypedBoxes.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <exception>

using namespace controls;
using msgbox::Style;

namespace {

// Both the address deletion and the building deletion show this text when nothing was deleted,
// whether the call matched nothing or threw.
const QString kDeleteFirstShow = "削除したいデータを表示してから、削除を行って下さい。";
// The title of a box the screen gives no title of its own.
const QString kApplicationTitle = "Velmaro System";

} // namespace

FrmADD2::FrmADD2()
{
    setObjectName("FrmADD2");
    setWindowTitle("住所・建物名の登録");
    resize(ui::tw(12120), ui::tw(kShortHeight));
    buildControls();
    Form_Load();
}

void FrmADD2::buildControls()
{
    Label1 = label(this, "Label1", "選択されている住所", ui::twRect(240, 150, 2300, 420));
    Label1->setFont(ui::sized(font(), 12, true));
    Text1 = textBox(this, "Text1", ui::twRect(2580, 90, 9300, 520));
    Text1->setFont(ui::sized(font(), 16, true));

    Frame1 = frame(this, "Frame1", QString(), ui::twRect(240, 660, 11640, 2220));
    // The buttons stand five to a row, in two rows: k % 5 gives the column and k / 5 the row, so k
    // = 7 sits at left 120 + 2 * 2300 = 4720 and top 120 + 1020 = 1140.
    for (int k = 0; k < kChoices; ++k) {
        Command1[k] = button(Frame1, indexed("Command1", k), QString(),
                             ui::twRect(120 + (k % 5) * 2300, 120 + (k / 5) * 1020, 2220, 960));
        Command1[k]->setFont(ui::sized(font(), 14, true));
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
    }

    for (int k = 0; k < 5; ++k) {
        Text2[k] = textBox(this, indexed("Text2", k), ui::twRect(360 + k * 2300, 2960, 2220, 480));
        Text2[k]->setFont(ui::sized(font(), 14));
        // Boxes 2 to 4 are chome, banchi and go. The validator rejects pasted non-digits, and the
        // event filter drops non-digit keys before they reach the box.
        if (k >= 2) {
            // The number parts take digits only, typed or pasted.
            Text2[k]->setAttribute(Qt::WA_InputMethodEnabled, false);
            Text2[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Text2[k]->setMaxLength(9);
            Text2[k]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Text2[k]));
            Text2[k]->installEventFilter(this);
        }
    }

    // The address row, left to right: 建物名登録, 戻る, 削除, 登録, 前, 次.
    struct Place {
        int index;
        const char* caption;
        int left;
    };
    // The index is the slot in Command2, so Command2_Click's switch matches the header's numbering
    // and not the order on screen. Only slot 4 is wider, at 1780 twips.
    const Place addressRow[] = {{4, "建物名登録", 240}, {0, "戻る", 2100}, {5, "削除", 3780},
                                {1, "登録", 5460},      {2, "前", 8760},   {3, "次", 10380}};
    for (const Place& p : addressRow)
        Command2[p.index] = button(this, indexed("Command2", p.index), QString::fromUtf8(p.caption),
                                   ui::twRect(p.left, 3600, p.index == 4 ? 1780 : 1500, 900));

    List5 = new FlexGrid(this);
    List5->setObjectName("List(5)");
    List5->setGeometry(ui::twRect(240, 4800, 11640, 3120));
    List5->setFont(ui::sized(font(), 12));
    connect(List5, &FlexGrid::Click, this, [this] { List_Click(5); });

    const char* boxLabels[2] = {"選択されている建物名", "建物名に対してのメモ"};
    for (int k = 0; k < 2; ++k) {
        Label2[k] = label(this, indexed("Label2", k), QString::fromUtf8(boxLabels[k]),
                          ui::twRect(240, 8100 + k * 660, 2400, 420));
        Label2[k]->setFont(ui::sized(font(), 11, true));
        Text4[k] = textBox(this, indexed("Text4", k), ui::twRect(2700, 8040 + k * 660, 5700, 520));
        Text4[k]->setFont(ui::sized(font(), 14));
    }
    Command2[8] = button(this, "Command2(8)", "クリア", ui::twRect(8640, 8040, 1020, 1180));
    Command2[7] = button(this, "Command2(7)", "登録", ui::twRect(9780, 8040, 1020, 1180));
    Command2[6] = button(this, "Command2(6)", "削除", ui::twRect(10860, 8040, 1020, 1180));
    // All nine slots are connected here, so every one of them must have been built above,
    // including 6 to 8 from the building row.
    for (int k = 0; k < 9; ++k) {
        Command2[k]->setFont(ui::sized(font(), 13, true));
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
    }
}

bool FrmADD2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only the three number boxes have this filter installed. A key press on any other watched
        // object falls through to the base handler.
        for (int k = 2; k < 5; ++k) {
            if (watched != Text2[k])
                continue;
            auto* e = static_cast<QKeyEvent*>(event);
            if (Text2_KeyPress(k, e->key(), e->text()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmADD2::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A closed window that is not the default instance is only accepted, so the default instance
    // keeps its state.
    if (loaded() && instance() == this)
        unload();
}

// ---------------------------------------------------------------- set-up

void FrmADD2::Form_Load()
{
    ui::centreOnScreen(this);
    // The stamp is taken before the first list so that every later list and write targets the
    // folder this first read used.
    mFolder.stamp();
    InitAddressForm();
    resize(width(), ui::tw(kShortHeight));
    BuildingPanelOpen = false;
}

void FrmADD2::InitAddressForm()
{
    // This resets everything to the city level. The building grid is cut back to its headings
    // because no address is chosen yet.
    CurrentLevel = addressbook::NoLevel;
    PagePosition = 0;
    ClearAddressParts();
    clearLevelLists(1);
    for (QLineEdit* t : Text2)
        t->clear();
    for (QLineEdit* t : Text4)
        t->clear();
    ListCityValues();
    // The building grid stands with its headings until the first list.
    resetBuildingGrid();
    List5->show();
}

void FrmADD2::resetBuildingGrid()
{
    List5->setRows(1);
    List5->setCols(3);
    List5->setColWidth(0, 500);
    List5->setColWidth(1, 4000);
    List5->setColWidth(2, 6800);
    List5->setRowHeight(0, 300);
    List5->setTextMatrix(0, 0, "ID");
    List5->setTextMatrix(0, 1, "マンション名");
    List5->setTextMatrix(0, 2, "詳細情報");
}

void FrmADD2::ClearAddressParts()
{
    ChosenCity.clear();
    ChosenTown.clear();
    ChosenChome.clear();
    ChosenBanchi.clear();
    Text1->clear();
}

// Levels are 1 to 5 and stored at index level - 1. Clearing from a level also clears every deeper
// level.
void FrmADD2::clearLevelLists(int fromLevel)
{
    for (int level = fromLevel; level <= 5; ++level)
        mLevelLists[level - 1].clear();
}

// ---------------------------------------------------------------- level lists

addressbook::ChosenParts FrmADD2::chosenParts() const
{
    // Built after each Chosen* assignment, so the part just picked is already included when the
    // next level is listed or the address is composed.
    return {ChosenCity, ChosenTown, ChosenChome, ChosenBanchi};
}

void FrmADD2::ClearChoiceButtons()
{
    // Passing an empty list blanks all ten buttons. 前 and 次 stay disabled until a list longer than
    // one page is loaded.
    fillButtons(Command1, {}, 0);
    Command2[2]->setEnabled(false);
    Command2[3]->setEnabled(false);
}

void FrmADD2::listLevel(int level)
{
    // The buttons are blanked before the read. A failed read therefore leaves empty buttons while
    // CurrentLevel keeps its old value.
    ClearChoiceButtons();
    QVector<addressbook::LevelValue> values;
    try {
        ui::BusyCursor busy;
        // A number part stored as 0 is offered too: it is what an empty box registers.
        values = addressbook::ListLevel(mFolder.file("MAIL.dat"), level, chosenParts(), true);
    } catch (const std::exception& e) {
        // The level stays as it was.
        logging::failure(e);
        return;
    }
    PagePosition = 0;
    QStringList& list = mLevelLists[level - 1];
    list.clear();
    for (const addressbook::LevelValue& v : values)
        list << v.value;
    fillButtons(Command1, list, 0);
    // PagePosition 1 marks the first page of a multi-page list. ShowNextPage turns this marker
    // into a start of kChoices + 1. With ten values or fewer, PagePosition stays 0 and paging
    // remains disabled.
    if (list.size() > kChoices) {
        Command2[2]->setEnabled(true);
        Command2[3]->setEnabled(true);
        PagePosition = 1;
    }
    // The level is set only after a successful read. That is why StepBackLevel sets CurrentLevel
    // itself before it relists.
    CurrentLevel = level;
}

void FrmADD2::ListCityValues()
{
    listLevel(addressbook::CityLevel);
}
void FrmADD2::ListTownValues()
{
    listLevel(addressbook::TownLevel);
}
void FrmADD2::ListChomeValues()
{
    listLevel(addressbook::ChomeLevel);
}
void FrmADD2::ListBanchiValues()
{
    listLevel(addressbook::BanchiLevel);
}
void FrmADD2::ListGoValues()
{
    listLevel(addressbook::GoLevel);
}

// ---------------------------------------------------------------- choosing and paging

void FrmADD2::Command1_Click(int index)
{
    ui::beep();
    const QString v = Command1[index]->text();
    // The button caption is the value. The case decides which part it fills, and each case except
    // the go level then lists the next level.
    switch (CurrentLevel) {
    case addressbook::CityLevel:
        ChosenCity = v;
        Text1->setText(addressbook::ComposeAddress(1, chosenParts(), v));
        Text2[0]->setText(v);
        ListTownValues();
        break;
    case addressbook::TownLevel:
        ChosenTown = v;
        Text1->setText(addressbook::ComposeAddress(2, chosenParts(), v));
        Text2[1]->setText(v);
        mBuildingAddress = Text1->text();
        // The buildings are listed for the address as composed so far, so a town alone already
        // shows the buildings filed under it.
        ListAddressBuildings();
        ListChomeValues();
        break;
    case addressbook::ChomeLevel:
        ChosenChome = v;
        Text1->setText(addressbook::ComposeAddress(3, chosenParts(), v));
        Text2[2]->setText(v);
        mBuildingAddress = Text1->text();
        ListAddressBuildings();
        ListBanchiValues();
        break;
    case addressbook::BanchiLevel:
        ChosenBanchi = v;
        Text1->setText(addressbook::ComposeAddress(4, chosenParts(), v));
        Text2[3]->setText(v);
        ListGoValues();
        mBuildingAddress = Text1->text();
        ListAddressBuildings();
        break;
    case addressbook::GoLevel:
        // The level stays, so another go can be chosen at once.
        Text1->setText(addressbook::ComposeAddress(5, chosenParts(), v));
        mBuildingAddress = Text1->text();
        ListAddressBuildings();
        Text2[4]->setText(v);
        break;
    default:
        break;
    }
}

void FrmADD2::showPageFrom(int startRow)
{
    if (CurrentLevel < addressbook::CityLevel)
        return;
    // startRow is 1-based and fillButtons takes a 0-based offset. PagePosition then becomes the
    // 1-based index of the last value shown: with 25 values and a start of 21, five values are
    // shown and PagePosition becomes 25.
    const int shown = fillButtons(Command1, mLevelLists[CurrentLevel - 1], startRow - 1);
    if (shown > 0)
        PagePosition = startRow + shown - 1;
}

void FrmADD2::ShowNextPage()
{
    // With 25 values, PagePosition goes 1, then 20, then 25, and a further 次 stops here.
    if (CurrentLevel < addressbook::CityLevel || PagePosition >= mLevelLists[CurrentLevel - 1].size())
        return;
    showPageFrom(PagePosition == 1 ? kChoices + 1 : PagePosition + 1);
}

void FrmADD2::ShowPreviousPage()
{
    // Counted back from the last value shown.
    showPageFrom(qMax(1, PagePosition - kChoices));
}

void FrmADD2::StepBackLevel()
{
    switch (CurrentLevel) {
    case addressbook::TownLevel:
        clearLevelLists(1);
        Text1->clear();
        // CurrentLevel is stepped back before the relist, so the form stays one level up even if
        // the read fails.
        CurrentLevel = addressbook::CityLevel;
        Text2[1]->clear();
        ListCityValues();
        // The box keeps the city chosen before while every city is offered.
        Text1->setText(ChosenCity);
        break;
    case addressbook::ChomeLevel:
        clearLevelLists(2);
        Text1->setText(addressbook::ComposeAddress(1, chosenParts(), ChosenCity));
        CurrentLevel = addressbook::TownLevel;
        Text2[2]->clear();
        ListTownValues();
        break;
    case addressbook::BanchiLevel:
        clearLevelLists(3);
        Text1->setText(addressbook::ComposeAddress(2, chosenParts(), ChosenTown));
        CurrentLevel = addressbook::ChomeLevel;
        Text2[3]->clear();
        ListChomeValues();
        break;
    case addressbook::GoLevel:
        clearLevelLists(4);
        Text1->setText(addressbook::ComposeAddress(3, chosenParts(), ChosenChome));
        CurrentLevel = addressbook::BanchiLevel;
        Text2[4]->clear();
        ListBanchiValues();
        break;
    default:
        break;
    }
}

void FrmADD2::ShowAddressLevel()
{
    // The level is at least city, so an unset level relists the cities. The Text2 boxes are
    // cleared from the current level down to go; at the chome level, for example, boxes 2 to 4 are
    // cleared.
    const int level = qMax(int(addressbook::CityLevel), CurrentLevel);
    mLevelLists[level - 1].clear();
    for (int k = level - 1; k < 5; ++k)
        Text2[k]->clear();
    listLevel(level);
}

// ---------------------------------------------------------------- address rows

void FrmADD2::RegisterAddress()
{
    // The write is refused when the counter now works in a different data folder from the one
    // stamped at load.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    try {
        ui::BusyCursor busy;
        addressbook::AddAddress(
            mFolder.file("MAIL.dat"),
            {Text2[0]->text(), Text2[1]->text(), Text2[2]->text(), Text2[3]->text(), Text2[4]->text()});
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、住所を登録する事が出来ませんでした。", Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // The current level is relisted so that the added row appears on the buttons.
    ShowAddressLevel();
    msgbox::show("住所の登録が完了しました。", Style::Information, msgbox::kAppTitle, this);
}

bool FrmADD2::DeleteAddress()
{
    int deleted = 0;
    try {
        ui::BusyCursor busy;
        deleted = addressbook::DeleteAddresses(
            mFolder.file("MAIL.dat"),
            {Text2[0]->text(), Text2[1]->text(), Text2[2]->text(), Text2[3]->text(), Text2[4]->text()});
    } catch (const std::exception& e) {
        logging::failure(e);
        deleted = 0;
    }
    // Zero deleted and a thrown error end alike: the message is shown, and false means
    // askAndDelete reports no completion.
    if (deleted == 0) {
        msgbox::show(kDeleteFirstShow, Style::Exclamation, msgbox::kOperationError, this);
        return false;
    }
    ShowAddressLevel();
    return true;
}

// ---------------------------------------------------------------- buildings

void FrmADD2::ListAddressBuildings()
{
    ui::BusyCursor busy;
    // The grid is reset and the name and memo boxes cleared before the read, so a failed read
    // leaves headings only and keeps the current pick.
    resetBuildingGrid();
    Text4[0]->clear();
    Text4[1]->clear();
    QVector<addressbook::Building> rows;
    try {
        rows = addressbook::ListBuildings(mFolder.file("BILL.dat"), mBuildingAddress);
    } catch (const std::exception& e) {
        logging::failure(e);
        return;
    }
    FlexGrid::BulkFill fill(List5);
    List5->setRows(1 + rows.size());
    bool pickListed = false;
    for (int r = 0; r < rows.size(); ++r) {
        List5->setTextMatrix(r + 1, 0, QString::number(rows[r].id));
        List5->setTextMatrix(r + 1, 1, rows[r].name);
        List5->setTextMatrix(r + 1, 2, rows[r].memo);
        // The pick is kept only if its id appears among the rows just read.
        pickListed = pickListed || rows[r].id == SelectedBuildingId;
    }
    // A pick stays for another 登録 while its building is listed; once the
    // list shows another address, a pick nobody can see would rename or
    // delete a building there.
    if (!pickListed)
        SelectedBuildingId = 0;
}

void FrmADD2::List_Click(int)
{
    // Row 0 holds the headings, so data rows start at 1 and map to rows[r] at grid row r + 1.
    const int row = List5->Row();
    // The heading row and an empty grid pick nothing.
    if (row < 1 || row >= List5->Rows())
        return;
    // The id comes from column 0. A nonzero id turns the next 登録 into an overwrite of that
    // building.
    SelectedBuildingId = numbers::ValWhole(List5->TextMatrix(row, 0));
    Text4[0]->setText(List5->TextMatrix(row, 1));
    Text4[1]->setText(List5->TextMatrix(row, 2));
}

bool FrmADD2::RegisterBuilding()
{
    // CurrentLevel reaches the banchi level only after a chome has been chosen, so a new building
    // is always filed under at least town and chome.
    if (CurrentLevel < addressbook::BanchiLevel) {
        msgbox::show("番地データを表示させた上で登録を行って下さい。", Style::OkOnly, kApplicationTitle, this);
        return false;
    }
    try {
        ui::BusyCursor busy;
        // The building is filed under the text of Text1 as it stands, which may have been edited
        // by hand, and not under mBuildingAddress.
        addressbook::AddBuilding(mFolder.file("BILL.dat"), Text1->text(), Text4[0]->text(), Text4[1]->text());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、建物名を登録する事が出来ませんでした。", Style::Exclamation, msgbox::kOperationError,
                     this);
        return false;
    }
    ShowAddressLevel();
    msgbox::show("建物名の登録が完了しました。", Style::Information, msgbox::kAppTitle, this);
    return true;
}

void FrmADD2::OverwriteBuilding()
{
    bool stored = false;
    try {
        ui::BusyCursor busy;
        // A false return and a thrown error both end in the same failure message, and the grid is
        // left unchanged.
        stored = addressbook::UpdateBuilding(mFolder.file("BILL.dat"), SelectedBuildingId, Text4[0]->text(),
                                             Text4[1]->text());
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    if (!stored) {
        msgbox::show("システムエラーの為、建物名を上書きする事が出来ませんでした。", Style::Exclamation,
                     "操作エラー", this);
        return;
    }
    msgbox::show("上書き保存を行いました。", Style::Information, msgbox::kAppTitle, this);
    // The grid is relisted under Text1, so if the address box was edited, a different address's
    // buildings are listed.
    mBuildingAddress = Text1->text();
    ListAddressBuildings();
}

bool FrmADD2::DeleteBuilding()
{
    bool deleted = false;
    try {
        ui::BusyCursor busy;
        deleted = addressbook::DeleteBuilding(mFolder.file("BILL.dat"), SelectedBuildingId);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    if (!deleted) {
        msgbox::show(kDeleteFirstShow, Style::Exclamation, msgbox::kOperationError, this);
        return false;
    }
    // The pick is reset before the relist because the deleted id can no longer match any row.
    SelectedBuildingId = 0;
    mBuildingAddress = Text1->text();
    ListAddressBuildings();
    return true;
}

// ---------------------------------------------------------------- typed text

// Control characters (pasted or sent by a scanner) never reach the address
// master or the building list, nor through them a customer's address.

bool FrmADD2::TypedAddressAccepted()
{
    static const char* const captions[5] = {"市区", "町名", "丁目", "番地", "号"};
    QVector<typedboxes::TypedBox> boxes;
    for (int k = 0; k < 5; ++k)
        boxes.append({Text2[k], Text2[k]->text(), captions[k]});
    return typedboxes::Accepted(this, boxes);
}

bool FrmADD2::TypedBuildingAccepted()
{
    // An overwrite keeps the address the building was filed under.
    QVector<typedboxes::TypedBox> boxes;
    // With a pick, the address box is not written, so it is not checked either.
    if (SelectedBuildingId == 0)
        boxes.append({Text1, Text1->text(), "住所"});
    boxes.append({Text4[0], Text4[0]->text(), "建物名"});
    boxes.append({Text4[1], Text4[1]->text(), "建物名に対してのメモ"});
    return typedboxes::Accepted(this, boxes);
}

// ---------------------------------------------------------------- buttons

void FrmADD2::askAndDelete(const QString& question, const std::function<bool()>& remove)
{
    // Asked before the question: what another shop's list picked deletes
    // nothing here.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    // Any answer other than Yes ends with the interrupted message, and remove is never called.
    if (msgbox::show(question, Style::YesNoQuestion, kApplicationTitle, this) != msgbox::Yes) {
        msgbox::show("削除できませんでした。", Style::Exclamation, "操作中断", this);
        return;
    }
    if (remove())
        msgbox::show("削除が完了しました。", Style::Information, "操作完了", this);
}

void FrmADD2::Command2_Click(int index)
{
    ui::beep();
    switch (index) {
    case 0:
        StepBackLevel();
        break;
    case 1:
        if (TypedAddressAccepted())
            RegisterAddress();
        break;
    case 2:
        ShowPreviousPage();
        break;
    case 3:
        ShowNextPage();
        break;
    case 4:
        // Toggling 建物名登録 switches between the two heights. The building controls stay laid out
        // below the short height and are only cut off.
        BuildingPanelOpen = !BuildingPanelOpen;
        resize(width(), ui::tw(BuildingPanelOpen ? kTallHeight : kShortHeight));
        break;
    case 5:
        askAndDelete("表示された住所データを削除してもいいですか？", [this] { return DeleteAddress(); });
        break;
    case 6:
        // With no row picked there is nothing to delete, so the question is not asked.
        if (SelectedBuildingId == 0) {
            msgbox::show("上記のリストから削除したい項目を選択した上で、削除を行って下さい。", Style::Exclamation,
                         "Tarvoni!", this);
        } else {
            askAndDelete(Text4[0]->text() + "の建物名データを削除してもいいですか？", [this] { return DeleteBuilding(); });
        }
        break;
    case 7:
        // Once the folder changed, the building picked and the address shown
        // are another shop's: neither is written here.
        if (!TypedBuildingAccepted() || !datafolder::WriteAllowed(mFolder, this))
            break;
        // A picked building is overwritten. Otherwise a new one is added, and the grid is relisted
        // under Text1 whether or not the addition succeeded.
        if (SelectedBuildingId != 0) {
            OverwriteBuilding();
        } else {
            RegisterBuilding();
            mBuildingAddress = Text1->text();
            ListAddressBuildings();
        }
        break;
    case 8:
        // Resetting the pick makes the next 登録 add a new building instead of overwriting the one
        // shown.
        SelectedBuildingId = 0;
        Text4[0]->clear();
        Text4[1]->clear();
        Text4[0]->setFocus();
        break;
    default:
        break;
    }
}

bool FrmADD2::Text2_KeyPress(int index, int key, const QString& text)
{
    // Boxes 0 and 1 are never filtered. This guard keeps a stray call from dropping their keys.
    if (index < 2)
        return false;
    if (key == Qt::Key_Backspace)
        return false;
    // Editing keys without a character (arrows, delete) go through.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // A key is kept only if it is a single ASCII digit. Both "a" and a full-width "５" are dropped,
    // because the comparison is against '0' to '9'.
    return !(text.size() == 1 && text.at(0) >= '0' && text.at(0) <= '9');
}
