/*
 * Edits the memo category names, and the templates of one chosen category, in Touch.dat of the
 * stamped data folder. Form_Load stamps the folder and puts the category names on both the buttons
 * and the edit boxes, keeping a copy in mGroupSnapshot. Clicking a category records its index and
 * caption and reads its templates, keeping their names and colour texts in mNameSnapshot and
 * mColourSnapshot. While the operator types, each box copies its text onto its button, and a
 * template button opens a colour chooser whose result is kept in mSlotColour. Each 保存 compares the
 * boxes with the snapshots, checks for control characters and the folder stamp, writes only the
 * changed slots in one call, and updates the snapshots only after that call succeeds.
 */
#include "customers/FrmN3REC.h"

#include "menus/FrmMENRec.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>
#include "shared/FolderGuard.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

#include <QCloseEvent>
#include <exception>

using namespace controls;
using msgbox::Style;

namespace {

// Colour number every template slot starts with and returns to whenever the slots are cleared.
constexpr qint64 kButtonFaceNumber = -2147483633;
const QColor kSelectedGrey(0x80, 0x80, 0x80);

const QString kNoCategory = "カテゴリが選択されていません。\r\nカテゴリを選択して下さい。";
const QString kNothingChanged = "変更箇所が無かった為、登録作業は行われませんでした。";
const QString kLoadCategoriesFailed = "システムエラーの為、カテゴリをロードする事が出来ませんでした。";
const QString kLoadTemplatesFailed = "システムエラーの為、メモ詳細をロードする事が出来ませんでした。";
const QString kSaveCategoryFailed = "システムエラーの為、グループを登録する事が出来ませんでした。";
const QString kSaveTemplateFailed = "システムエラーの為、詳細を登録する事が出来ませんでした。";

QLineEdit* limitedBox(QWidget* parent, const QString& name, const QRect& r)
{
    QLineEdit* t = textBox(parent, name, r);
    // Every category and template box takes at most 16 characters.
    t->setMaxLength(16);
    t->setFont(ui::sized(t->font(), 12));
    return t;
}

// The end of a save: a failure when any row failed, else completion or
// "nothing changed".
void reportSave(QWidget* form, bool changed, bool failed, const QString& failure, const QString& done,
                const QString& doneTitle)
{
    // A failure takes precedence over a change. For example, changed and failed together show only
    // the failure message.
    if (failed)
        msgbox::show(failure, Style::Exclamation, msgbox::kSystemError, form);
    else if (changed)
        msgbox::show(done, Style::Information, doneTitle, form);
    else
        msgbox::show(kNothingChanged, Style::Information, "作業完了", form);
}

} // namespace

FrmN3REC::FrmN3REC()
{
    setObjectName("FrmN3REC");
    setWindowTitle("メモの登録");
    resize(ui::tw(14040), ui::tw(8700));
    // Every slot starts from kButtonFaceNumber, so mSlotColour has a value for each slot before
    // any template is read.
    mSlotColour.fill(kButtonFaceNumber);
    buildControls();
    // Handlers are connected after every button and box exists, because the loops index the
    // arrays.
    connectHandlers();
    Form_Load();
}

