/*
 * The staff registration screen: a fixed set of rows, each with a rank combo, an editable category
 * combo and five text boxes, filled from the staff rows of SYSTEM.dat in mFolder. Form_Load fills
 * the ranks and categories, and LoadStaffRows then fills the rows and records the texts and code
 * of each loaded row in mSnapshot and mKeys. A save compares the screen with mSnapshot, checks the
 * typed text, writes every loaded row back under its code in one call, and reloads. Enter follows
 * mEnterNext across each row and down the rows to the save button, and closing clears the snapshot
 * and keys.
 */
#include "staff/FrmACCREC.h"

#include "platform/controls.h"
#include "platform/fitstyle.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/Trim.h"
#include <QStringList>
#include "staff/StaffList.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <stdexcept>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

// This is the caption of the message shown when a save stops at an unloaded row.
const QString kApplicationTitle = "Velmaro System";

void setCategoryText(QComboBox* c, const QString& text)
{
    // The index is cleared first so the edit shows the given text even when that category is not
    // in the list.
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

} // namespace

FrmACCREC::FrmACCREC()
{
    setObjectName("FrmACCREC");
    setWindowTitle("従業員の登録");
    resize(ui::tw(14880), ui::tw(8220));
    buildControls();
    // Every field gets the filter so that Enter can be caught. mEnterNext chains the fields left
    // to right, and the last field of the final row leads to Command3.
    for (int i = 0; i < kRows; ++i) {
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        for (QWidget* w : std::initializer_list<QWidget*>{Combo2[i], Combo1[i], Text1[i], Text2[i], Text3[i],
                                                          Text4[i], Text5[i]})
            w->installEventFilter(this);
        mEnterNext.insert(Combo2[i], Combo1[i]);
        mEnterNext.insert(Combo1[i], Text1[i]);
        mEnterNext.insert(Text1[i], Text2[i]);
        mEnterNext.insert(Text2[i], Text3[i]);
        mEnterNext.insert(Text3[i], Text4[i]);
        mEnterNext.insert(Text4[i], Text5[i]);
        mEnterNext.insert(Text5[i], i + 1 < kRows ? static_cast<QWidget*>(Combo2[i + 1]) : Command3);
    }
    connect(Command3, &QPushButton::clicked, this, &FrmACCREC::Command3_Click);
    // Form_Load runs last because it fills the controls built and connected above.
    Form_Load();
}

void FrmACCREC::buildControls()
{
    const char* const headers[] = {"順位", "カテゴリ", "名前", "電話１", "電話２", "メールアドレス", "メモ", "ID"};
    // Lefts and widths are in twips and line up with the row controls below, and the ID header
    // sits over Label3.
    const int headerLeft[] = {600, 1460, 3020, 4880, 6640, 8400, 11060, 120};
    const int headerWidth[] = {800, 1500, 1800, 1700, 1700, 2600, 2600, 420};
    for (int c = 0; c < 8; ++c)
        Label2[c] = label(this, indexed("Label2", c), headers[c], ui::twRect(headerLeft[c], 120, headerWidth[c], 300));

    for (int i = 0; i < kRows; ++i) {
        // Rows are 420 twips apart, so row 0 starts at 480 and row 1 at 900.
        const int top = 480 + i * 420;
        // The employee code of the row loaded here.
        Label3[i] = label(this, indexed("Label3", i), QString(), ui::twRect(120, top + 30, 420, 300));
        Combo2[i] = new QComboBox(this);
        Combo2[i]->setObjectName(indexed("Combo2", i));
        Combo2[i]->setGeometry(ui::twRect(600, top, 800, 360));
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(indexed("Combo1", i));
        Combo1[i]->setGeometry(ui::twRect(1460, top, 1500, 360));
        Combo1[i]->setEditable(true);
        // NoInsert keeps typed categories out of the list; a typed category is still read through
        // currentText.
        Combo1[i]->setInsertPolicy(QComboBox::NoInsert);
        Text1[i] = textBox(this, indexed("Text1", i), ui::twRect(3020, top, 1800, 360));
        Text1[i]->setMaxLength(8);
        Text2[i] = textBox(this, indexed("Text2", i), ui::twRect(4880, top, 1700, 360));
        Text2[i]->setMaxLength(16);
        Text3[i] = textBox(this, indexed("Text3", i), ui::twRect(6640, top, 1700, 360));
        Text4[i] = textBox(this, indexed("Text4", i), ui::twRect(8400, top, 2600, 360));
        Text5[i] = textBox(this, indexed("Text5", i), ui::twRect(11060, top, 2600, 360));
        // Categories and addresses show whole in smaller, then narrower letters.
        fitstyle::keepWhole(Combo1[i]->lineEdit());
        fitstyle::keepWhole(Text4[i]);
        // Phone numbers are typed without the input method.
        Text2[i]->setAttribute(Qt::WA_InputMethodEnabled, false);
        Text3[i]->setAttribute(Qt::WA_InputMethodEnabled, false);
        Command1[i] = new QPushButton("クリア", this);
        Command1[i]->setObjectName(indexed("Command1", i));
        Command1[i]->setGeometry(ui::twRect(13720, top, 900, 360));
    }
    Label1 = label(this, "Label1", QString(), ui::twRect(120, 6900, 12400, 700));
    Label1->setWordWrap(true);
    Command3 = new QPushButton("保存", this);
    Command3->setObjectName("Command3");
    Command3->setGeometry(ui::twRect(12720, 6900, 1900, 900));
}

