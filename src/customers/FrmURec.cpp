/*
 * Registers one customer, new or edited. boxes() reads every control into a Customer, and
 * ShowStoredCustomer writes a stored one back into them. mShown keeps what the boxes held at the
 * last clearing, showing or save, and IsTyped, IsEdited and edited() compare against it.
 * Command3_Click checks the boxes, then saves edits, adds a new customer or saves one picked from
 * the search list, and hands the result over by signal before closing. An add that finds the file
 * busy is repeated on a background thread, and mAdding refuses closing until AddEnded runs.
 */
#include "customers/FrmURec.h"
#include "shared/FolderGuard.h"

#include "customer_panel/CallerLookup.h"
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmKK.h"
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmN3.h"
#include "customers/PictureButton.h"
#include "keyboard/FrmKeyB.h"
#include "platform/background.h"
#include "platform/contrast.h"
#include "platform/dbfile.h"
#include "platform/fitstyle.h"
#include "platform/legible.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/phone.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "shared/CustomerCodes.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QtMath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcCustomers, "tarvoni.customers")

using namespace Module1;
using msgbox::Style;

namespace {

const QString kSystemFile = "SYSTEM.dat";

// The caption buttons: caption, input-target code ("" none), and where the
// face and its field box lie (twips).
struct FieldButton {
    const char* caption;
    const char* code;
    bool keyboard; // the face opens the screen keyboard
};
// Indexed by caption-button number. The code is the field code given to the touch pad; entries 11
// and 12 have no code and fall to the default case in both click handlers. The keyboard flag
// decides whether the face shows the keyboard sign.
const FieldButton kFieldButtons[FrmURec::kFields] = {
    {"顧客名", "5", true},     {"電話１", "6", true},  {"住所", "7", false},   {"紹介者ＩＤ", "8", true},
    {"建物名", "9", false},    {"号室", "10", true},   {"Mail", "11", true},   {"メモ", "12", false},
    {"電話2", "13", true},     {"カナ", "14", true},   {"郵便番号", "15", false}, {"エリア判断", "", false},
    {"誕生日", "", false},
};

// Writes the touch pad's text for a field (by its code) into the field's
// box, and moves the focus to the box where the operator goes on (none: the
// focus stays). The name is also the first guess of its reading.
void TakePadText(FrmURec* form, int code, const QString& text)
{
    // Each pad code maps to its box, as a member pointer, and to a function that gives the box to
    // focus next. Code 10, the room, has no next box.
    struct Field {
        int code;
        QLineEdit* FrmURec::* box;
        QWidget* (*focus)(FrmURec*);
    };
    static const Field fields[] = {
        {5, &FrmURec::Text17, [](FrmURec* f) -> QWidget* { return f->Text15; }},
        {6, &FrmURec::Text15, [](FrmURec* f) -> QWidget* { return f->Text34; }},
        {8, &FrmURec::Text6, [](FrmURec* f) -> QWidget* { return f->Text11; }},
        {10, &FrmURec::Text21, nullptr},
        {11, &FrmURec::Text11, [](FrmURec* f) -> QWidget* { return f->Text12; }},
        {13, &FrmURec::Text34, [](FrmURec* f) -> QWidget* { return f->Text7; }},
        {14, &FrmURec::Text16, [](FrmURec* f) -> QWidget* { return f->Text15; }},
        {15, &FrmURec::Text7, [](FrmURec* f) -> QWidget* { return f->Text33; }},
    };
    // A code missing from the table, such as 7, 9 or 12, writes nothing.
    for (const Field& f : fields) {
        if (f.code != code)
            continue;
        (form->*f.box)->setText(text);
        // The name from the pad also goes into the kana box Text16.
        if (code == 5)
            form->Text16->setText(text);
        // The focus moves only while the form is visible.
        if (f.focus && form->isVisible())
            f.focus(form)->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// Colours of the caption buttons.
const QColor kMenuText(0, 0, 0); // the system's menu-text colour
const QColor kDesignFore(128, 255, 128);
const QColor kIdleFore(0, 255, 0);
const QColor kHoverFore(255, 255, 128);
const QColor kHoverBack(128, 128, 0);
const QColor kDownFore(255, 0, 0);
const QColor kDownBack(0, 128, 0);

QString rgb(const QColor& c)
{
    // Formats a colour for the style sheets in setCaptionLook; the alpha channel is left out.
    return QString("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The height of a memo box that shows lines whole lines of its font, within
// its frame and the margins around its text.
int WholeLinesHeight(const QPlainTextEdit* box, int lines)
{
    // Line spacing and margin are rounded up so the last line is never cut. For example, spacing
    // 17.3, margin 4 and a frame of 1 give 2 + 8 + 2 * 18 = 46 pixels for two lines.
    const int lineHeight = qCeil(QFontMetricsF(box->font()).lineSpacing());
    const int margin = qCeil(box->document()->documentMargin());
    return 2 * box->frameWidth() + 2 * margin + lines * lineHeight;
}

void selectAllIn(QWidget* w)
{
    // Every widget gets the focus, but only a QLineEdit has its text selected.
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setSelection(0, e->text().size());
}

} // namespace

// ---------------------------------------------------------------- construction

FrmURec::FrmURec()
{
    setObjectName("FrmURec");
    setWindowTitle("顧客情報登録");
    // The controls must exist before Form_Load clears and fills them.
    buildControls();
    Form_Load();
}

void FrmURec::buildControls()
{
    using customers::PictureButton;
    QFont big = font();
    big.setPointSize(big.pointSize() + 3);
    QFont capFont = big;
    capFont.setBold(true);

    // Makes a line edit in the larger font; the rectangle passed is already in pixels.
    auto box = [this, &big](const char* name, const QRect& r) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(r);
        e->setFont(big);
        return e;
    };

    // Rows of 540 twips, 640 apart; caption buttons 1800 wide.
    const int rowH = 540, step = 640, capW = 1800, left = 120;
    auto rowY = [&](int r) { return 120 + r * step; };
    const int boxL = left + capW + 60;     // first box column
    const int boxR = 8865 - 120 - 90;       // right edge of the boxes
    // A half-row box takes half of what is left between boxL and boxR after a caption and two
    // gaps. Here that is (8655 - 1980 - 60 - 1800 - 60) / 2 = 2377, so the second caption starts
    // at 4417 and its box at 6277.
    const int halfW = (boxR - boxL - 60 - capW - 60) / 2 + 0;
    const int col2Cap = boxL + halfW + 60; // second caption column
    const int col2Box = col2Cap + capW + 60;

    // The caption button of field i at a place.
    auto caption = [&](int i, int x, int y) {
        auto* face = new QFrame(this);
        face->setObjectName(QString("Picture1(%1)").arg(i));
        face->setGeometry(ui::twRect(x, y, capW, rowH));
        face->setFrameShape(QFrame::Panel);
        face->setFrameShadow(QFrame::Raised);
        face->setLineWidth(2);
        face->setAutoFillBackground(true);
        // With mouse tracking on, the face and its label both report moves with no button held,
        // which the hover look needs.
        face->setMouseTracking(true);
        auto* lab = new QLabel(QString::fromUtf8(kFieldButtons[i].caption), face);
        lab->setObjectName(QString("Label30(%1)").arg(i));
        lab->setFont(capFont);
        lab->setAlignment(Qt::AlignCenter);
        // A face that opens the keyboard keeps 420 twips on its right for the keyboard sign, and
        // its caption narrows by that much.
        const int glyph = kFieldButtons[i].keyboard ? 420 : 0;
        lab->setGeometry(ui::twRect(45, 45, capW - 90 - glyph, rowH - 90));
        fitstyle::shrinkToFit(lab); // the longest captions take a smaller font
        lab->setMouseTracking(true);
        lab->setAutoFillBackground(true);
        if (glyph) {
            auto* kb = new QLabel(QStringLiteral(u"⌨"), face);
            kb->setObjectName(QString("KeyboardIcon(%1)").arg(i));
            kb->setAlignment(Qt::AlignCenter);
            kb->setGeometry(ui::twRect(capW - 45 - glyph, 45, glyph, rowH - 90));
            QFont gf = capFont;
            gf.setPointSize(capFont.pointSize() + 2);
            kb->setFont(gf);
            fitstyle::shrinkToFit(kb);
            // The sign lets mouse events through to the face, so a click on it works like a click
            // on the face.
            kb->setAttribute(Qt::WA_TransparentForMouseEvents);
            kb->setToolTip("スクリーンキーボード");
        }
        Picture1[i] = face;
        Label30[i] = lab;
        // Both face and label go through eventFilter, which turns presses, releases and moves into
        // the Picture1_ and Label30_ handlers.
        face->installEventFilter(this);
        lab->installEventFilter(this);
    };

    // Row 0: number (and the hidden boxes)
    Label23 = new QLabel("顧客ＩＤ", this);
    Label23->setObjectName("Label23");
    Label23->setFont(capFont);
    Label23->setAlignment(Qt::AlignCenter);
    Label23->setGeometry(ui::twRect(left, rowY(0), capW, rowH));
    Text24 = box("Text24", ui::twRect(boxL, rowY(0), halfW, rowH));
    caption(3, col2Cap, rowY(0));
    Text6 = box("Text6", ui::twRect(col2Box, rowY(0), boxR - col2Box, rowH));
    // Text3, Text4 and Text13 have no place and stay hidden. FillCustomerCombos still clears them,
    // and Text_KeyDown has a move entry for Text13.
    Text3 = box("Text3", QRect());
    Text4 = box("Text4", QRect());
    Text13 = box("Text13", QRect());
    for (QLineEdit* hidden : {Text3, Text4, Text13})
        hidden->hide();

    caption(0, left, rowY(1));
    Text17 = box("Text17", ui::twRect(boxL, rowY(1), boxR - boxL, rowH));
    caption(9, left, rowY(2));
    Text16 = box("Text16", ui::twRect(boxL, rowY(2), boxR - boxL, rowH));
    caption(1, left, rowY(3));
    Text15 = box("Text15", ui::twRect(boxL, rowY(3), halfW, rowH));
    caption(8, col2Cap, rowY(3));
    Text34 = box("Text34", ui::twRect(col2Box, rowY(3), boxR - col2Box, rowH));
    caption(10, left, rowY(4));
    Text7 = box("Text7", ui::twRect(boxL, rowY(4), halfW, rowH));
    caption(11, col2Cap, rowY(4));
    Text1 = box("Text1", ui::twRect(col2Box, rowY(4), boxR - col2Box, rowH));
    caption(2, left, rowY(5));
    Text33 = box("Text33", ui::twRect(boxL, rowY(5), boxR - boxL, rowH));
    caption(4, left, rowY(6));
    // The building box stops short of the room caption and the 1200-twip room box that share its
    // row.
    Text18 = box("Text18", ui::twRect(boxL, rowY(6), boxR - boxL - capW - 60 - 1200 - 60, rowH));
    caption(5, boxR - 1200 - 60 - capW, rowY(6));
    Text21 = box("Text21", ui::twRect(boxR - 1200, rowY(6), 1200, rowH));
    caption(6, left, rowY(7));
    Text11 = box("Text11", ui::twRect(boxL, rowY(7), boxR - boxL, rowH));
    caption(7, left, rowY(8));
    Text12 = new QPlainTextEdit(this);
    Text12->setObjectName("Text12");
    Text12->setFont(big);
    Text12->setToolTip("顧客に対してのメモを入力する事が出来ます。");
    Text12->setTabChangesFocus(true);
    // Two whole lines of the memo show, and the delivery memo's row follows
    // below it, clear of it.
    const QRect memo = ui::twRect(boxL, rowY(8), boxR - boxL, 0);
    // The memo's x, y and width come from twRect in pixels; the height of 0 is replaced by the
    // two-line height, which is already in pixels.
    Text12->setGeometry(memo.x(), memo.y(), memo.width(), WholeLinesHeight(Text12, 2));
    // QRect::bottom() is the last pixel row inside the box, so + 1 is the first row below it, and
    // the gap of 60 twips follows.
    const int deliveryTop = Text12->geometry().bottom() + 1 + ui::tw(60);
    Label5 = new QLabel("配達用メモ", this);
    Label5->setObjectName("Label5");
    Label5->setFont(capFont);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setGeometry(ui::tw(left), deliveryTop, ui::tw(capW), ui::tw(rowH));
    Text5 = box("Text5", QRect(memo.x(), deliveryTop, memo.width(), ui::tw(rowH)));

    // The gender, age and birthday-point frames start half a row below row 10.
    const int y11 = rowY(10) + step / 2 + 60;
    Frame1[0] = new QGroupBox("性別", this);
    Frame1[0]->setObjectName("Frame1(0)");
    Frame1[0]->setGeometry(ui::twRect(left, y11, 2700, 900));
    Option1[0] = new QRadioButton("男性", Frame1[0]);
    Option1[0]->setObjectName("Option1(0)");
    Option1[0]->setGeometry(ui::twRect(150, 330, 1150, 450));
    Option1[1] = new QRadioButton("女性", Frame1[0]);
    Option1[1]->setObjectName("Option1(1)");
    Option1[1]->setGeometry(ui::twRect(1400, 330, 1150, 450));
    for (QRadioButton* o : Option1) {
        o->setFont(big);
        // With auto-exclusive off, boxes() reads two unchecked options as sex 0, and
        // ShowStoredCustomer sets each one from the stored number.
        o->setAutoExclusive(false); // both may be off
    }
    Frame1[1] = new QGroupBox("年代", this);
    Frame1[1]->setObjectName("Frame1(1)");
    Frame1[1]->setGeometry(ui::twRect(left + 2820, y11, 2400, 900));
    Combo1 = new QComboBox(Frame1[1]);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setFont(big);
    Combo1->setGeometry(ui::twRect(120, 300, 2160, 480));
    Frame2 = new QGroupBox("誕生日追加Pt", this);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(ui::twRect(left + 5340, y11, boxR - left - 5340, 900));
    Check1 = new QCheckBox("未処理", Frame2);
    Check1->setObjectName("Check1");
    Check1->setFont(big);
    Check1->setGeometry(ui::twRect(150, 330, 1900, 450));

    const int y12 = y11 + 1020;
    caption(12, left, y12);
    const int combW[3] = {1500, 1100, 1100};
    int cx = boxL;
    for (int k = 0; k < 3; ++k) {
        Combo2[k] = new QComboBox(this);
        Combo2[k]->setObjectName(QString("Combo2(%1)").arg(k));
        Combo2[k]->setEditable(true);
        Combo2[k]->setFont(big);
        Combo2[k]->setGeometry(ui::twRect(cx, y12, combW[k], rowH));
        cx += combW[k] + 100;
    }

    // The picture buttons along the bottom.
    const int yb = y12 + step + 120;
    const int bw = 1500, bh = 1000;
    Command1 = PictureButton(this, "Command1", "削除", ui::twRect(left, yb, bw, bh));
    // The clear, save and close buttons line up from the right edge of the boxes, 120 twips apart.
    Command16[10] = PictureButton(this, "Command16(10)", "クリア", ui::twRect(boxR - 3 * bw - 2 * 120, yb, bw, bh));
    Command3[9] = PictureButton(this, "Command3(9)", "保存", ui::twRect(boxR - 2 * bw - 120, yb, bw, bh));
    Command2 = PictureButton(this, "Command2", "閉じる", ui::twRect(boxR - bw, yb, bw, bh));
    // A plain button that Form_Load hides; Command4_Click runs the search and widens the window.
    Command4 = new QPushButton("検索", this);
    Command4->setObjectName("Command4");
    Command4->setGeometry(ui::twRect(left + bw + 120, yb, bw, bh));

    List = new FlexGrid(this);
    List->setObjectName("List");
    // The result grid lies right of the 8865-twip form; it shows only when SetCustomerGridHeader
    // widens the window to 15300 twips.
    List->setGeometry(ui::twRect(8865 + 60, 120, 15300 - 8865 - 240, yb + bh - 120));
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The height is fixed to the bottom button row plus a margin; only the width changes between
    // narrow and wide.
    setFixedHeight(ui::tw(yb + bh + 150));

    connect(Command1, &QPushButton::clicked, this, &FrmURec::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmURec::Command2_Click);
    // The index passed to these handlers is ignored.
    connect(Command3[9], &QPushButton::clicked, this, [this] { Command3_Click(9); });
    connect(Command16[10], &QPushButton::clicked, this, [this] { Command16_Click(10); });
    connect(Command4, &QPushButton::clicked, this, &FrmURec::Command4_Click);
    connect(List, &FlexGrid::Click, this, &FrmURec::List_Click);
    // These boxes pass their key presses through eventFilter to Text_KeyDown, which moves on
    // Enter, Down and Up.
    for (QWidget* w : std::initializer_list<QWidget*>{Text17, Text16, Text15, Text34, Text33, Text13, Text18, Text21,
                                                      Text11})
        w->installEventFilter(this);
    // A long name, reading, address, building, mail or delivery memo shows
    // its start, and the whole text on a tooltip.
    for (QLineEdit* e : {Text17, Text16, Text33, Text18, Text11, Text5})
        legible::showStart(e);

    // Every caption starts in the design colours until the mouse first moves over one.
    for (int i = 0; i < kFields; ++i)
        setCaptionLook(i, kDesignFore, kMenuText);
}

// ---------------------------------------------------------------- load and unload

void FrmURec::Form_Load()
{
    // The customer rows it writes by number are this folder's.
    mFolder.stamp();
    // The search button is hidden at every load.
    Command4->hide();
    FillCustomerCombos();
    // 0 keeps the window narrow, with the result grid out of sight.
    mResultsShown = 0;
    SetCustomerGridHeader();
    Text24->setReadOnly(true);
    // Delete is offered only when the form is not opened for a new customer.
    Command1->setEnabled(mMode != Mode::New);
    // Birthday points neither on nor off leave the frame as it is.
    if (gSettings.birthdayPointsOn)
        Frame2->setVisible(*gSettings.birthdayPointsOn);
}

void FrmURec::Form_QueryUnload()
{
    // Closing always leaves the mode at New and tells listeners through closed().
    mMode = Mode::New;
    emit closed();
}

FrmURec* FrmURec::openFor(QWidget* owner, Mode mode, bool keepTyped)
{
    // keepTyped uses StartNewCustomer, which keeps text typed for a customer that was not loaded;
    // otherwise StartAnotherCustomer asks before dropping typed text.
    const auto startNew = [keepTyped](FrmURec* open) {
        return keepTyped ? open->StartNewCustomer() : open->StartAnotherCustomer();
    };
    // An open form must first give up its customer. For New it uses startNew, and for any other
    // mode it asks only about typing. If that is refused, the form is just shown again and nullptr
    // tells the caller nothing changed.
    if (loaded() && !(mode == Mode::New ? startNew(instance()) : instance()->GiveUpTyping())) {
        forms::showOwned(instance(), owner);
        return nullptr;
    }
    FrmURec* reg = instance();
    reg->mMode = mode;
    // An open form keeps what was typed; only the delete button follows
    // the mode, as the load sets it.
    reg->Command1->setEnabled(mode != Mode::New);
    forms::showOwned(reg, owner);
    // The kind is set after the form is shown: Edit means a registered customer, any other mode a
    // new caller.
    reg->mKind = mode == Mode::Edit ? customerpanel::CustomerKind::Registered : customerpanel::CustomerKind::NewCaller;
    return reg;
}

void FrmURec::closeEvent(QCloseEvent* e)
{
    // The add under way hands its customer over, or tells why not, first.
    if (mAdding) {
        // The close is ignored while an add runs. AddEnded re-enables the form, and its hand-over
        // then closes it.
        e->ignore();
        return;
    }
    // mUnloading makes Form_QueryUnload, and so closed(), run only once even if closeEvent comes
    // again.
    if (!mUnloading) {
        mUnloading = true;
        Form_QueryUnload();
    }
    e->accept();
    if (loaded() && instance() == this)
        unload();
}

// ---------------------------------------------------------------- clearing

void FrmURec::FillCustomerCombos()
{
    // Clears every text box, the hidden ones included, before the combo lists are refilled.
    for (QLineEdit* e : {Text24, Text17, Text16, Text15, Text34, Text3, Text5, Text4, Text33, Text13, Text18, Text21,
                         Text11})
        e->clear();
    Text12->clear();
    Text1->clear();
    mKind = customerpanel::CustomerKind::NewCaller;
    Text6->clear();
    // 0 marks the customer as not picked from the list, so the next save adds a new one.
    mLoadedFromList = 0;
    Text7->clear();
    Check1->setChecked(false);
    Option1[0]->setChecked(false);
    Option1[1]->setChecked(false);
    Combo1->setEditText(QString());
    mLoadedSnapshot.clear();
    // Forgetting the loaded customer makes IsEdited false and edited() return the boxes as they
    // are.
    mLoaded.reset();

    Combo1->clear();
    // The age list holds the captions for codes 1 to 18; index -1 and empty edit text leave none
    // chosen.
    for (int code = 1; code <= 18; ++code)
        Combo1->addItem(customercodes::ageBandCaption(code));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    Combo2[0]->clear();
    // The birthday combos hold years, zero-padded months 01 to 12 and days 01 to 31; being
    // editable, they also take typed text.
    for (int y = 1900; y <= 2006; ++y)
        Combo2[0]->addItem(QString::number(y));
    Combo2[1]->clear();
    for (int m = 1; m <= 12; ++m)
        Combo2[1]->addItem(QString("%1").arg(m, 2, 10, QChar('0')));
    Combo2[2]->clear();
    for (int d = 1; d <= 31; ++d)
        Combo2[2]->addItem(QString("%1").arg(d, 2, 10, QChar('0')));
    for (QComboBox* c : Combo2) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // The cleared boxes become the baseline, so IsTyped is false straight after clearing.
    mShown = boxes();
}

void FrmURec::Command16_Click(int)
{
    ui::beep();
    FillCustomerCombos();
    // Clearing re-enables save, which CustomerAdded turns off.
    Command3[9]->setEnabled(true);
}

void FrmURec::Command2_Click()
{
    ui::beep();
    // The mode is reset before close(), so Form_QueryUnload sees New as well.
    mMode = Mode::New;
    close();
}

// ---------------------------------------------------------------- storage

customerpanel::Customer FrmURec::boxes() const
{
    // The id is trimmed and the other texts are kept as typed. Sex is 1 for the first option, 2
    // for the second and 0 for neither; age band and birthday come from the customers helpers.
    customerpanel::Customer c;
    c.id = Trim(Text24->text());
    c.name = Text17->text();
    c.kana = Text16->text();
    c.postalCode = Text7->text();
    c.building = Text18->text();
    c.room = Text21->text();
    c.tel1 = Text15->text();
    c.tel2 = Text34->text();
    c.memo = Text12->toPlainText();
    c.mail = Text11->text();
    c.address = Text33->text();
    c.area = Text1->text();
    c.deliveryMemo = Text5->text();
    c.referrer = Text6->text();
    c.sex = QString::number(Option1[0]->isChecked() ? 1 : Option1[1]->isChecked() ? 2 : 0);
    c.ageBand = QString::number(customers::AgeBandCode(Combo1->currentText()));
    c.birthday = customers::BirthdayText(Combo2[0]->currentText(), Combo2[1]->currentText(), Combo2[2]->currentText());
    // The flag is the text "1" when the box is checked, else "0".
    c.birthdayFlag = Check1->isChecked() ? "1" : "0";
    return c;
}

void FrmURec::ShowStoredCustomer(const customerpanel::Customer& stored)
{
    // Clearing first refills the combo lists and resets the option buttons, the list snapshot and
    // the loaded customer.
    FillCustomerCombos();
    Text24->setText(stored.id);
    Text17->setText(stored.name);
    Text16->setText(stored.kana);
    Text15->setText(stored.tel1);
    Text34->setText(stored.tel2);
    Text33->setText(stored.address);
    Text18->setText(stored.building);
    Text21->setText(stored.room);
    Text11->setText(stored.mail);
    Text12->setPlainText(stored.memo);
    Text1->setText(stored.area);
    Text5->setText(stored.deliveryMemo);
    Text6->setText(stored.referrer);
    Text7->setText(stored.postalCode);
    // The three birthday parts go into year, month and day. List_Click refuses a birthday from the
    // list with fewer than three slash parts before calling this.
    const QStringList birthday = customerpanel::BirthdayParts(stored.birthday);
    for (int k = 0; k < 3; ++k)
        Combo2[k]->setEditText(birthday[k]);
    const int sex = numbers::ValInt(stored.sex);
    Option1[0]->setChecked(sex == 1);
    Option1[1]->setChecked(sex == 2);
    Combo1->setEditText(customercodes::ageBandCaption(numbers::ValInt(stored.ageBand)));
    // A missing flag is read as an empty text before the number is taken; only 1 checks the box.
    Check1->setChecked(numbers::ValInt(stored.birthdayFlag.value_or(QString())) == 1);
    mKind = customerpanel::CustomerKind::Registered;
    mLoaded = stored;
    // mShown is read back from the controls rather than copied from stored, so only changes the
    // operator makes afterwards count as edits.
    mShown = boxes();
}

customerpanel::Customer FrmURec::edited() const
{
    // With no customer loaded, the boxes are the whole customer.
    if (!mLoaded)
        return boxes();
    const customerpanel::Customer now = boxes();
    // Starts from the stored customer and takes over only the columns that differ from what was
    // shown. A column the operator did not touch keeps its stored value even if the boxes show it
    // differently; editing only the first phone changes tel1 only.
    customerpanel::Customer c = *mLoaded;
    for (const customerpanel::CustomerColumn& column : customerpanel::CustomerColumns())
        if (now.*column.field != mShown.*column.field)
            c.*column.field = now.*column.field;
    // The birthday flag is compared on its own in the same way.
    if (now.birthdayFlag != mShown.birthdayFlag)
        c.birthdayFlag = now.birthdayFlag;
    return c;
}

bool FrmURec::IsEdited() const
{
    // Counts as edited only when a stored customer is loaded and some box differs from what was
    // shown.
    return mLoaded && boxes() != mShown;
}

void FrmURec::offerSecondPhone(const QString& number)
{
    Text34->setText(number);
}

bool FrmURec::IsTyped() const
{
    // Any difference from the baseline counts, for a new customer as well as a loaded one.
    return boxes() != mShown;
}

bool FrmURec::GiveUpTyping()
{
    // With nothing typed, no question is asked.
    return !IsTyped()
        || msgbox::show("入力中の顧客情報を破棄しますか？", Style::YesNoQuestion, QString(), this) == msgbox::Yes;
}

bool FrmURec::StartNewCustomer()
{
    // With no stored customer loaded there is nothing to give up, and anything typed stays.
    if (!mLoaded)
        return true;
    if (IsEdited()
        && msgbox::show("編集中の顧客データを破棄して新規登録を行いますか？", Style::YesNoQuestion, QString(), this)
               != msgbox::Yes)
        return false;
    // The form is cleared and save re-enabled only after the operator agrees, or when nothing was
    // edited.
    FillCustomerCombos();
    Command3[9]->setEnabled(true);
    return true;
}

bool FrmURec::StartAnotherCustomer()
{
    // A loaded customer is handled like a new start; otherwise only the typed text needs giving
    // up.
    if (mLoaded)
        return StartNewCustomer();
    if (!GiveUpTyping())
        return false;
    FillCustomerCombos();
    Command3[9]->setEnabled(true);
    return true;
}

QString FrmURec::snapshot() const
{
    // The ten trimmed texts joined by commas. Command3_Click compares this with the snapshot taken
    // when a customer was picked from the list to see whether it changed.
    QStringList parts;
    for (const QString& t : {Text24->text(), Text17->text(), Text16->text(), Text15->text(), Text34->text(),
                             Text33->text(), Text18->text(), Text21->text(), Text12->toPlainText(), Text1->text()})
        parts << Trim(t);
    return parts.join(",");
}

// A name of blanks only is refused as an empty one, for a new customer and
// for one edited: the call window would show such a customer as not
// registered, and the calls from them would be logged without a name.
bool FrmURec::NameGiven()
{
    if (!Trim(Text17->text()).isEmpty())
        return true;
    msgbox::show("名前を入力して下さい。", Style::Exclamation, msgbox::kInputError, this);
    Text17->setFocus();
    return false;
}

FrmURec::Adding FrmURec::AddCustomer()
{
    // Refused before anything is written if the name is blank or the stamped data folder may not
    // be written.
    if (!NameGiven() || !datafolder::WriteAllowed(mFolder, this))
        return Adding::NotStored;
    mKeyTable = "CUSTOMER";
    mKeyField = "CUSID";
    mKeyFile = kSystemFile;
    // The key fields and mNewKey are cleared on every return from here, UnderWay included, so they
    // are empty while a background add runs.
    const auto clearKey = qScopeGuard([this] {
        mNewKey.clear();
        mKeyTable.clear();
        mKeyField.clear();
        mKeyFile.clear();
    });
    const customerpanel::Customer typed = boxes();
    // The file is taken from the folder stamped at load, not the current data folder.
    const QString file = mFolder.file(mKeyFile);
    try {
        ui::BusyCursor busy;
        // The number is found and used in one write transaction. A file
        // another counter holds is not waited for here.
        CustomerAdded(customers::AddCustomer(file, typed, db::Wait::No));
        return Adding::Stored;
    } catch (const db::Error& e) {
        // Any other database error is told and leaves the form as typed.
        if (!db::isBusy(e)) {
            TellNotAdded(e);
            return Adding::NotStored;
        }
    } catch (const std::exception& e) {
        TellNotAdded(e);
        return Adding::NotStored;
    }
    // Another counter holds the file: the add waits for it on a thread of
    // its own, and the form takes no press until it has ended.
    mAdding = true;
    // The focused widget is remembered so AddEnded can give the focus back.
    mFocusBeforeAdd = focusWidget();
    setEnabled(false);
    setCursor(Qt::BusyCursor);
    // The QPointer lets the queued callback see whether the form was destroyed meanwhile.
    const QPointer<FrmURec> self(this);
    // The lambda holds its own copies of the file name and the typed customer. This add uses the
    // default wait, so it waits for the held file.
    background::start([self, file, typed] {
        std::optional<qint64> id;
        std::exception_ptr failure;
        try {
            id = customers::AddCustomer(file, typed);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queuing on qApp runs the result in the application's thread, where the form's widgets
        // may be touched.
        QMetaObject::invokeMethod(
            qApp,
            [self, typed, id, failure] {
                if (!self) {
                    // The form went (the program ending): nobody waits to
                    // be told, and the log keeps what became of the customer.
                    logging::failure(id ? QString("new customer No.%1 was stored after its registration had gone; "
                                                  "it was handed to no order").arg(*id)
                                        : QString("a new customer was not stored; its registration had gone"));
                    return;
                }
                self->AddEnded(typed, id, failure);
            },
            Qt::QueuedConnection);
    });
    // Command3_Click does nothing more for UnderWay; AddEnded hands the customer over.
    return Adding::UnderWay;
}

void FrmURec::AddEnded(const customerpanel::Customer& typed, std::optional<qint64> id, std::exception_ptr failure)
{
    // The form is made usable again before anything is told, so a message box shown next is not
    // over a disabled form.
    mAdding = false;
    unsetCursor();
    setEnabled(true);
    if (mFocusBeforeAdd)
        mFocusBeforeAdd->setFocus();
    if (id) {
        // Shows the new number and turns save off before the hand-over closes the form.
        CustomerAdded(*id);
        mNewKey.clear();
        customerpanel::Customer stored = typed;
        // The customer handed over carries the number CustomerAdded just wrote into Text24.
        stored.id = Text24->text();
        HandOverRegistered(stored);
        return;
    }
    try {
        // The failure is rethrown so TellNotAdded gets a std::exception; anything else becomes a
        // runtime_error with a fixed text.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        TellNotAdded(e);
    } catch (...) {
        TellNotAdded(std::runtime_error("the new customer's add failed"));
    }
}

void FrmURec::CustomerAdded(qint64 id)
{
    // The number goes into Text24, and save stays off until clearing turns it back on, so a second
    // press cannot add again.
    mNewKey = QString::number(id);
    Text24->setText(Trim(mNewKey));
    Command3[9]->setEnabled(false);
}

void FrmURec::TellNotAdded(const std::exception& e)
{
    logging::failure(e);
    // Three cases follow: storage trouble with a time to retry, a file note or other storage
    // trouble, and otherwise a plain operating message.
    const storage::Problem problem = storage::problemOf(e);
    if (const QString when = storage::retryAfter(problem.trouble); !when.isEmpty()) {
        // The storage kept the customer from being stored: the cause is
        // told, and what was typed stays to be registered again.
        (void)dbfile::takeNote();
        msgbox::show("新規顧客を登録出来ませんでした。\n\n" + storage::describe(problem)
                         + "\n\n顧客は登録されていません。入力した内容はそのまま残っていますので、" + when
                         + "、もう一度「保存」を押して下さい。",
                     Style::Exclamation, msgbox::kSystemError, this);
        return;
    }
    // A damaged file (or one that is no database, cut short, ...) is named
    // with its fault: retyping nothing and pressing again would not help.
    if (QString note = dbfile::takeNote(); !note.isEmpty() || problem.trouble != storage::Trouble::None) {
        if (note.isEmpty())
            note = storage::message(problem);
        msgbox::show("新規顧客を登録出来ませんでした。\n\n" + note
                         + "\n\n顧客は登録されていません。入力した内容はそのまま残っています。",
                     Style::Exclamation, msgbox::kSystemError, this);
        return;
    }
    // With no storage trouble and no note, the operator is told to clear the data before
    // registering.
    msgbox::show("新規顧客登録の場合はデータをクリアさせてから「登録」を行って下さい。", Style::Exclamation,
                 "操作エラー", this);
}

bool FrmURec::SaveCustomerEdits()
{
    // An empty id means no stored customer is shown, so there is nothing to overwrite.
    if (Trim(Text24->text()).isEmpty()) {
        msgbox::show("編集したい項目を表示させた上で保存作業を行って下さい。", Style::Critical, msgbox::kOperationError, this);
        return false;
    }
    if (!NameGiven() || !datafolder::WriteAllowed(mFolder, this))
        return false;
    using customers::SaveOutcome;
    const QString file = mFolder.file(kSystemFile);
    // Missing stays the outcome if the question below is declined and the row cannot be read back.
    SaveOutcome outcome = SaveOutcome::Missing;
    const customerpanel::Customer changed = edited();
    try {
        // The stored customer is sent as it was read, to compare with the row; with none loaded,
        // the boxes stand in for it.
        const customerpanel::Customer loaded = mLoaded.value_or(boxes());
        // The first try passes false and does not overwrite a row changed elsewhere. Only after a
        // Yes is it repeated with true.
        outcome = customers::SaveCustomer(file, loaded, changed, false);
        if (outcome == SaveOutcome::ChangedElsewhere) {
            // Another counter saved this customer after the form read it.
            if (msgbox::show("他の端末でこの顧客データが変更されています。上書きしますか？", Style::YesNoQuestion,
                             QString(), this)
                == msgbox::Yes) {
                outcome = customers::SaveCustomer(file, loaded, changed, true);
            } else {
                // On No, the row is read again and shown in place of the operator's edits; a row
                // that is gone by now counts as Missing.
                const std::optional<customerpanel::Customer> stored =
                    customers::ReadCustomer(file, Trim(loaded.id).toLongLong());
                if (stored) {
                    ShowStoredCustomer(*stored);
                    return false; // the form shows the stored customer
                }
                outcome = SaveOutcome::Missing;
            }
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、上書き保存作業を完了する事が出来ませんでした。 (S_Save)", Style::Critical,
                     "システムエラー", this);
        return false;
    }
    if (outcome == SaveOutcome::Missing) {
        // The row was deleted meanwhile (or the number is no number).
        msgbox::show("表示されている顧客データが見当たらない為、上書き保存を行う事が出来ませんでした。",
                     Style::Critical, msgbox::kOperationError, this);
        return false;
    }
    // After a save the saved customer becomes the loaded one and the boxes the baseline, so
    // IsEdited turns false.
    mLoaded = changed;
    mShown = boxes();
    return true;
}

void FrmURec::Command1_Click()
{
    ui::beep();
    // Delete needs a customer shown, which means a non-empty id.
    if (Trim(Text24->text()).isEmpty()) {
        msgbox::show("削除したい項目を表示させた上で削除を行って下さい。", Style::Critical, msgbox::kOperationError, this);
        return;
    }
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    const QString file = mFolder.file(kSystemFile);
    try {
        bool ok = false;
        // A non-numeric id or a missing row throws and ends in the system-error message below.
        const qint64 id = Trim(Text24->text()).toLongLong(&ok);
        if (!ok || !customers::CustomerExists(file, id))
            throw db::Error("no CUSTOMER row " + Text24->text());
        // The opener may keep the customer (an order on its way to the
        // store keeps its customer); it told staff why.
        const std::optional<QString> loses = mDeletion ? mDeletion(id) : std::optional<QString>(QString());
        if (!loses)
            return;
        if (msgbox::show("表示された顧客データを削除してもいいですか？" + (loses->isEmpty() ? QString() : "\r\n" + *loses),
                         Style::YesNoQuestion, QString(), this)
            == msgbox::Yes) {
            // false means the row was gone by the time of the delete, and it is reported as a
            // system error.
            if (!customers::DeleteCustomer(file, id))
                throw db::Error("CUSTOMER row gone before delete " + Text24->text());
            // Listeners learn of the number only after the row is deleted, before the completion
            // message.
            emit customerDeleted(id);
            msgbox::show("削除が完了しました。", Style::Information, "操作完了", this);
        } else {
            msgbox::show("削除で中止しました。", Style::Exclamation, "操作中断", this);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為削除の作業が完了出来ませんでした。", Style::Exclamation, msgbox::kSystemError, this);
    }
}

void FrmURec::SetCustomerGridHeader()
{
    // The result grid lies beyond the narrow window's edge: Tab passes it by
    // until the window widens to show it.
    List->setFocusPolicy(mResultsShown == 1 ? Qt::StrongFocus : Qt::NoFocus);
    // 0 gives the narrow window and 1 the wide one with a fresh header; any other value leaves
    // size and grid unchanged. Either way the window moves to the left screen edge.
    if (mResultsShown == 0) {
        resize(ui::tw(8865), height());
        move(0, y());
    } else if (mResultsShown == 1) {
        resize(ui::tw(15300), height());
        move(0, y());
        List->Clear();
        // Column 0 holds the row number and columns 1 to 11 the titled fields, with the memo given
        // width 0 and hidden. Columns 12 to 17 hold hidden data, filled in Command4_Click.
        List->setCols(18);
        List->setRows(1);
        struct Head {
            const char* title;
            int width;
        };
        static const Head heads[] = {{"顧客ID", 350}, {"顧客名", 900}, {"カナ", 900},  {"電話1", 1100},
                                     {"電話2", 1100}, {"住所", 2500},  {"建物", 1500}, {"号室", 700},
                                     {"メモ", 0},     {"エリア", 1300}, {"配達用メモ", 1000}};
        for (int c = 1; c <= 11; ++c) {
            List->setTextMatrix(0, c, QString::fromUtf8(heads[c - 1].title));
            List->setColWidth(c, heads[c - 1].width);
            List->setColumnHidden(c, heads[c - 1].width == 0);
        }
        for (int c = 12; c <= 17; ++c) {
            List->setColWidth(c, 0);
            List->setColumnHidden(c, true);
        }
    }
}

std::optional<customerpanel::Customer> FrmURec::LookupCustomerByPhone() const
{
    try {
        // The incoming call's own look-up.
        customerpanel::CallerLookup lookup;
        // Looks up by the trimmed Text24 text; any failure is logged and returned as nullopt, like
        // no match.
        return lookup.find(DataFile(kSystemFile), Trim(Text24->text()));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- search

void FrmURec::Command4_Click()
{
    // The window widens before the search, so the grid shows even when the search fails.
    mResultsShown = 1;
    SetCustomerGridHeader();
    ui::BusyCursor busy;
    try {
        customers::SearchKeys keys;
        keys.name = Text17->text();
        keys.kana = Text16->text();
        keys.tel = Text15->text();
        keys.address = Text33->text();
        keys.building = Text18->text();
        // Emptied first, so after a failed search List_Click can pick no old row.
        mResults.clear();
        const auto rows = customers::SearchCustomers(DataFile(kSystemFile), keys);
        mResults = rows;
        using C = customerpanel::Customer;
        // The list's columns 1 to 17.
        static QString C::* const cols[] = {
            &C::id,   &C::name, &C::kana, &C::tel1,         &C::tel2,     &C::address,  &C::building,
            &C::room, &C::memo, &C::area, &C::deliveryMemo, &C::birthday, &C::mail,     &C::sex,
            &C::ageBand, &C::referrer, &C::postalCode,
        };
        FlexGrid::BulkFill fill(List);
        // The row count is set while the BulkFill is held, and the grid repaints once when fill
        // goes out of scope.
        List->setRows(int(rows.size()) + 1);
        for (int r = 1; r <= rows.size(); ++r) {
            List->setRowHeight(r, 400);
            List->setTextMatrix(r, 0, QString::number(r));
            for (int c = 1; c <= 17; ++c)
                List->setTextMatrix(r, c, rows[r - 1].*cols[c - 1]);
        }
    } catch (const std::exception& e) {
        // The grid's header only would read as no customer found.
        logging::failure(e);
        msgbox::show("データベースにエラーが発生しました。顧客情報を検索する事が出来ませんでした。", Style::Critical,
                     msgbox::kSystemError, this);
    }
}

void FrmURec::List_Click()
{
    const int r = List->Row();
    // The header row, rows beyond the grid and rows beyond the kept results are ignored.
    if (r < 1 || r >= List->Rows() || r > mResults.size())
        return;
    const customerpanel::Customer& c = mResults[r - 1];
    // A birthday with fewer than three slash parts clears the form before the message, so no
    // half-shown customer stays.
    if (!c.birthday.isEmpty() && c.birthday.split('/').size() < 3) {
        FillCustomerCombos();
        msgbox::show("システムエラーの為、リストから正常に顧客情報を所得する事が出来ませんでした。",
                     Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    ShowStoredCustomer(c);
    // The snapshot and the flag make Command3_Click save a picked customer only if its texts
    // changed, then hand it over.
    mLoadedSnapshot = snapshot();
    mLoadedFromList = 1;
}

// ---------------------------------------------------------------- save and hand-over

bool FrmURec::TypedBoxesAccepted()
{
    const customerpanel::Customer now = boxes();
    const auto changed = [&](QString customerpanel::Customer::* field) {
        // With no customer loaded, every field counts as changed. For a loaded one, only fields
        // that differ from what was shown are checked, so stored values left alone are not checked
        // again.
        return !mLoaded || now.*field != mShown.*field;
    };
    const auto refuse = [this](QLineEdit* box, const QString& text) {
        msgbox::show(text, Style::Exclamation, msgbox::kInputError, this);
        box->setFocus();
        return false;
    };
    // Control characters (pasted or sent by a scanner) never reach the
    // stored customer, its prints or its workbooks.
    const struct {
        QWidget* box;
        QString text;
        const char* caption;
        bool multiLine;
    } textBoxes[] = {{Text17, Text17->text(), "顧客名", false}, {Text16, Text16->text(), "カナ", false},
                     {Text33, Text33->text(), "住所", false},   {Text18, Text18->text(), "建物名", false},
                     {Text21, Text21->text(), "号室", false},   {Text11, Text11->text(), "Mail", false},
                     {Text12, Text12->toPlainText(), "メモ", true}, {Text5, Text5->text(), "配達用メモ", false},
                     {Text1, Text1->text(), "エリア判断", false}};
    // The first box found with a control character is named in the message and focused, and
    // nothing is saved.
    for (const auto& t : textBoxes)
        if (HasControlCharacter(t.text, t.multiLine)) {
            msgbox::show(ControlCharacterMessage(t.caption), Style::Exclamation, msgbox::kInputError, this);
            t.box->setFocus();
            return false;
        }

    using C = customerpanel::Customer;
    const struct {
        QLineEdit* box;
        QString C::* field;
        const char* caption;
    } digitBoxes[] = {{Text15, &C::tel1, "電話１"}, {Text34, &C::tel2, "電話2"}, {Text7, &C::postalCode, "郵便番号"}};
    // Phones and postal code are checked only when changed, and only for digits and separators.
    for (const auto& n : digitBoxes)
        if (changed(n.field) && !phone::onlyDigitsAndSeparators(n.box->text()))
            return refuse(n.box, QString("%1は数字と区切り（ハイフン・空白・括弧）だけで入力して下さい。").arg(n.caption));

    const qint64 referrer = customers::ReferrerNumber(Text6->text());
    // A referrer number of 0, or a referrer left as shown, needs no look-up.
    if (referrer == 0 || !changed(&C::referrer))
        return true;
    bool exists = false;
    try {
        exists = customers::CustomerExists(DataFile(kSystemFile), referrer);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、紹介者ＩＤの顧客を確認する事が出来ませんでした。", Style::Critical,
                     msgbox::kSystemError, this);
        // A failed look-up refuses the save, as a missing referrer would.
        return false;
    }
    if (!exists)
        return refuse(Text6, QString("紹介者ＩＤ %1 の顧客は登録されていません。").arg(referrer));
    return true;
}

void FrmURec::Command3_Click(int)
{
    ui::beep();
    if (!TypedBoxesAccepted())
        return; // the form stays open with everything typed
    if (mMode == Mode::Edit) {
        // In Edit mode, a failed save keeps the form open. A successful one resets the mode and
        // hands over the saved customer through customerSaved.
        if (!SaveCustomerEdits())
            return; // the form stays open with everything typed
        mMode = Mode::New;
        emit customerSaved(mLoaded.value_or(boxes()), mKind);
    } else if (mLoadedFromList == 0) {
        // Handed over once stored, now or when the add that waits for the
        // file has ended.
        if (AddCustomer() == Adding::Stored)
            HandOverRegistered(boxes());
        return;
    } else {
        // A customer picked from the list is saved only if its trimmed snapshot changed, and is
        // then handed over as registered.
        if (Trim(snapshot()) != Trim(mLoadedSnapshot) && !SaveCustomerEdits())
            return;
        emit customerRegistered(boxes(), mKind);
    }
    close();
}

void FrmURec::HandOverRegistered(const customerpanel::Customer& stored)
{
    emit customerRegistered(stored, mKind);
    close();
}

// ---------------------------------------------------------------- field pickers

QWidget* FrmURec::startBox(int index) const
{
    // The box whose text starts the pad or keyboard for a caption number; other numbers give
    // nullptr and are not used with it.
    switch (index) {
    case 0: return Text17;
    case 1: return Text15;
    case 3: return Text6; // the referrer box the pickers write
    case 5: return Text21;
    case 6: return Text11;
    case 8: return Text34;
    case 9: return Text16;
    case 10: return Text7;
    default: return nullptr;
    }
}

void FrmURec::Label30_Click(int i)
{
    ui::beep();
    switch (i) {
    case 0: case 1: case 3: case 5: case 6: case 8: case 9: case 10: {
        const int code = QByteArray(kFieldButtons[i].code).toInt();
        FrmKK* pad = FrmKK::instance();
        // The pad's text comes back through TakePadText under the same field code.
        pad->openField(this, code, [this, code](const QString& text) { TakePadText(this, code, text); });
        // The pad starts from what the field's box already holds.
        pad->Label1[1]->setText(qobject_cast<QLineEdit*>(startBox(i))->text());
        break;
    }
    case 2:
        // If Retarget gives a keyboard, its typed text goes to TakeTypedText while the address
        // picker opens.
        if (FrmKeyB* k = FrmKeyB::Retarget(7))
            connect(k, &FrmKeyB::textTyped, this, &FrmURec::TakeTypedText);
        openAddressPicker();
        break;
    case 4: {
        FrmBill* picker = openBuildingPicker();
        if (FrmKeyB* k = FrmKeyB::Retarget(9))
            connect(k, &FrmKeyB::textTyped, picker, &FrmBill::TakeTypedText);
        break;
    }
    case 7:
        if (FrmKeyB* k = FrmKeyB::Retarget(12))
            connect(k, &FrmKeyB::textTyped, this, &FrmURec::TakeTypedText);
        OpenMemoPicker(this);
        break;
    default:
        break;
    }
}

void FrmURec::Picture1_Click(int i)
{
    ui::beep();
    switch (i) {
    case 0: case 1: case 3: case 5: case 6: case 8: case 9: {
        // Faces with the keyboard sign, numbers 0, 1, 3, 5, 6, 8 and 9, open the screen keyboard
        // with the field's code, starting from the box's text.
        FrmKeyB* k = StartKeyboard(QByteArray(kFieldButtons[i].code).toInt());
        k->Text1->setText(qobject_cast<QLineEdit*>(startBox(i))->text());
        break;
    }
    case 2:
        openAddressPicker();
        break;
    case 4: {
        FrmBill* picker = openBuildingPicker();
        // An open keyboard is emptied and set for the building name.
        if (FrmKeyB::loaded()) {
            FrmKeyB* k = FrmKeyB::instance();
            k->Start(9);
            connect(k, &FrmKeyB::textTyped, picker, &FrmBill::TakeTypedText);
        }
        break;
    }
    case 7:
        OpenMemoPicker(this);
        break;
    default:
        break;
    }
}

void FrmURec::openAddressPicker()
{
    FrmADD* picker = FrmADD::instance();
    // UniqueConnection keeps repeated openings from connecting twice, so each chosen address is
    // taken once.
    connect(picker, &FrmADD::addressChosen, this, &FrmURec::TakeAddress, Qt::UniqueConnection);
    forms::showOwned(picker, this);
}

FrmBill* FrmURec::openBuildingPicker()
{
    // The picker starts from the address typed so far.
    FrmBill* picker = FrmBill::openFor(this, Text33->text());
    connect(picker, &FrmBill::buildingChosen, this, &FrmURec::TakeBuilding, Qt::UniqueConnection);
    return picker;
}

void FrmURec::TypeMemo()
{
    StartKeyboard(12);
}

FrmKeyB* FrmURec::StartKeyboard(int code)
{
    FrmKeyB* k = FrmKeyB::instance();
    k->Start(code);
    connect(k, &FrmKeyB::textTyped, this, &FrmURec::TakeTypedText);
    forms::showOwned(k, this);
    return k;
}

void FrmURec::TakeTypedText(int code, const QString& text)
{
    // WriteTypedText puts the keyboard's text into the box for the code.
    keyboard::WriteTypedText(this, code, text);
}

void FrmURec::TakeAddress(const QString& address, const QString& area)
{
    Text33->setText(address);
    // Address and area come together from the picker, and the focus moves on to the building.
    Text1->setText(area);
    if (isVisible())
        Text18->setFocus(Qt::OtherFocusReason);
}

void FrmURec::TakeBuilding(const QString& name, const QString& memo, bool listed)
{
    Text18->setText(name);
    // For a listed building, its memo goes in front of the delivery memo with two spaces between,
    // so memo A and delivery memo B give "A  B". For any other building the memo replaces it.
    Text5->setText(listed ? memo + "  " + Text5->text() : memo);
    if (isVisible())
        Text21->setFocus(Qt::OtherFocusReason);
}

void FrmURec::OpenMemoPicker(FrmURec* owner)
{
    FrmN3* picker = FrmN3::OpenForMemo(owner);
    // A chosen template is added to the memo, a confirmed memo replaces it, and a typing request
    // opens the keyboard for the memo (code 12).
    connect(picker, &FrmN3::templateChosen, owner, &FrmURec::AddMemoTemplate, Qt::UniqueConnection);
    connect(picker, &FrmN3::memoConfirmed, owner->Text12, &QPlainTextEdit::setPlainText, Qt::UniqueConnection);
    connect(picker, &FrmN3::memoTypingAsked, owner, &FrmURec::TypeMemo, Qt::UniqueConnection);
}

void FrmURec::AddMemoTemplate(const QString& caption)
{
    Text12->setPlainText(FrmN3::WithTemplate(Text12->toPlainText(), caption));
}

void FrmURec::setCaptionLook(int i, const QColor& fore, const QColor& back)
{
    // The caption's colour, or a shade of it, that can be read on the face.
    const QColor text = contrast::readableShadeOn(back, fore);
    // Face and caption share the look; the face's keyboard sign too.
    Picture1[i]->setStyleSheet(QString("QFrame { background-color: %1; } QLabel { color: %2; }")
                                   .arg(rgb(back), rgb(text)));
}

void FrmURec::Label30_MouseDown(int i)
{
    setCaptionLook(i, kDownFore, kDownBack);
    // -1 makes the next move repaint the hover look, even over the same caption.
    mHoverLook = -1;
}

void FrmURec::Picture1_MouseDown(int i)
{
    Label30_MouseDown(i);
}

void FrmURec::Label30_MouseMove(int i)
{
    // Moves within the caption already hovered repaint nothing.
    if (mHoverLook == i)
        return;
    // Every caption goes back to idle before the hovered one is lit, so only one shows the hover
    // look.
    for (int k = 0; k < kFields; ++k)
        setCaptionLook(k, kIdleFore, kMenuText);
    setCaptionLook(i, kHoverFore, kHoverBack);
    mHoverLook = i;
}

void FrmURec::Picture1_MouseMove(int i)
{
    Label30_MouseMove(i);
}

// ---------------------------------------------------------------- key moves

bool FrmURec::Text_KeyDown(QWidget* box, int key)
{
    struct Move {
        QWidget* box;
        QWidget *enter, *down, *up;
    };
    QWidget* save = Command3[9];
    // Each box has targets for Enter, Down and Up; a missing target leaves the key to the box
    // itself.
    const Move moves[] = {
        {Text17, Text16, Text15, nullptr}, {Text16, Text15, Text15, nullptr}, {Text15, Text34, Text33, Text17},
        {Text34, Text33, Text33, Text16},  {Text33, Text18, Text18, Text15},  {Text13, Text18, Text18, Text33},
        {Text18, Text21, Text21, Text33},  {Text21, save, save, Text18},      {Text11, Text12, Text12, Text21},
    };
    for (const Move& m : moves) {
        if (m.box != box)
            continue;
        QWidget* to = nullptr;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            to = m.enter;
        else if (key == Qt::Key_Down)
            to = m.down;
        else if (key == Qt::Key_Up)
            to = m.up;
        if (!to)
            return false;
        // The save button only takes the focus, the memo gets all its text selected, and a line
        // edit is focused with its text selected.
        if (to == save) {
            save->setFocus(Qt::OtherFocusReason);
        } else if (to == Text12) {
            Text12->setFocus(Qt::OtherFocusReason);
            Text12->selectAll();
        } else {
            selectAllIn(to);
        }
        return true;
    }
    return false;
}

bool FrmURec::eventFilter(QObject* watched, QEvent* event)
{
    // Events of the caption faces and labels are handled first; Label30 and Picture1 events go to
    // their own handlers.
    for (int i = 0; i < kFields; ++i) {
        const bool isLabel = watched == Label30[i];
        const bool isFace = watched == Picture1[i];
        if (!isLabel && !isFace)
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            isLabel ? Label30_MouseDown(i) : Picture1_MouseDown(i);
            // The press is consumed so the label and face do nothing of their own with it.
            return true;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            // A click counts only for the left button released inside the same widget, so dragging
            // off the caption before letting go cancels it.
            if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()))
                isLabel ? Label30_Click(i) : Picture1_Click(i);
            return true;
        }
        case QEvent::MouseMove:
            isLabel ? Label30_MouseMove(i) : Picture1_MouseMove(i);
            // Moves set the hover look but are not consumed.
            return false;
        default:
            return false;
        }
    }
    // For the text boxes, a key that Text_KeyDown moves on is consumed; any other goes on to the
    // box.
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && Text_KeyDown(w, static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
