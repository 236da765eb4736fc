// The settings screen's live behaviour: the receipt preview, the paired
// switches and the greying that follows them, the logo picture dialog, the
// test-print and password buttons, the key filters and the focus moves.
#include "startup/FrmSet.h"
#include "platform/log.h"

#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Dates.h"
#include "shared/Module1.h"
#include "startup/FrmPawChange.h"

#include <QKeyEvent>
#include <QPixmap>
#include <stdexcept>

using namespace Module1;

namespace {

// The receipt font shows the backslash as the yen sign; on this screen the
// yen sign itself is written.
const QString kIndent = "   ";
// Fixed sample lines for the preview body: a rule above the total, the total and tax lines, the
// same rule again, and a change table shown only when Check6 is checked.
const QString kRule = "      -----------------------------------------------";
const QString kTotal = "              合計                          10     ¥3000";
const QString kTax = "                               (内消費税           ¥142)";
const QString kChangeTable = "   ¥10,000=¥7,600  ¥5,000=2,600";

// Item 10 has its own literal with fewer spaces before the quantity, because its two-digit number
// would otherwise push the columns to the right of the one-digit lines.
QString itemLine(int i)
{
    if (i == 10)
        return "   商品名10                              1       ¥300";
    return QString("   商品名%1                                1       ¥300").arg(i);
}


// A function-local static, so one script is shared by every form. It stays empty until
// setOpenPictureScript fills it, and an empty function means the real dialog is shown.
std::function<QString()>& pictureScript()
{
    static std::function<QString()> s;
    return s;
}

// Both the main Return key and the keypad Enter count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The character a key types, as a character code; 0 for keys that type
// none (arrows, Delete, function keys).
int keyAscii(const QKeyEvent* e)
{
    // Backspace maps to 8 so that the digit filters can let it through. Delete and keys with no
    // text give 0, which the filters never see. Only the first character of a key's text counts.
    if (e->key() == Qt::Key_Backspace)
        return 8;
    if (e->key() == Qt::Key_Delete || e->text().isEmpty())
        return 0;
    return e->text().at(0).unicode();
}

} // namespace

// ---------------------------------------------------------------- preview

QString FrmSet::PreviewBody(const QStringList& headers, const QStringList& footers, const QDateTime& now,
                            bool changeTable)
{
    // lines counts the non-empty headers, so the first header gets no leading newline. Example:
    // headers {"A", "", "B"} give "   A\n   B", then "\n\n" and the date line. With no headers,
    // the body starts at the date line.
    QString body;
    int lines = 0;
    for (const QString& h : headers) {
        if (h.isEmpty())
            continue;
        body += (lines == 0 ? QString() : QString("\n")) + kIndent + h;
        ++lines;
    }
    const QDate d = now.date();
    const QString dateLine = kIndent + dates::LongDateWithWeekday(d) + "    " + dates::TimeText(now.time());
    body += (lines == 0 ? QString() : QString("\n\n")) + dateLine;
    // Together with the "\n" before the first item, this leaves one empty line between the date
    // and the ten item lines.
    body += "\n";
    for (int i = 1; i <= 10; ++i)
        body += "\n" + itemLine(i);
    body += "\n" + kRule + "\n" + kTotal + "\n" + kTax + "\n" + kRule;
    for (const QString& f : footers)
        if (!f.isEmpty())
            body += "\n" + kIndent + f;
    if (changeTable)
        body += "\n" + kChangeTable;
    return body;
}

// Runs from Form_Load, Check6_Click and every key release in Text1(2) to Text1(9). The title comes
// only from Text1(1), and empty header or footer boxes are dropped by PreviewBody.
void FrmSet::ShowReceiptPreview()
{
    Label11->clear();
    Label10->clear();
    if (!Text1[1]->text().isEmpty())
        Label11->setText(Text1[1]->text());
    QStringList headers, footers;
    for (int i = 2; i <= 6; ++i)
        headers << Text1[i]->text();
    for (int i = 7; i <= 9; ++i)
        footers << Text1[i]->text();
    // The preview follows the box; gSettings.changeTableOn changes only when the row is stored.
    Label10->setText(PreviewBody(headers, footers, clock_::now(), Check6->isChecked()));
}

// ---------------------------------------------------------------- pairs

void FrmSet::Check1_Click()
{
    // Setting Check2 runs Check2_Click, which sets Check1 to the value it already has. No second
    // toggled signal follows, so the pair settles with exactly one box checked. The same holds for
    // Check3 and Check4.
    Check2->setChecked(!Check1->isChecked());
    UpdateAddressLock();
}

