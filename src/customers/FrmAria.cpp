/*
 * Edits the prefecture list in MAIL.dat of the stamped data folder, and the display order of the
 * cities filed under one chosen prefecture. Form_Load stamps the folder, sets up both grids and
 * fills the prefecture grid. Clicking a prefecture row copies its key, name and order into
 * mPrefectureId and the two left boxes, then lists its cities. Clicking a city row does the same
 * for mCityId and the right boxes. Each save or delete checks the typed text and the folder stamp
 * before it writes, then drops the selection and reloads the grid concerned, so an id of 0 means
 * no row is chosen.
 */
#include "customers/FrmAria.h"

#include "customers/AddressBook.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/Trim.h"
#include "shared/TypedBoxes.h"
#include "shared/Numbers.h"

#include <QCloseEvent>
#include <cmath>
#include <exception>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

// Shown by pickRow when the grid's current row is the title row or lies past the last data row.
const QString kClickARow = "項目が表示されている部分をクリックしてください。";
const QString kNoName = "県名が入力されていません";
// Shown when an update or an order save returns false, that is, when the address book reports no
// row written for the chosen key.
const QString kNoRow = "データが存在しません。";
// Used both when the chosen prefecture is no longer in the file and when the delete throws.
const QString kDeleteFailed = "削除したいデータをリスト上にて選択してから削除を実行して下さい。";

// Shows the rows under the title row: key (hidden), name, order.
void showRows(FlexGrid* grid, const QVector<addressbook::AreaRow>& rows)
{
    // The BulkFill guard lives until the function returns, so every cell below is written while it
    // holds the grid.
    FlexGrid::BulkFill fill(grid);
    // Row 0 is the title row, so n rows need n + 1 grid rows. For example, 3 prefectures give 4
    // grid rows, filled at rows 1 to 3.
    grid->setRows(1 + int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        const addressbook::AreaRow& row = rows[r - 1];
        // Column 0 holds the key that pickRow reads back with ValWhole. setUpGrid hides this
        // column.
        grid->setTextMatrix(r, 0, row.id);
        grid->setTextMatrix(r, 1, row.name);
        grid->setTextMatrix(r, 2, row.order);
    }
}

} // namespace

FrmAria::FrmAria()
{
    setObjectName("FrmAria");
    setWindowTitle("エリアの設定");
    resize(ui::tw(9360), ui::tw(7080));
    buildControls();
    // Form_Load runs after buildControls because it fills the grids and boxes that buildControls
    // creates.
    Form_Load();
}

void FrmAria::buildControls()
{
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(11);
    Label1 = label(this, "Label1", "県名の登録・編集", ui::twRect(240, 180, 3600, 360));
    Label4 = label(this, "Label4", "市区町村の表示順位の編集", ui::twRect(4860, 180, 4200, 360));
    Label2 = label(this, "Label2", "⇒", ui::twRect(4260, 2400, 480, 480));
    for (QLabel* l : {Label1, Label4, Label2})
        l->setFont(bold);

    RList5 = new FlexGrid(this);
    RList5->setObjectName("RList5");
    RList5->setGeometry(ui::twRect(240, 600, 3840, 4200));
    RList6 = new FlexGrid(this);
    RList6->setObjectName("RList6");
    RList6->setGeometry(ui::twRect(4860, 600, 4260, 4200));
    connect(RList5, &FlexGrid::Click, this, &FrmAria::RList5_Click);
    connect(RList6, &FlexGrid::Click, this, &FrmAria::RList6_Click);

    Label32 = label(this, "Label32", "県名", ui::twRect(240, 4980, 700, 420));
    TxKen1 = textBox(this, "TxKen1", ui::twRect(960, 4920, 3120, 460));
    Label29 = label(this, "Label29", "順位", ui::twRect(240, 5520, 700, 420));
    TxKen2 = textBox(this, "TxKen2", ui::twRect(960, 5460, 1200, 460));
    Command20 = button(this, "Command20", "削除", ui::twRect(960, 6060, 960, 720));
    Command18 = button(this, "Command18", "クリア", ui::twRect(2040, 6060, 960, 720));
    Command19 = button(this, "Command19", "保存", ui::twRect(3120, 6060, 960, 720));

    Label3 = label(this, "Label3", "市区", ui::twRect(4860, 4980, 700, 420));
    Txs1 = textBox(this, "Txs1", ui::twRect(5580, 4920, 3540, 460));
    Label10 = label(this, "Label10", "順位", ui::twRect(4860, 5520, 700, 420));
    Txs2 = textBox(this, "Txs2", ui::twRect(5580, 5460, 1200, 460));
    Command16 = button(this, "Command16", "クリア", ui::twRect(7080, 6060, 960, 720));
    Command17 = button(this, "Command17", "保存", ui::twRect(8160, 6060, 960, 720));
    // The two order boxes take no input-method composition, so keys go straight in as plain
    // characters.
    for (QLineEdit* t : {TxKen2, Txs2})
        t->setAttribute(Qt::WA_InputMethodEnabled, false);

    connect(Command16, &QPushButton::clicked, this, &FrmAria::Command16_Click);
    connect(Command17, &QPushButton::clicked, this, &FrmAria::Command17_Click);
    connect(Command18, &QPushButton::clicked, this, &FrmAria::Command18_Click);
    connect(Command19, &QPushButton::clicked, this, &FrmAria::Command19_Click);
    connect(Command20, &QPushButton::clicked, this, &FrmAria::Command20_Click);
}