void FrmN3REC::buildControls()
{
    Label1 = label(this, "Label1", "メモカテゴリーの登録", ui::twRect(240, 120, 5000, 400));
    Label1->setFont(ui::sized(font(), 13, true));
    for (int k = 0; k < kCategories; ++k) {
        // Categories are stacked 660 apart. For example, k = 3 gives top 600 + 3 * 660 = 2580.
        const int top = 600 + k * 660;
        Command1[k] = button(this, indexed("Command1", k), QString(), ui::twRect(240, top, 2500, 600));
        Command1[k]->setFont(ui::sized(font(), 12, true));
        Text2[k] = limitedBox(this, indexed("Text2", k), ui::twRect(2820, top + 90, 2400, 420));
    }
    Command3 = button(this, "Command3", "保存", ui::twRect(3720, 7280, 1500, 800));

    Label2 = label(this, "Label2", "メモ詳細の登録", ui::twRect(5700, 120, 5000, 400));
    Label2->setFont(ui::sized(font(), 13, true));
    for (int k = 0; k < kSlots; ++k) {
        // Slots fill two columns of five. For example, k = 7 gives left 5700 + 4140 = 9840 and top
        // 600 + 2 * 1300 = 3200.
        const int left = 5700 + (k / 5) * 4140;
        const int top = 600 + (k % 5) * 1300;
        Command2[k] = button(this, indexed("Command2", k), QString(), ui::twRect(left, top, 2100, 1150));
        Command2[k]->setFont(ui::sized(font(), 12, true));
        Text3[k] = limitedBox(this, indexed("Text3", k), ui::twRect(left + 2160, top + 360, 1860, 420));
    }
    Command4 = button(this, "Command4", "クリア", ui::twRect(10680, 7280, 1500, 800));
    Command5 = button(this, "Command5", "保存", ui::twRect(12280, 7280, 1500, 800));
    for (QPushButton* b : {Command3, Command4, Command5})
        b->setFont(ui::sized(font(), 13, true));
    Label4 = label(this, "Label4", "住所カテゴリー・住所詳細それぞれ編集毎に必ず保存を行ってください。",
                   ui::twRect(240, 8200, 13000, 360));
    Label4->setStyleSheet("color: rgb(192, 0, 0);");
}

void FrmN3REC::connectHandlers()
{
    for (int k = 0; k < kCategories; ++k) {
        connect(Command1[k], &QPushButton::pressed, this, [this, k] { Command1_MouseDown(k); });
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        // Each box's events reach eventFilter, which hands them to the Text2 and Text3 handlers.
        Text2[k]->installEventFilter(this);
    }
    for (int k = 0; k < kSlots; ++k) {
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
        Text3[k]->installEventFilter(this);
    }
    connect(Command3, &QPushButton::clicked, this, &FrmN3REC::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmN3REC::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmN3REC::Command5_Click);
}

bool FrmN3REC::eventFilter(QObject* watched, QEvent* event)
{
    // The three entries are key-up, got-focus and lost-focus. Category boxes have no got-focus
    // handler.
    routeBoxEvent(watched, event, Text2,
                  {[this](int i) { Text2_KeyUp(i); }, nullptr, [this](int i) { Text2_LostFocus(i); }});
    routeBoxEvent(watched, event, Text3,
                  {[this](int i) { Text3_KeyUp(i); }, [this](int i) { Text3_GotFocus(i); },
                   [this](int i) { Text3_LostFocus(i); }});
    // The base filter decides the result, so the boxes still receive every event.
    return QWidget::eventFilter(watched, event);
}

void FrmN3REC::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The close is always accepted. Form_QueryUnload unloads only the loaded default instance.
    Form_QueryUnload();
}

void FrmN3REC::Form_QueryUnload()
{
    // Closing drops the edits and snapshots; the next opening reads afresh.
    if (loaded() && instance() == this)
        unload();
}

void FrmN3REC::SetSlotColour(int slot, qint64 colourNumber)
{
    // The number, not the button's painted colour, is what the save compares and writes.
    mSlotColour[slot] = colourNumber;
    ui::setBackColor(Command2[slot], ui::fromColorNumber(colourNumber));
}

// ---------------------------------------------------------------- load

void FrmN3REC::Form_Load()
{
    ui::centreOnScreen(this);
    ClearCategories();
    ClearMemoSlots();
    // The folder is stamped before the first read, so the names come from the folder that later
    // saves are checked against.
    mFolder.stamp();
    LoadCategories();
    // No category is chosen after a load, so the template save is refused until a category is
    // clicked.
    mGroupName.clear();
    mGroupIndex = 0;
    mGroupChosen = false;
}

void FrmN3REC::ClearCategories()
{
    for (int k = 0; k < kCategories; ++k) {
        Command1[k]->setText(QString());
        ui::setBackColor(Command1[k], ui::buttonFace());
        Text2[k]->clear();
    }
    for (QPushButton* b : Command2)
        b->setText(QString());
}

void FrmN3REC::ClearMemoSlots()
{
    for (int k = 0; k < kSlots; ++k) {
        Command2[k]->setText(QString());
        SetSlotColour(k, kButtonFaceNumber);
        Text3[k]->clear();
    }
}

