/*
 * Shows an address picker that walks the five address levels. Pressing a value button stores that
 * part, writes the composed address into Text1, and lists the next level through
 * addressbook::ListLevel. Each level's values stay in mLists and are shown ten at a time.
 * mPageStart holds the 1-based index of the first shown value, or 0 when the values fit on one
 * page. 戻る steps one level up and the keypad appends characters to the text; 決定 emits
 * addressChosen with the text and mArea, then unloads.
 */
#include "customers/FrmADD.h"

#include "customers/PictureButton.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/Module1.h"

#include <QLoggingCategory>
#include <QScreen>

Q_DECLARE_LOGGING_CATEGORY(lcCustomers)

using namespace Module1;

namespace {
// Widths and positions are in twips, converted through ui::tw and ui::twRect.
constexpr int kWidth = 11700; // twips
constexpr int kTop = 1740;
// Matches the ten value buttons of Command1.
constexpr int kButtonsPerPage = 10;
// The heights are the window's outer heights; its frame and title take this.
constexpr int kFrameTwips = 405;
} // namespace

FrmADD::FrmADD()
{
    setObjectName("FrmADD");
    setWindowTitle("住所の選択");
    buildControls();
    Form_Load();
}

void FrmADD::buildControls()
{
    using customers::PictureButton;
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    QFont keyFont = big;
    keyFont.setBold(true);

    Label1 = new QLabel("選択されている住所", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(120, 90, 4000, 330));
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(120, 420, kWidth - 240, 600));
    QFont addrFont = big;
    addrFont.setPointSize(big.pointSize() + 2);
    Text1->setFont(addrFont);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(ui::twRect(120, 1140, kWidth - 240, 2640));
    // Five value buttons in each of two rows: (11700 - 240 - 120 - 480) / 5 = 2172 twips each.
    const int bw = (kWidth - 240 - 120 - 4 * 120) / 5;
    for (int i = 0; i < 10; ++i) {
        Command1[i] = new QPushButton(Frame1);
        Command1[i]->setObjectName(QString("Command1(%1)").arg(i));
        Command1[i]->setGeometry(ui::twRect(60 + (i % 5) * (bw + 120), 120 + (i / 5) * 1260, bw, 1140));
        Command1[i]->setFont(keyFont);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    // Left to right: 閉じる, 直接入力, 戻る, 決定, 前, 次.
    static const int order[6] = {4, 5, 0, 1, 2, 3};
    // Indexed by button number, which Command2_Click switches on: 0 back, 1 confirm, 2 previous, 3
    // next, 4 close, 5 keypad.
    static const char* const words[6] = {"戻る", "決定", "前", "次", "閉じる", "直接入力"};
    // (11700 - 240 - 600) / 6 = 1810 twips for each of the six buttons.
    const int pw = (kWidth - 240 - 5 * 120) / 6;
    for (int k = 0; k < 6; ++k) {
        const int i = order[k];
        Command2[i] = PictureButton(this, QString("Command2(%1)").arg(i), QString::fromUtf8(words[i]),
                                    ui::twRect(120 + k * (pw + 120), 3900, pw, 1020));
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(ui::twRect(120, 5160, kWidth - 240, 2760));
    static const char* const keys[11] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-"};
    const int kw = (kWidth - 240 - 120 - 5 * 120) / 6;
    for (int i = 0; i < 11; ++i) {
        // Upper row 1 to 6; lower row 7, 8, 9, a gap, 0 and -.
        const int col = i < 6 ? i : i < 9 ? i - 6 : i - 5;
        const int row = i < 6 ? 0 : 1;
        Command3[i] = new QPushButton(QString::fromLatin1(keys[i]), Frame2);
        Command3[i]->setObjectName(QString("Command3(%1)").arg(i));
        Command3[i]->setGeometry(ui::twRect(60 + col * (kw + 120), 120 + row * 1290, kw, 1170));
        Command3[i]->setFont(keyFont);
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }
}

// ---------------------------------------------------------------- load

void FrmADD::closeEvent(QCloseEvent* e)
{
    // The window's close box unloads the picker as 閉じる does.
    e->accept();
    // Unloads only while this window is the loaded instance; otherwise the close is just accepted.
    if (loaded() && instance() == this)
        unload();
}

void FrmADD::Form_Load()
{
    // Opens with the keypad collapsed, centred horizontally at kTop.
    resize(ui::tw(kWidth), ui::tw(kCollapsedHeight - kFrameTwips));
    if (QScreen* s = screen())
        move(s->availableGeometry().x() + (s->availableGeometry().width() - width()) / 2, ui::tw(kTop));
    mLevel = 0;
    mPageStart = 0;
    mKeypadShown = 0;
    ClearAddressParts();
    resetLists(1);
    ListCityValues();
}

void FrmADD::ClearAddressParts()
{
    mChosen = {};
    Text1->clear();
    mArea.clear();
}

void FrmADD::resetLists(int fromLevel)
{
    // mLists is indexed by level - 1; clearing from one level clears every deeper level too.
    for (int l = fromLevel; l <= 5; ++l)
        mLists[l - 1].clear();
}

void FrmADD::ClearValueButtons()
{
    controls::fillButtons(Command1, {}, 0);
    // Previous and next stay off until a listing has more than one page.
    Command2[2]->setEnabled(false);
    Command2[3]->setEnabled(false);
}

// ---------------------------------------------------------------- listing

void FrmADD::listLevel(int level)
{
    ClearValueButtons();
    ui::BusyCursor busy;
    QVector<addressbook::LevelValue> values;
    try {
        values = addressbook::ListLevel(DataFile("MAIL.dat"), level, mChosen);
    } catch (const std::exception& e) {
        // The level still shown stays usable.
        qCWarning(lcCustomers) << "FrmADD listing level" << level << ":" << e.what();
        return;
    }
    // mLevel and mLists change only after the query returns, so a failure leaves them at the level
    // still shown.
    mPageStart = 0;
    QStringList& list = mLists[level - 1];
    list.clear();
    for (const auto& v : values)
        list << v.value;
    controls::fillButtons(Command1, list, 0);
    // Paging turns on only above ten values; mPageStart stays 0 for a single page.
    if (list.size() > kButtonsPerPage) {
        Command2[2]->setEnabled(true);
        Command2[3]->setEnabled(true);
        mPageStart = 1;
    }
    mLevel = level;
}

void FrmADD::ListCityValues() { listLevel(1); }
void FrmADD::ListTownValues() { listLevel(2); }
void FrmADD::ListChomeValues() { listLevel(3); }
void FrmADD::ListBanchiValues() { listLevel(4); }
void FrmADD::ListGoValues() { listLevel(5); }

// ---------------------------------------------------------------- choosing

void FrmADD::Command1_Click(int index)
{
    ui::beep();
    const QString v = Command1[index]->text();
    switch (mLevel) {
    case 1:
        // Each choice lists the next level, and a successful listing moves mLevel down one.
        mChosen.city = v;
        Text1->setText(addressbook::ComposeAddress(1, mChosen, v));
        ListTownValues();
        break;
    case 2:
        mChosen.town = v;
        // mArea is the town, then town plus chome once a chome is chosen; deeper choices leave it
        // as it is.
        mArea = v;
        Text1->setText(addressbook::ComposeAddress(2, mChosen, v));
        ListChomeValues();
        break;
    case 3:
        mChosen.chome = v;
        mArea = mChosen.town + v;
        Text1->setText(addressbook::ComposeAddress(3, mChosen, v));
        ListBanchiValues();
        break;
    case 4:
        // ComposeAddress at level 4 reads v as the banchi, so the order of these two lines does
        // not change the text.
        Text1->setText(addressbook::ComposeAddress(4, mChosen, v));
        mChosen.banchi = v;
        ListGoValues();
        break;
    case 5:
        // The go only goes into the text; no deeper level is listed, and mLevel stays 5.
        Text1->setText(addressbook::ComposeAddress(5, mChosen, v));
        break;
    default:
        break;
    }
}

void FrmADD::StepBackLevel()
{
    // mLevel is set before listing, so the step up holds even when the listing fails. Chosen parts
    // are kept, and ListLevel reads only those above the new level.
    switch (mLevel) {
    case 2:
        resetLists(1);
        Text1->clear();
        mLevel = 1;
        ListCityValues();
        Text1->setText(mChosen.city);
        break;
    case 3:
        resetLists(2);
        Text1->setText(mChosen.city);
        mLevel = 2;
        ListTownValues();
        break;
    case 4:
        resetLists(3);
        Text1->setText(mChosen.city + mChosen.town);
        mLevel = 3;
        ListChomeValues();
        break;
    case 5:
        resetLists(4);
        Text1->setText(mChosen.city + mChosen.town + mChosen.chome);
        mLevel = 4;
        ListBanchiValues();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- paging

void FrmADD::showPageFrom(int start)
{
    mPageStart = start;
    // start is 1-based; fillButtons takes a 0-based offset.
    controls::fillButtons(Command1, mLevel < 1 ? QStringList() : mLists[mLevel - 1], start - 1);
}

void FrmADD::ShowNextPage()
{
    if (mLevel < 1 || mPageStart < 1)
        return;
    const int count = int(mLists[mLevel - 1].size());
    // Example with 23 values: from 1 the last shown is 10, so the next page starts at 11, then at
    // 21. From 21 the last shown is 23, the end, so nothing moves.
    const int lastShown = std::min(mPageStart + kButtonsPerPage - 1, count);
    if (lastShown >= count)
        return;
    showPageFrom(lastShown + 1);
}

void FrmADD::ShowPreviousPage()
{
    if (mLevel < 1 || mPageStart <= 1)
        return;
    // Steps back ten but never below 1: 21, then 11, then 1.
    showPageFrom(std::max(1, mPageStart - kButtonsPerPage));
}

// ---------------------------------------------------------------- buttons

void FrmADD::Command2_Click(int index)
{
    ui::beep();
    switch (index) {
    case 0:
        StepBackLevel();
        break;
    case 1:
        // Emits the text as it stands, keypad additions included, together with mArea.
        emit addressChosen(Text1->text(), mArea);
        unload();
        break;
    case 2:
        ShowPreviousPage();
        break;
    case 3:
        ShowNextPage();
        break;
    case 4:
        unload();
        break;
    case 5:
        mKeypadShown = mKeypadShown ? 0 : 1;
        // Only the window height changes; the keypad buttons exist in both states.
        resize(width(), ui::tw((mKeypadShown ? kExpandedHeight : kCollapsedHeight) - kFrameTwips));
        break;
    default:
        break;
    }
}

void FrmADD::Command3_Click(int index)
{
    ui::beep();
    // Appends the key's caption: 中央区本町3-5 followed by the 2 key gives 中央区本町3-52. The level state
    // is untouched.
    Text1->setText(Text1->text() + Command3[index]->text());
}