void FrmAria::closeEvent(QCloseEvent* event)
{
    // The close is always accepted. Only the loaded default instance unloads itself, so closing
    // any other instance leaves the default one alone.
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

void FrmAria::setUpGrid(FlexGrid* grid, const QString& nameTitle, int nameWidth)
{
    // Cutting the grid to its title row drops any data rows from an earlier fill. The key column
    // gets width 0 and is hidden, and the order column is a fixed 600 wide.
    grid->setCols(3);
    grid->setRows(1);
    grid->setColWidth(0, 0);
    grid->setColWidth(1, nameWidth);
    grid->setColWidth(2, 600);
    grid->setTextMatrix(0, 0, "ID");
    grid->setTextMatrix(0, 1, nameTitle);
    grid->setTextMatrix(0, 2, "順位");
    grid->setColumnHidden(0, true);
}

// ---------------------------------------------------------------- load

void FrmAria::Form_Load()
{
    ui::centreOnScreen(this);
    setUpGrid(RList5, "県名", 2300);
    setUpGrid(RList6, "市区", 2800);
    // Stamping before LoadPrefectures makes the first list come from the same folder that later
    // writes are checked against by WriteAllowed.
    mFolder.stamp();
    LoadPrefectures();
    TxKen1->clear();
    TxKen2->clear();
    Txs1->clear();
    Txs2->clear();
    // With both ids at 0, the first prefecture save adds a row instead of updating one.
    mPrefectureId = 0;
    mCityId = 0;
}

void FrmAria::LoadPrefectures()
{
    // The grid is cut to its title row before the read, so a failed read leaves an empty list and
    // not the previous rows.
    RList5->setRows(1);
    try {
        // A failed read is only logged; no message box is shown.
        showRows(RList5, addressbook::ListPrefectures(mailFile()));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmAria::LoadCities()
{
    // Cities are looked up by the trimmed text of the name box, not by mPrefectureId. Editing that
    // box therefore changes which cities a later reload returns.
    const QString prefecture = Trim(TxKen1->text());
    try {
        showRows(RList6, addressbook::ListCities(mailFile(), prefecture));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- choosing

bool FrmAria::pickRow(FlexGrid* grid, qint64& id, QLineEdit* name, QLineEdit* order)
{
    // Row() is the grid's current row. Row 0 is the title, and any row at or past Rows() holds no
    // data.
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows()) {
        msgbox::show(kClickARow, Style::Exclamation, msgbox::kOperationError, this);
        return false;
    }
    // ValWhole turns the hidden key text into the id. The name and order are copied to the boxes
    // exactly as the grid shows them.
    id = numbers::ValWhole(grid->TextMatrix(row, 0));
    name->setText(grid->TextMatrix(row, 1));
    order->setText(grid->TextMatrix(row, 2));
    // The order box gets the focus with its text selected, so typing replaces the order at once.
    order->setFocus();
    order->selectAll();
    return true;
}

void FrmAria::RList5_Click()
{
    // Cities reload only when a data row was picked. After a miss, the city grid stays as it was.
    if (pickRow(RList5, mPrefectureId, TxKen1, TxKen2))
        LoadCities();
}

void FrmAria::RList6_Click()
{
    // A city pick sets only mCityId and the two right boxes; the city name box is never saved.
    pickRow(RList6, mCityId, Txs1, Txs2);
}

// ---------------------------------------------------------------- prefectures

void FrmAria::Command19_Click()
{
    // Control characters (pasted or sent by a scanner) never reach the
    // stored prefectures.
    if (!typedboxes::Accepted(this, {{TxKen1, TxKen1->text(), "県名"}, {TxKen2, TxKen2->text(), "順位"}}))
        return;
    // Once the folder changed, the list and the prefecture picked are
    // another shop's.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    // Picking a row sets mPrefectureId, so a picked prefecture is updated and an unpicked one is
    // added.
    if (mPrefectureId != 0)
        UpdatePrefecture();
    else
        AddPrefecture();
}

void FrmAria::UpdatePrefecture()
{
    const QString name = Trim(TxKen1->text());
    // A name that is blank after trimming is refused before any write.
    if (name.isEmpty()) {
        msgbox::show(kNoName, Style::Exclamation, msgbox::kInputError, this);
        TxKen1->setFocus();
        return;
    }
    const QString orderText = Trim(TxKen2->text());
    // The busy cursor lasts until the function returns, covering the write and the reload.
    ui::BusyCursor busy;
    try {
        // StrictInt runs inside the try. If it throws on bad order text, the K-1 message is shown
        // and the selection and boxes stay for correction.
        const qint64 order = numbers::StrictInt(orderText);
        // A false return shows the message, but the code still goes on to clear the boxes and
        // reload the list.
        if (!addressbook::UpdatePrefecture(mailFile(), mPrefectureId, name, order))
            msgbox::show(kNoRow, Style::Critical, msgbox::kSystemError, this);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、県名を更新する事が出来ませんでした。（K-1)", Style::Critical, msgbox::kSystemError,
                     this);
        return;
    }
    // After the write, or after a false return, the selection is dropped and the list is reread,
    // so the grid shows the stored order.
    mPrefectureId = 0;
    LoadPrefectures();
    TxKen1->clear();
    TxKen2->clear();
    TxKen1->setFocus();
}

void FrmAria::AddPrefecture()
{
    // Adding needs both a name and an order that are non-blank after trimming.
    if (Trim(TxKen1->text()).isEmpty()) {
        msgbox::show(kNoName, Style::Exclamation, msgbox::kInputError, this);
        TxKen1->setFocus();
        return;
    }
    if (Trim(TxKen2->text()).isEmpty()) {
        msgbox::show("順位が入力されていません", Style::Exclamation, msgbox::kInputError, this);
        TxKen2->setFocus();
        return;
    }
    // The name as typed; the database numbers the row.
    const QString name = TxKen1->text();
    const QString orderText = TxKen2->text();
    ui::BusyCursor busy;
    try {
        // The order is converted inside the try, so bad order text shows the K-2 message and
        // leaves both boxes as typed.
        addressbook::AddPrefecture(mailFile(), name, numbers::StrictInt(orderText));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為県名を登録する事が出来ませんでした。（K-2)", Style::Critical, msgbox::kSystemError,
                     this);
        return;
    }
    LoadPrefectures();
    TxKen1->clear();
    TxKen2->clear();
    mPrefectureId = 0;
    TxKen1->setFocus();
}