void FrmN3REC::LoadCategories()
{
    // A category whose row cannot be read compares as empty at the save.
    mGroupSnapshot = QStringList(kCategories, QString());
    try {
        const QStringList names = memotemplates::CategoryNames(mFolder.file("Touch.dat"), false);
        for (int k = 0; k < names.size(); ++k) {
            Command1[k]->setText(names[k]);
            Text2[k]->setText(names[k]);
            mGroupSnapshot[k] = names[k];
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadCategoriesFailed, Style::Exclamation, msgbox::kSystemError, this);
    }
}

void FrmN3REC::LoadMemoSlots()
{
    // Clearing resets every slot to kButtonFaceNumber, so a template without a stored colour shows
    // the default face.
    ClearMemoSlots();
    // The snapshots are rebuilt with one entry per row read. Command5_Click uses their length to
    // tell stored rows from empty slots.
    mNameSnapshot.clear();
    mColourSnapshot.clear();
    try {
        ui::BusyCursor busy;
        const QVector<memotemplates::Template> rows = memotemplates::TemplatesOf(mFolder.file("Touch.dat"), mGroupIndex);
        for (int k = 0; k < rows.size(); ++k) {
            Command2[k]->setText(rows[k].name);
            if (!rows[k].colour.isEmpty())
                SetSlotColour(k, numbers::StrictWhole(rows[k].colour));
            Text3[k]->setText(rows[k].name);
            mNameSnapshot << rows[k].name;
            mColourSnapshot << rows[k].colour;
        }
    } catch (const std::exception& e) {
        // Nothing half-read stays to be saved over the stored rows.
        logging::failure(e);
        ClearMemoSlots();
        mNameSnapshot.clear();
        mColourSnapshot.clear();
        // With mGroupChosen false, 保存 refuses until a category is read cleanly.
        mGroupChosen = false;
        msgbox::show(kLoadTemplatesFailed, Style::Exclamation, msgbox::kSystemError, this);
    }
}

// ---------------------------------------------------------------- choosing and editing

void FrmN3REC::Command1_MouseDown(int index)
{
    for (QPushButton* b : Command1)
        ui::setBackColor(b, ui::buttonFace());
    ui::setBackColor(Command1[index], kSelectedGrey);
}

void FrmN3REC::Command1_Click(int index)
{
    ui::beep();
    // The category name is taken from the button caption, which may already carry unsaved text
    // copied from its Text2 box.
    mGroupName = Command1[index]->text();
    mGroupIndex = index;
    mGroupChosen = true;
    LoadMemoSlots();
}