void FrmSet::Check2_Click()
{
    Check1->setChecked(!Check2->isChecked());
    UpdateAddressLock();
}

void FrmSet::Check3_Click()
{
    Check4->setChecked(!Check3->isChecked());
    UpdateAddressLock();
}

void FrmSet::Check4_Click()
{
    Check3->setChecked(!Check4->isChecked());
    UpdateAddressLock();
}

void FrmSet::UpdateAddressLock()
{
    // The addresses are locked only when neither mail is sent, that is, when both 送信しない boxes are
    // checked.
    if (Check2->isChecked() && Check4->isChecked())
        LockAddresses();
    else
        UnlockAddresses();
}

void FrmSet::LockAddresses()
{
    for (QLineEdit* t : {Text7, Text8, Text9}) {
        ui::setBackColor(t, ui::scrollBars());
        t->setReadOnly(true);
    }
}

void FrmSet::UnlockAddresses()
{
    for (QLineEdit* t : {Text7, Text8, Text9}) {
        ui::setBackColor(t, ui::windowBackground());
        t->setReadOnly(false);
    }
}

void FrmSet::Check7_Click(int index)
{
    // Index 0 is 行わない and index 1 is 行う; 1 - index names the other box of the pair.
    Check7[1 - index]->setChecked(!Check7[index]->isChecked());
}

void FrmSet::SetReceiptBoxesEnabled(bool on)
{
    // Read-only with a grey background stands in for disabling. Combo3 only takes the colour.
    const QColor c = on ? ui::windowBackground() : ui::scrollBars();
    for (int i = 0; i <= 9; ++i) {
        ui::setBackColor(Text1[i], c);
        Text1[i]->setReadOnly(!on);
    }
    ui::setBackColor(Combo3, c);
}

void FrmSet::Check5_Click()
{
    SetReceiptBoxesEnabled(Check5->isChecked());
}

void FrmSet::Check6_Click()
{
    ShowReceiptPreview();
}

void FrmSet::Option2_Click(int)
{
    // Runs only for a button turned on. The colours and read-only state match what ShowSettings
    // sets for a stored switch.
    if (Option2[0]->isChecked()) {
        ui::setBackColor(Text2, ui::buttonFace());
        Text2->setReadOnly(true);
    } else if (Option2[1]->isChecked()) {
        ui::setBackColor(Text2, ui::windowBackground());
        Text2->setReadOnly(false);
    }
}

// ---------------------------------------------------------------- buttons

void FrmSet::setOpenPictureScript(std::function<QString()> script)
{
    pictureScript() = std::move(script);
}

QString FrmSet::OpenPictureFile(QWidget* owner)
{
    // A set script answers in place of the dialog, and its text is returned as the chosen file.
    if (pictureScript())
        return pictureScript()();
    return filedialog::openFile(owner, QString(), QString(),
                                "JPEG画像 (*.jpg);;GIF画像 (*.gif);;テキストファイル (*.txt)");
}

void FrmSet::Command2_Click()
{
    // Marks whether a file was chosen. Only a chosen file that fails to load is reported to staff;
    // any other failure is only logged. A cancel returns empty text and changes neither Text1(0)
    // nor Image1.
    bool loadingPicture = false;
    try {
        mLogoFileName = OpenPictureFile(this);
        if (!mLogoFileName.isEmpty()) {
            loadingPicture = true;
            QPixmap logo;
            if (!logo.load(mLogoFileName))
                throw std::runtime_error("not a picture");
            Image1->setPixmap(logo);
            // The path is set only after the picture loads, so a bad file leaves the previous path
            // and picture in place.
            Text1[0]->setText(mLogoFileName);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        if (loadingPicture)
            msgbox::show("画像が見当たりません。\n再度画像を登録して下さい。", msgbox::Style::OkOnly, QString(), this);
    }
}


void FrmSet::Command4_Click()
{
    forms::showOwned(FrmPawChange::instance(), this);
}

// ---------------------------------------------------------------- keys

void FrmSet::MoveFocusTo(QWidget* target)
{
    // Hidden controls are skipped. For example, Up in Text1(0) targets Text9 inside the hidden
    // Frame1(3), so the focus stays where it is.
    if (!target->isVisibleTo(this) || !target->isEnabled())
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(target)) {
        const int n = int(box->text().size());
        // A selection that starts at n with length -n covers the whole text and leaves the caret
        // at 0.
        box->setSelection(n, -n); // whole text selected, caret at the start
    }
}