// Dropping the selection makes the next prefecture save an add.
void FrmAria::Command18_Click()
{
    mPrefectureId = 0;
    TxKen1->clear();
    TxKen2->clear();
    // The city grid is cut to its title row, because its cities belonged to the prefecture just
    // dropped.
    RList6->setRows(1);
}

void FrmAria::Command20_Click()
{
    if (mPrefectureId == 0) {
        msgbox::show("削除する項目を選択して下さい。", Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // A changed folder refuses the delete before the file is read or the question is asked.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    const QString name = TxKen1->text();
    try {
        // The picked key is looked up in the file first. When it is gone, the warning shows and
        // the selection stays.
        if (!addressbook::PrefectureExists(mailFile(), mPrefectureId)) {
            msgbox::show(kDeleteFailed, Style::Exclamation, msgbox::kOperationError, this);
            return;
        }
        // Only Yes deletes. Either answer then falls through to clearing the boxes and reloading
        // the list.
        if (msgbox::show(name + "を削除してもいいですか？", Style::YesNoQuestion, QString(), this) == msgbox::Yes) {
            addressbook::DeletePrefecture(mailFile(), mPrefectureId);
            msgbox::show("削除が完了しました。", Style::Information, "操作完了", this);
        } else {
            msgbox::show("削除できませんでした。", Style::Exclamation, "操作中断", this);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kDeleteFailed, Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    mPrefectureId = 0;
    TxKen1->clear();
    TxKen2->clear();
    LoadPrefectures();
    TxKen1->setFocus();
}

// ---------------------------------------------------------------- cities

void FrmAria::Command17_Click()
{
    // An order save needs a picked city, because it is written by mCityId alone.
    if (mCityId == 0) {
        msgbox::show("リストから項目が選択されていません。\r\n項目を選択⇒編集後に保存を行ってください。",
                     Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // The control-character check runs before the emptiness check, so a box holding only a control
    // character gets the control-character message.
    if (!typedboxes::Accepted(this, {{Txs2, Txs2->text(), "表示順位"}}))
        return;
    if (Txs2->text().isEmpty()) {
        msgbox::show("表示順位が入力されていません。", Style::Exclamation, msgbox::kInputError, this);
        Txs2->setFocus();
        return;
    }
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    // Trimmed, so blanks around the number do not reach StrictInt.
    const QString orderText = Trim(Txs2->text());
    ui::BusyCursor busy;
    try {
        // A false return shows the message, yet the city list is still reloaded below.
        if (!addressbook::SetCityOrder(mailFile(), mCityId, numbers::StrictInt(orderText)))
            msgbox::show(kNoRow, Style::Critical, msgbox::kSystemError, this);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為市区情報を登録する事が出来ませんでした。（C-1)", Style::Critical,
                     "システムレラー", this);
        return;
    }
    // The city selection is dropped and the list is reread for the name in TxKen1. The city boxes
    // keep what was typed.
    mCityId = 0;
    LoadCities();
}

void FrmAria::Command16_Click()
{
    // Only the city selection and boxes are cleared; the city grid keeps its rows.
    mCityId = 0;
    Txs1->clear();
    Txs2->clear();
}