void FrmN3REC::Command2_Click(int index)
{
    ui::beep();
    // The colour reaches the table with the next template save.
    try {
        // The chooser starts from the slot's current colour. An invalid result leaves the slot as
        // it was.
        const QColor chosen = FrmMENRec::ChooseColor(ui::fromColorNumber(mSlotColour[index]), this);
        if (chosen.isValid())
            SetSlotColour(index, ui::toColorNumber(chosen));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmN3REC::Command4_Click()
{
    // クリア rereads the category from the file, discarding unsaved names and colours.
    LoadMemoSlots();
}

void FrmN3REC::Text2_KeyUp(int index)
{
    Command1[index]->setText(Text2[index]->text());
}

void FrmN3REC::Text2_LostFocus(int index)
{
    Command1[index]->setText(Text2[index]->text());
}

void FrmN3REC::Text3_GotFocus(int)
{
    // The box still takes the focus after the warning. An empty mGroupName also results from
    // clicking a category whose caption is empty.
    if (mGroupName.isEmpty())
        msgbox::show(kNoCategory, Style::Exclamation, msgbox::kOperationError, this);
}

void FrmN3REC::Text3_KeyUp(int index)
{
    Command2[index]->setText(Text3[index]->text());
}

void FrmN3REC::Text3_LostFocus(int index)
{
    Command2[index]->setText(Text3[index]->text());
}

// ---------------------------------------------------------------- saves

bool FrmN3REC::TypedBoxAccepted(QLineEdit* box, const QString& caption)
{
    // Control characters (pasted or sent by a scanner) never reach the
    // stored templates, nor through them a customer's memo.
    if (!Module1::HasControlCharacter(box->text()))
        return true;
    // The focus returns to the offending box so it can be corrected.
    msgbox::show(Module1::ControlCharacterMessage(caption), Style::Exclamation, msgbox::kInputError, this);
    box->setFocus();
    return false;
}

void FrmN3REC::Command3_Click()
{
    QVector<memotemplates::CategoryName> edits;
    // A category counts as edited when its box differs from the snapshot. For example, renaming
    // slot 2 adds {2, new name}.
    for (int c = 0; c < kCategories; ++c)
        if (mGroupSnapshot[c] != Text2[c]->text())
            edits.append({c, Text2[c]->text()});
    for (const memotemplates::CategoryName& e : edits)
        if (!TypedBoxAccepted(Text2[e.slot], QString("%1番目のメモカテゴリー名").arg(e.slot + 1)))
            return;
    // Once the folder changed, the names on screen are another shop's:
    // written by slot, they would rename that shop's categories.
    if (!edits.isEmpty() && !datafolder::WriteAllowed(mFolder, this))
        return;
    // All the changed names are stored together or none is; after a
    // failure the snapshots stay, so the next save tries every one again.
    const bool saved = edits.isEmpty() || SaveCategoryRows(edits);
    if (saved)
        for (const memotemplates::CategoryName& e : edits)
            mGroupSnapshot[e.slot] = e.name;
    reportSave(this, !edits.isEmpty(), !saved, kSaveCategoryFailed, "登録作業が完了しました。", "登録完了");
}

bool FrmN3REC::SaveCategoryRows(const QVector<memotemplates::CategoryName>& names)
{
    try {
        ui::BusyCursor busy;
        // Every edited name goes to the file in a single call.
        memotemplates::SaveCategoryNames(mFolder.file("Touch.dat"), names);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
}

void FrmN3REC::Command5_Click()
{
    ui::beep();
    // Without a category chosen in this opening there are no templates to
    // compare with: nothing is written.
    if (!mGroupChosen) {
        msgbox::show(kNoCategory, Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    QVector<memotemplates::TemplateSlot> edits;
    for (int s = 0; s < kSlots; ++s) {
        const QString name = Text3[s]->text();
        // A slot without a stored row left empty is no change; given a text
        // it fails the save, as the row cannot be written.
        if (s >= mNameSnapshot.size() || s >= mColourSnapshot.size()) {
            if (!name.isEmpty())
                edits.append({s, name, mSlotColour[s]});
            continue;
        }
        // A colour change alone also counts as an edit, carrying the unchanged name.
        if (mNameSnapshot[s] != name || mColourSnapshot[s] != QString::number(mSlotColour[s]))
            edits.append({s, name, mSlotColour[s]});
    }
    for (const memotemplates::TemplateSlot& e : edits)
        if (!TypedBoxAccepted(Text3[e.slot], QString("%1番目のメモ詳細").arg(e.slot + 1)))
            return;
    if (!edits.isEmpty() && !datafolder::WriteAllowed(mFolder, this))
        return;
    // All the changed slots are stored together or none is; after a
    // failure the snapshots stay, so the next save tries every one again.
    const bool saved = edits.isEmpty() || SaveMemoRows(edits);
    if (saved)
        for (const memotemplates::TemplateSlot& e : edits)
            if (e.slot < mNameSnapshot.size() && e.slot < mColourSnapshot.size()) {
                mNameSnapshot[e.slot] = e.name;
                mColourSnapshot[e.slot] = QString::number(e.colourNumber);
            }
    reportSave(this, !edits.isEmpty(), !saved, kSaveTemplateFailed, "上書き保存が完了しました。", "上書き保存完了");
}

bool FrmN3REC::SaveMemoRows(const QVector<memotemplates::TemplateSlot>& edits)
{
    try {
        ui::BusyCursor busy;
        // The rows are written under mGroupIndex and mGroupName of the category last clicked.
        memotemplates::SaveTemplates(mFolder.file("Touch.dat"), mGroupIndex, mGroupName, edits);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
}
