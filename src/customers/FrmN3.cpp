/*
 * Shows the memo categories and the templates of one category from Touch.dat as two grids of
 * buttons, and reports the operator's choice through signals. Form_Load fills the category
 * captions. Pressing a category greys it, and releasing it fills the template buttons with the
 * names and any stored colours of that category. A template with a caption emits templateChosen
 * and unloads. An empty template unloads and emits memoTypingAsked. The three Frame1 buttons each
 * unload, and only 確定 emits memoConfirmed. The picker never writes to the file.
 */
#include "customers/FrmN3.h"

#include "platform/controls.h"
#include "platform/log.h"
#include "platform/ui.h"
#include <QStringList>
#include "shared/DataFiles.h"
#include "shared/Numbers.h"

#include <QCloseEvent>
#include <exception>

using namespace controls;

namespace {

// Background of the last pressed category button. The other category buttons go back to the button
// face.
const QColor kSelectedGrey(0x80, 0x80, 0x80);

} // namespace

FrmN3::FrmN3()
{
    setObjectName("FrmN3");
    setWindowTitle("メモ定型分入力");
    resize(ui::tw(11880), ui::tw(7320));
    buildControls();
    Form_Load();
}

void FrmN3::buildControls()
{
    Frame1 = frame(this, "Frame1", "メモを下記のボタンより選択して下さい。", ui::twRect(120, 60, 11640, 1560));
    Frame1->setFont(ui::sized(font(), 11, true));
    Text1 = textBox(Frame1, "Text1", ui::twRect(240, 480, 6900, 780));
    Text1->setFont(ui::sized(font(), 15, true));
    Text1->setStyleSheet("background-color: rgb(255, 128, 128); color: rgb(64, 64, 64);");
    // Left to right: 閉じる, クリア, 確定.
    const char* captions[3] = {"閉じる", "確定", "クリア"};
    // lefts follows the index, not the screen order: index 0 (閉じる) sits at 7380, index 2 (クリア) at
    // 8760 and index 1 (確定) at 10140.
    const int lefts[3] = {7380, 10140, 8760};
    for (int i = 0; i < 3; ++i) {
        Command3[i] = button(Frame1, indexed("Command3", i), QString::fromUtf8(captions[i]),
                             ui::twRect(lefts[i], 330, 1300, 1080));
        Command3[i]->setFont(ui::sized(font(), 13, true));
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }

    Frame3 = frame(this, "Frame3", QString(), ui::twRect(120, 1740, 11640, 5460));
    Label4 = label(Frame3, "Label4", "カテゴリー", ui::twRect(240, 180, 3000, 380));
    Label4->setFont(ui::sized(font(), 12, true));
    for (int k = 0; k < memotemplates::kCategories; ++k) {
        Command1[k] = button(Frame3, indexed("Command1", k), QString(),
                             ui::twRect(240 + (k % 5) * 2260, 600 + (k / 5) * 800, 2180, 720));
        Command1[k]->setFont(ui::sized(font(), 12, true));
        // pressed greys the button on mouse down; clicked loads the templates after release.
        connect(Command1[k], &QPushButton::pressed, this, [this, k] { Command1_MouseDown(k); });
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
    }
    Label2 = label(Frame3, "Label2", "メモ", ui::twRect(240, 2280, 3000, 380));
    Label2->setFont(ui::sized(font(), 12, true));
    for (int k = 0; k < memotemplates::kTemplates; ++k) {
        Command2[k] = button(Frame3, indexed("Command2", k), QString(),
                             ui::twRect(240 + (k % 5) * 2260, 2700 + (k / 5) * 1300, 2180, 1200));
        Command2[k]->setFont(ui::sized(font(), 12, true));
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
    }
}

void FrmN3::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

FrmN3* FrmN3::OpenForMemo(QWidget* owner)
{
    FrmN3* picker = instance();
    // Nothing is reset here, so a picker still loaded keeps the category and templates it last
    // showed.
    forms::showOwned(picker, owner);
    return picker;
}

QString FrmN3::WithTemplate(const QString& memo, const QString& caption)
{
    // For example, memo "A" with caption "B" gives "A B", and an empty memo gives "B" alone.
    return memo.isEmpty() ? caption : memo + " " + caption;
}

// ---------------------------------------------------------------- load

void FrmN3::Form_Load()
{
    ui::centreOnScreen(this);
    ResetPicker();
}

void FrmN3::ResetPicker()
{
    Text1->clear();
    for (QPushButton* b : Command1)
        b->setText(QString());
    // Both grids lose their captions and colours before the categories are read again. Template
    // buttons stay empty until a category is clicked.
    for (QPushButton* b : Command2) {
        b->setText(QString());
        ui::setBackColor(b, ui::buttonFace());
    }
    for (QPushButton* b : Command1)
        ui::setBackColor(b, ui::buttonFace());
    LoadCategories();
}

void FrmN3::LoadCategories()
{
    ui::BusyCursor busy;
    try {
        const QStringList names = memotemplates::CategoryNames(Module1::DataFile("Touch.dat"), true);
        // The k-th name goes to the k-th button, so a button's index is the category index that
        // Command1_Click passes to TemplatesOf.
        for (int k = 0; k < names.size(); ++k)
            Command1[k]->setText(names[k]);
    } catch (const std::exception& e) {
        // The picker stays usable: an empty template button still opens
        // the keyboard.
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- choosing

void FrmN3::Command1_MouseDown(int index)
{
    for (QPushButton* b : Command1)
        ui::setBackColor(b, ui::buttonFace());
    ui::setBackColor(Command1[index], kSelectedGrey);
}

void FrmN3::Command1_Click(int index)
{
    ui::beep();
    // An empty category does nothing but beep, and the templates shown stay.
    if (Command1[index]->text().isEmpty())
        return;
    Text1->clear();
    // The previous templates and their colours are cleared first, so a shorter list leaves no
    // stale buttons.
    for (QPushButton* b : Command2) {
        b->setText(QString());
        ui::setBackColor(b, ui::buttonFace());
    }
    ui::BusyCursor busy;
    try {
        const QVector<memotemplates::Template> rows = memotemplates::TemplatesOf(Module1::DataFile("Touch.dat"), index);
        for (int k = 0; k < rows.size(); ++k) {
            Command2[k]->setText(rows[k].name);
            // The stored colour text is converted by StrictWhole. If it throws, the fill stops at
            // that row and the error is logged, leaving the earlier rows shown.
            if (!rows[k].colour.isEmpty())
                ui::setBackColor(Command2[k], ui::fromColorNumber(numbers::StrictWhole(rows[k].colour)));
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmN3::Command2_Click(int index)
{
    ui::beep();
    const QString caption = Command2[index]->text();
    if (!caption.isEmpty()) {
        Text1->setText(caption);
        // The caption is emitted before unload, while the picker is still loaded.
        emit templateChosen(caption);
        unload();
        return;
    }
    // An empty slot: the operator types the memo on the screen keyboard,
    // which the opener shows for the same memo box.
    unload();
    emit memoTypingAsked();
}

void FrmN3::Command3_Click(int index)
{
    ui::beep();
    switch (index) {
    case 0: // 閉じる
        // 閉じる empties the box and emits nothing.
        Text1->clear();
        break;
    case 1: // 確定: the memo becomes the chosen text, also when it is empty
        // Emitted even when Text1 is empty.
        emit memoConfirmed(Text1->text());
        break;
    default: // クリア: closes without writing
        break;
    }
    // Every one of the three buttons ends by unloading the picker.
    unload();
}