void FrmSet::Text1_KeyDown(int index, int keyCode, Qt::KeyboardModifiers)
{
    // Text1(10), the tax rate, is the last box: Enter or Down goes on to the save button. From the
    // other boxes they go to Text1(index + 1), so Text1(9) leads to Text1(10).
    if (index == 10) {
        if (isEnter(keyCode) || keyCode == Qt::Key_Down)
            MoveFocusTo(Command1);
        else if (keyCode == Qt::Key_Up)
            MoveFocusTo(Text1[9]);
        return;
    }
    if (isEnter(keyCode) || keyCode == Qt::Key_Down)
        MoveFocusTo(Text1[index + 1]);
    else if (keyCode == Qt::Key_Up)
        MoveFocusTo(index == 0 ? Text9 : Text1[index - 1]);
}

void FrmSet::Text1_KeyUp(int index, int, Qt::KeyboardModifiers)
{
    // The preview is rebuilt after each released key in the header and footer boxes. The title
    // box, index 1, is not refreshed this way.
    if (index >= 2)
        ShowReceiptPreview();
}

void FrmSet::Text7_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (isEnter(keyCode) || keyCode == Qt::Key_Down)
        MoveFocusTo(Text8);
    else if (keyCode == Qt::Key_Up)
        MoveFocusTo(Text11);
}

void FrmSet::Text8_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (isEnter(keyCode) || keyCode == Qt::Key_Down)
        MoveFocusTo(Text9);
    else if (keyCode == Qt::Key_Up)
        MoveFocusTo(Text7);
}

void FrmSet::Text9_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (isEnter(keyCode) || keyCode == Qt::Key_Down)
        MoveFocusTo(Text1[0]);
    else if (keyCode == Qt::Key_Up)
        MoveFocusTo(Text8);
}

void FrmSet::Text10_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    // Enter, Down and Up all lead to the confirmation box.
    if (isEnter(keyCode) || keyCode == Qt::Key_Down || keyCode == Qt::Key_Up)
        MoveFocusTo(Text11);
}

void FrmSet::Text11_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    // Down does nothing here; only Enter reaches the save button.
    if (isEnter(keyCode))
        MoveFocusTo(Command1);
    else if (keyCode == Qt::Key_Up)
        MoveFocusTo(Text10);
}

void FrmSet::Text2_KeyPress(int& keyAscii)
{
    // Only digits and Backspace pass through. This filter sees typed keys only.
    if (!((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8))
        keyAscii = 0;
}

void FrmSet::Text3_KeyPress(int& keyAscii)
{
    if (!((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8))
        keyAscii = 0;
}

// Every character passes; Command1_Click checks the rate's range when saving.
void FrmSet::Point_Text_KeyPress(int&)
{
}

bool FrmSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();

    // Key releases only drive the preview and are never consumed.
    if (event->type() == QEvent::KeyRelease) {
        for (int i = 0; i < int(Text1.size()); ++i)
            if (watched == Text1[i])
                Text1_KeyUp(i, key, mods);
        return QWidget::eventFilter(watched, event);
    }

    // Key press: the typed character first (it may be dropped), then the
    // key itself.
    if (watched == Text2 || watched == Text3 || watched == Point_Text) {
        // Only the three number boxes are filtered. Returning true swallows the key press, so the
        // box never receives the dropped character.
        int ascii = keyAscii(e);
        if (ascii != 0) {
            if (watched == Text2)
                Text2_KeyPress(ascii);
            else if (watched == Text3)
                Text3_KeyPress(ascii);
            else
                Point_Text_KeyPress(ascii);
            if (ascii == 0)
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The number boxes have already returned above, so they get no Enter or arrow moves. For the
    // other boxes, the key still reaches the watched box after any focus move, because the base
    // filter's result is returned.
    for (int i = 0; i < int(Text1.size()); ++i)
        if (watched == Text1[i])
            Text1_KeyDown(i, key, mods);
    if (watched == Text7)
        Text7_KeyDown(key, mods);
    else if (watched == Text8)
        Text8_KeyDown(key, mods);
    else if (watched == Text9)
        Text9_KeyDown(key, mods);
    else if (watched == Text10)
        Text10_KeyDown(key, mods);
    else if (watched == Text11)
        Text11_KeyDown(key, mods);
    return QWidget::eventFilter(watched, event);
}