bool FrmACCREC::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only fields present in mEnterNext move on Enter. Returning true consumes the key so
            // the box itself never sees it.
            if (QWidget* next = mEnterNext.value(watched)) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmACCREC::closeEvent(QCloseEvent* event)
{
    // Closing drops the edits; the next opening reads the table afresh.
    event->accept();
    Form_QueryUnload();
    if (loaded() && instance() == this)
        unload();
}

void FrmACCREC::Form_QueryUnload()
{
    mSnapshot.clear();
    mKeys.clear();
}

// ---------------------------------------------------------------- load

void FrmACCREC::Form_Load()
{
    ui::centreOnScreen(this);
    // The ranks are filled before the category read, so they still show when that read fails.
    FillRankCombos();
    ClearStaffRows();
    Label1->setText("順位の上位が10以内の登録者のみメニュー入力の画面に表示する事が可能です。\n"
                    "従業員人数が10人を超える場合は任意で順位を入れ替えて下さい。");
    QStringList categories;
    // mFolder is stamped at load, and WriteStaffRows later passes the same mFolder to
    // datafolder::WriteAllowed before it writes.
    mFolder.stamp();
    try {
        categories = staff::StaffCategories(mFolder.file("SYSTEM.dat"));
    } catch (const std::exception& e) {
        logging::failure(e);
        // The screen stays open with what it has, without staff rows.
        return;
    }
    // Each category combo is refilled and then blanked, so no category is preselected.
    for (QComboBox* c : Combo1) {
        c->clear();
        c->addItems(categories);
        setCategoryText(c, QString());
    }
    LoadStaffRows();
}

void FrmACCREC::FillRankCombos()
{
    for (int i = 0; i < kRows; ++i) {
        // Every rank combo lists 1 to kRows and starts at its own row number; on an empty screen,
        // row index 2 shows 3.
        for (int r = 1; r <= kRows; ++r)
            Combo2[i]->addItem(QString::number(r));
        showListText(Combo2[i], QString::number(i + 1));
    }
}

void FrmACCREC::ClearStaffRows()
{
    for (int i = 0; i < kRows; ++i) {
        setCategoryText(Combo1[i], QString());
        for (QLineEdit* t : {Text1[i], Text2[i], Text3[i], Text4[i], Text5[i]})
            t->clear();
    }
}

void FrmACCREC::LoadStaffRows()
{
    try {
        // Equal ranks keep their key order.
        const QVector<staff::StaffRow> rows = staff::StaffRows(mFolder.file("SYSTEM.dat"));
        // Table row k goes to screen row k. A table with more rows than kRows throws once the
        // first kRows are shown, and the catch below reports it while those rows stay on screen.
        for (int k = 0; k < rows.size(); ++k) {
            if (k >= kRows)
                throw std::out_of_range("more staff rows than the screen has");
            const staff::StaffRow& row = rows[k];
            const QStringList values = {row.rank,   row.category, row.name, row.phone1,
                                        row.phone2, row.mail,     row.memo};
            // mSnapshot and mKeys only grow here, so a reload keeps at least the size of the
            // earlier load.
            if (mSnapshot.size() < k + 1) {
                mSnapshot.resize(k + 1);
                mKeys.resize(k + 1);
            }
            showListText(Combo2[k], values[0]);
            setCategoryText(Combo1[k], values[1]);
            Text1[k]->setText(values[2]);
            Text2[k]->setText(values[3]);
            Text3[k]->setText(values[4]);
            Text4[k]->setText(values[5]);
            Text5[k]->setText(values[6]);
            // The snapshot holds the loaded texts in RowTexts order, which Command3_Click compares
            // with the screen.
            mSnapshot[k] = values;
            mKeys[k] = row.code;
            Label3[k]->setText(QString::number(mKeys[k]));
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、従業員をロードする事が出来ませんでした。", Style::Exclamation, msgbox::kSystemError,
                     this);
    }
}

