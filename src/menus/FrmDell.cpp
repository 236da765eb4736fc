/*
 * Dialog for the names and colours of the menu's additional items, kept in SYSTEM.dat of the data
 * folder. LoadModifiers fills one name box and one colour button per row and keeps snapshots of
 * the loaded names and colour texts. The colour buttons change only mRowColour until 登録, which
 * compares each row with its snapshot, checks the changed rows, asks the folder guard and writes
 * them one at a time. The folder is stamped at load, so a later write can be refused when the data
 * folder has changed. Up, Down and Enter in a name box move focus between rows.
 */
#include "menus/FrmDell.h"
#include "platform/log.h"

#include "menus/FrmMENRec.h"
#include "menus/MenuBook.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/Numbers.h"
#include "shared/TypedBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <stdexcept>

using msgbox::Style;

namespace {

constexpr qint64 kButtonFaceNumber = -2147483633;
constexpr qint64 kMenuColourNumber = -2147483644;
// The first three rows hold names that cannot be changed: they are shown read-only and coloured
// differently.
constexpr int kFixedNameRows = 3;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FrmDell::FrmDell()
{
    setObjectName("FrmDell");
    setWindowTitle("メニュー追加項目の設定");
    resize(ui::tw(4260), ui::tw(6060));
    // Every row starts with the button-face colour number, until the table gives it another.
    mRowColour.fill(kButtonFaceNumber);
    buildControls();
    for (int k = 0; k < kRows; ++k) {
        // Each colour button passes its own row index. Each name box goes through eventFilter,
        // which handles the movement keys.
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
        Text1[k]->installEventFilter(this);
    }
    connect(Command1, &QPushButton::clicked, this, &FrmDell::Command1_Click);
    // Loading comes last, since it fills the controls built above.
    Form_Load();
}

void FrmDell::buildControls()
{
    for (int k = 0; k < kRows; ++k) {
        // Rows are 480 twips apart: row 0 at 240, row 1 at 720, row 2 at 1200.
        const int top = 240 + k * 480;
        Text1[k] = new QLineEdit(this);
        Text1[k]->setObjectName(QString("Text1(%1)").arg(k));
        Text1[k]->setGeometry(ui::twRect(240, top, 3000, 400));
        Command2[k] = new QPushButton(this);
        Command2[k]->setObjectName(QString("Command2(%1)").arg(k));
        Command2[k]->setGeometry(ui::twRect(3300, top, 600, 400));
    }
    for (int k = 0; k < kFixedNameRows; ++k) {
        ui::setBackColor(Text1[k], ui::fromColorNumber(kMenuColourNumber));
        Text1[k]->setToolTip("この項目は設定変更出来ません。");
    }
    Command1 = new QPushButton("登録", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(240, 5160, 3660, 600));
}

void FrmDell::closeEvent(QCloseEvent* event)
{
    // Closing drops the edits; the next opening loads the table afresh.
    event->accept();
    // The snapshot is emptied, so nothing from this opening can be compared on the next one.
    Form_QueryUnload();
    // Unloads the shared form only when that form is this one.
    if (loaded() && instance() == this)
        unload();
}

void FrmDell::Form_QueryUnload()
{
    mNameSnapshot.clear();
}

bool FrmDell::eventFilter(QObject* watched, QEvent* event)
{
    // Up, Down, Enter and Return are consumed by returning true, so the line edit does not also
    // act on them. All other keys pass through.
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        for (int k = 0; k < kRows; ++k) {
            if (watched != Text1[k])
                continue;
            const int key = e->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || isEnter(key)) {
                Text1_KeyDown(k, key, e->modifiers());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps the stored colour number and the button's shown colour together. Every colour change goes
// through here.
void FrmDell::SetRowColour(int row, qint64 colourNumber)
{
    mRowColour[row] = colourNumber;
    ui::setBackColor(Command2[row], ui::fromColorNumber(colourNumber));
}

// ---------------------------------------------------------------- load

void FrmDell::Form_Load()
{
    ui::centreOnScreen(this);
    LoadModifiers();
}

void FrmDell::LoadModifiers()
{
    // Resetting every row first leaves rows beyond the table's count blank, with the button-face
    // colour.
    for (int k = 0; k < kRows; ++k) {
        Text1[k]->clear();
        SetRowColour(k, kButtonFaceNumber);
        Command2[k]->setText(QString());
        if (k < kFixedNameRows)
            Text1[k]->setReadOnly(true);
    }
    mNameSnapshot.clear();
    mColourSnapshot.clear();
    // Records the folder the rows come from. Command1_Click checks this record with
    // datafolder::WriteAllowed before writing.
    mFolder.stamp();
    bool failed = false;
    {
        ui::BusyCursor busy;
        try {
            const QVector<menus::Modifier> modifiers = menus::ReadModifiers(mFolder.file("SYSTEM.dat"));
            // Rows beyond kRows are ignored. The snapshots hold only the rows read, so their size
            // is the number of rows loaded.
            for (int k = 0; k < kRows && k < modifiers.size(); ++k) {
                const QString& name = modifiers[k].name;
                const QString& colour = modifiers[k].colour;
                Text1[k]->setText(name);
                // An empty colour keeps the button-face colour, while the snapshot keeps the empty
                // text.
                if (!colour.isEmpty())
                    SetRowColour(k, numbers::StrictWhole(colour));
                mNameSnapshot << name;
                mColourSnapshot << colour;
            }
        } catch (const std::exception& e) {
            logging::failure(e);
            failed = true;
        }
    }
    // The message comes after the busy cursor's scope has closed, so the normal cursor is back
    // while the box is open.
    if (failed)
        msgbox::show("システムエラーの為、メニュー追加内容をロードする事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle,
                     this);
}

// ---------------------------------------------------------------- colour and register

void FrmDell::Command2_Click(int index)
{
    // Nothing is written until 登録.
    try {
        // The row's present colour is the starting choice. An invalid colour means the chooser was
        // cancelled, and the row stays as it was.
        const QColor chosen = FrmMENRec::ChooseColor(ui::fromColorNumber(mRowColour[index]), this);
        if (chosen.isValid())
            SetRowColour(index, ui::toColorNumber(chosen));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmDell::Command1_Click()
{
    // Control characters (pasted or sent by a scanner) never reach the
    // stored modifiers, the order lines or the prints: every row the
    // register writes is checked before any is written.
    QVector<typedboxes::TypedBox> boxes;
    // Only rows that differ from their snapshot are checked. Names are compared as text, and
    // colours as the decimal text of the colour number.
    for (int k = 0; k < kRows && k < mNameSnapshot.size() && k < mColourSnapshot.size(); ++k)
        if (Text1[k]->text() != mNameSnapshot[k] || QString::number(mRowColour[k]) != mColourSnapshot[k])
            boxes.append({Text1[k], Text1[k]->text(), QString("%1番目の追加項目名").arg(k + 1)});
    if (!typedboxes::Accepted(this, boxes))
        return;
    // The rows on screen are another shop's once the folder changed: written
    // by number, they would rename that shop's modifiers.
    if (!boxes.isEmpty() && !datafolder::WriteAllowed(mFolder, this))
        return;
    bool changed = false;
    bool failed = false;
    for (int k = 0; k < kRows; ++k) {
        // Changed rows before this one have already been written when the message shows, and no
        // completion message follows.
        if (k >= mNameSnapshot.size() || k >= mColourSnapshot.size()) {
            // The table held fewer rows than the screen: stop here.
            msgbox::show("システムエラーの為保存作業を正常に終了させる事が出来ませんでした。", Style::Exclamation,
                         msgbox::kAppTitle, this);
            return;
        }
        if (Text1[k]->text() == mNameSnapshot[k] && QString::number(mRowColour[k]) == mColourSnapshot[k])
            continue;
        changed = true;
        // A failed row does not stop the loop, so later changed rows are still written.
        if (!SaveModifierRow(k))
            failed = true;
    }
    // A row that could not be written has had its own message; completion
    // is reported only when every changed row was written.
    if (failed)
        return;
    if (changed)
        msgbox::show("登録作業が完了しました。", Style::Information, msgbox::kAppTitle, this);
    else
        msgbox::show("変更箇所が無かった為、登録作業は行われませんでした。", Style::Information, msgbox::kAppTitle, this);
}

bool FrmDell::SaveModifierRow(int row)
{
    const QString name = Text1[row]->text();
    // A name that SplitsOrderDetail flags is refused with a message naming 「/」 and 「*」, and
    // nothing is written for that row.
    if (menus::SplitsOrderDetail(name)) {
        msgbox::show("「" + name + "」の追加項目名に「/」「*」は使えない為、保存出来ませんでした。", Style::Exclamation,
                     msgbox::kInputError, this);
        return false;
    }
    const qint64 colour = mRowColour[row];
    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            // Stored modifiers are numbered from 1, so screen row 0 writes modifier 1.
            menus::SaveModifier(mFolder.file("SYSTEM.dat"), row + 1, name, colour);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored)
        msgbox::show("システムエラーの為 " + name + "を保存させる事が出来ませんでした。", Style::Exclamation,
                     msgbox::kAppTitle, this);
    return stored;
}

// ---------------------------------------------------------------- keys

void FrmDell::Text1_KeyDown(int index, int keyCode, Qt::KeyboardModifiers)
{
    // Up from the first row and Down from the last row go to 登録. Enter moves down, except from row
    // 0, where it does nothing. For example, Enter on row 2 focuses Text1[3].
    QWidget* target = nullptr;
    if (keyCode == Qt::Key_Up)
        target = index == 0 ? static_cast<QWidget*>(Command1) : Text1[index - 1];
    else if (keyCode == Qt::Key_Down)
        target = index == kRows - 1 ? static_cast<QWidget*>(Command1) : Text1[index + 1];
    else if (isEnter(keyCode) && index > 0)
        target = index == kRows - 1 ? static_cast<QWidget*>(Command1) : Text1[index + 1];
    if (!target)
        return;
    // A disabled or hidden target keeps the focus where it is and shows a message.
    if (!target->isEnabled() || target->isHidden()) {
        msgbox::show("システムエラーの為行の移動を行う事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
}