QStringList FrmACCREC::RowTexts(int row) const
{
    // The order is rank, category, name, phone 1, phone 2, mail and memo, matching the snapshot
    // and the StaffRow fields that follow the code.
    return {Combo2[row]->currentText(), Combo1[row]->currentText(), Text1[row]->text(), Text2[row]->text(),
            Text3[row]->text(),         Text4[row]->text(),         Text5[row]->text()};
}

// ---------------------------------------------------------------- save

void FrmACCREC::Command3_Click()
{
    // The fields are compared one by one, so that text moved from one field
    // to the next still counts as a change.
    bool differs = false;
    // Rows are compared from the top until the first row that was not loaded. With three rows
    // loaded, rows 0 to 2 are compared; at row 3 the loaded rows are checked and written if any of
    // them differed, the message is shown either way, and the loop ends.
    for (int i = 0; i < kRows; ++i) {
        if (i >= mSnapshot.size()) {
            // Fewer rows were loaded than the screen shows.
            if (differs) {
                if (!TypedBoxesAccepted())
                    return;
                WriteStaffRows();
            }
            msgbox::show("システムエラーの為、登録作業を全て完了する事が出来ませんでした。", Style::OkOnly,
                         kApplicationTitle, this);
            return;
        }
        if (RowTexts(i) != mSnapshot[i])
            differs = true;
    }
    if (!differs) {
        msgbox::show("変更点が無かった為、保存作業は行われていません。", Style::Information, "未変更", this);
        return;
    }
    // A refused box or a failed write has shown its message and stored
    // nothing; the screen keeps the edits for another try.
    if (!TypedBoxesAccepted() || !WriteStaffRows())
        return;
    msgbox::show("従業員データの上書き保存が完了しました。", Style::Information, "登録完了", this);
    // Reloading refreshes mSnapshot, so a second save with no new edits reports no change.
    LoadStaffRows();
}

bool FrmACCREC::TypedBoxesAccepted()
{
    // Control characters (pasted or sent by a scanner) never reach the
    // stored staff, the staff buttons, prints or workbooks. Every row the
    // save writes is checked, as it is written whole.
    for (int k = 0; k < mKeys.size() && k < kRows; ++k) {
        // The rank combo is left out because its text always comes from its own list. The message
        // counts rows from 1, so the name in row index 0 is named as 1行目の名前.
        const struct {
            QWidget* box;
            QString text;
            const char* caption;
        } boxes[] = {{Combo1[k], Combo1[k]->currentText(), "カテゴリ"}, {Text1[k], Text1[k]->text(), "名前"},
                     {Text2[k], Text2[k]->text(), "電話１"},          {Text3[k], Text3[k]->text(), "電話２"},
                     {Text4[k], Text4[k]->text(), "メールアドレス"},  {Text5[k], Text5[k]->text(), "メモ"}};
        for (const auto& b : boxes)
            if (HasControlCharacter(b.text)) {
                msgbox::show(ControlCharacterMessage(QString("%1行目の%2").arg(k + 1).arg(b.caption)),
                             Style::Exclamation, msgbox::kInputError, this);
                b.box->setFocus();
                return false;
            }
    }
    return true;
}

bool FrmACCREC::WriteStaffRows()
{
    // The rows on screen are another shop's staff list: written whole into
    // this folder, they would rename and clear its staff.
    if (!datafolder::WriteAllowed(mFolder, this))
        return false;
    bool stored = false;
    {
        // The busy cursor lasts only for the write, because the block closes before any message
        // box appears.
        ui::BusyCursor busy;
        try {
            // Screen row k goes back to the key it was read from, whichever
            // row changed; all rows or none.
            QVector<staff::StaffRow> rows;
            // Every loaded row is written, changed or not, each under its code in mKeys[k].
            for (int k = 0; k < mKeys.size(); ++k) {
                const QStringList values = RowTexts(k);
                rows << staff::StaffRow{mKeys[k], values[0], values[1], values[2],
                                        values[3], values[4], values[5], values[6]};
            }
            staff::SaveStaffRows(mFolder.file("SYSTEM.dat"), rows);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored)
        msgbox::show("システムエラーの為、従業員を登録する事が出来ませんでした。", Style::Exclamation, msgbox::kSystemError,
                     this);
    return stored;
}

void FrmACCREC::Command1_Click(int index)
{
    // Clear empties the row on screen only and leaves the rank as chosen. A later save writes the
    // row with empty fields under its code.
    setCategoryText(Combo1[index], QString());
    for (QLineEdit* t : {Text1[index], Text2[index], Text3[index], Text4[index], Text5[index]})
        t->clear();
}
