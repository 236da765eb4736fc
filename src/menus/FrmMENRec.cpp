#include "menus/FrmMENRec.h"
#include "platform/log.h"

#include "menus/FrmDell.h"
#include "menus/FrmMatCk.h"
#include "menus/MenuBook.h"
#include "platform/controls.h"
#include "platform/fitstyle.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include <QStringList>
#include "shared/Numbers.h"
#include "shared/Trim.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <cmath>
#include <stdexcept>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

// The system button-face colour as it is stored.
constexpr qint64 kButtonFaceNumber = -2147483633;
const QColor kSelectedGrey(0x80, 0x80, 0x80);

const QString kLoadCategoriesFailed = "システムエラーの為、メニューカテゴリーをロードする事が出来ませんでした。";
const QString kLoadMenusFailed = "システムエラーの為メニューデータを読み込めませんでした。";
const QString kSaveFailed = "システムエラーの為、メニューグループを登録する事が出来ませんでした。";
const QString kNothingChanged = "変更箇所が無かった為、登録作業は行われませんでした。";

std::function<QColor(const QColor&)>& colorScript()
{
    static std::function<QColor(const QColor&)> s;
    return s;
}

QLineEdit* limitedBox(QWidget* parent, const QString& name, const QRect& r, int maxLength)
{
    QLineEdit* t = textBox(parent, name, r);
    t->setMaxLength(maxLength);
    return t;
}

} // namespace

FrmMENRec::FrmMENRec()
{
    setObjectName("FrmMENRec");
    setWindowTitle("メニューの登録");
    resize(ui::tw(15300), ui::tw(10200));
    mGroupSnapshot = QStringList(kCategories, QString());
    mSlotColour.fill(kButtonFaceNumber);
    buildControls();
    connectHandlers();
    Form_Load();
}

void FrmMENRec::buildControls()
{
    for (int k = 0; k < kCategories; ++k) {
        const int left = 240 + k * 2760;
        Command1[k] = button(this, indexed("Command1", k), QString(), ui::twRect(left, 240, 2700, 600));
        Text2[k] = limitedBox(this, indexed("Text2", k), ui::twRect(left, 900, 2700, 360), 16);
        Check1[k] = checkBox(this, indexed("Check1", k), "麺の判断", ui::twRect(left, 1320, 1290, 300));
        Check2[k] = checkBox(this, indexed("Check2", k), "トッピング", ui::twRect(left + 1290, 1320, 1440, 300));
        // A point smaller, so that both kinds fit the category's column.
        QFont kindFont = Check2[k]->font();
        kindFont.setPointSizeF(QFontInfo(kindFont).pointSizeF() - 1);
        Check2[k]->setFont(kindFont);
    }
    Command3 = button(this, "Command3", "保存", ui::twRect(14100, 240, 1000, 1380));

    for (int k = 0; k < kSlots; ++k) {
        const int left = 240 + (k % 5) * 2760;
        const int top = 1900 + (k / 5) * 1300;
        Command2[k] = button(this, indexed("Command2", k), QString(), ui::twRect(left, top, 1200, 1100));
        Text3[k] = limitedBox(this, indexed("Text3", k), ui::twRect(left + 1260, top, 1440, 360), 16);
        // A long name shows whole in smaller, then narrower letters.
        fitstyle::keepWhole(Text3[k]);
        Text1[k] = limitedBox(this, indexed("Text1", k), ui::twRect(left + 1260, top + 420, 1000, 360), 5);
        Text1[k]->setAlignment(Qt::AlignRight);
        // Prices are typed without the input method.
        Text1[k]->setAttribute(Qt::WA_InputMethodEnabled, false);
        Label2[k] = new QLabel("円", this);
        Label2[k]->setObjectName(indexed("Label2", k));
        Label2[k]->setGeometry(ui::twRect(left + 2300, top + 450, 360, 300));
    }
    Command5 = button(this, "Command5", "保存", ui::twRect(14100, 1900, 1000, 1380));
    Command4 = button(this, "Command4", "クリア", ui::twRect(14100, 3500, 1000, 1380));

    Label4 = new QLabel("カテゴリー・メニューそれぞれ編集毎に必ず保存を行ってください。", this);
    Label4->setObjectName("Label4");
    Label4->setGeometry(ui::twRect(240, 8500, 13800, 360));
    Command7[0] = button(this, "Command7(0)", "材料の登録", ui::twRect(240, 9000, 2000, 600));
    Command7[1] = button(this, "Command7(1)", "抜き関係の設定", ui::twRect(2400, 9000, 2000, 600));
}

void FrmMENRec::connectHandlers()
{
    for (int k = 0; k < kCategories; ++k) {
        connect(Command1[k], &QPushButton::pressed, this, [this, k] { Command1_MouseDown(k); });
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        // A check box's click runs whenever its value changes, by hand or by code.
        connect(Check1[k], &QCheckBox::toggled, this, [this, k] { Check1_Click(k); });
        connect(Check2[k], &QCheckBox::toggled, this, [this, k] { Check2_Click(k); });
        Text2[k]->installEventFilter(this);
    }
    for (int k = 0; k < kSlots; ++k) {
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
        Text3[k]->installEventFilter(this);
    }
    connect(Command3, &QPushButton::clicked, this, &FrmMENRec::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmMENRec::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmMENRec::Command5_Click);
    for (int i = 0; i < 2; ++i)
        connect(Command7[i], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
}

bool FrmMENRec::eventFilter(QObject* watched, QEvent* event)
{
    routeBoxEvent(watched, event, Text2,
                  {[this](int i) { Text2_KeyUp(i); }, nullptr, [this](int i) { Text2_LostFocus(i); }});
    routeBoxEvent(watched, event, Text3,
                  {[this](int i) { Text3_KeyUp(i); }, [this](int i) { Text3_GotFocus(i); },
                   [this](int i) { Text3_LostFocus(i); }});
    return QWidget::eventFilter(watched, event);
}

void FrmMENRec::closeEvent(QCloseEvent* event)
{
    // Closing drops the edits; the next opening reads the tables afresh.
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

// ---------------------------------------------------------------- colour dialog

QColor FrmMENRec::ChooseColor(const QColor& initial, QWidget* owner)
{
    if (colorScript())
        return colorScript()(initial);
    return QColorDialog::getColor(initial, owner);
}

void FrmMENRec::setChooseColorScript(std::function<QColor(const QColor&)> script)
{
    colorScript() = std::move(script);
}

void FrmMENRec::SetSlotColour(int slot, qint64 colourNumber)
{
    mSlotColour[slot] = colourNumber;
    ui::setBackColor(Command2[slot], ui::fromColorNumber(colourNumber));
}

// ---------------------------------------------------------------- load

void FrmMENRec::Form_Load()
{
    Command7[0]->setVisible(false);
    Command7[1]->setVisible(false);
    ui::centreOnScreen(this);
    ClearCategories();
    ClearMenuSlots();
    mFolder.stamp();
    LoadCategories();
    mGroupName.clear();
    mGroupIndex = 0;
    mCategoryChosen = false;
}

void FrmMENRec::ClearCategories()
{
    for (int k = 0; k < kCategories; ++k) {
        Command1[k]->setText(QString());
        ui::setBackColor(Command1[k], ui::buttonFace());
        Text2[k]->clear();
        Check1[k]->setChecked(false);
        Check2[k]->setChecked(false);
    }
    for (QPushButton* b : Command2)
        b->setText(QString());
}

void FrmMENRec::ClearMenuSlots()
{
    for (int k = 0; k < kSlots; ++k) {
        Command2[k]->setText(QString());
        SetSlotColour(k, kButtonFaceNumber);
        Text3[k]->clear();
        Text1[k]->clear();
    }
}

void FrmMENRec::LoadCategories()
{
    try {
        const QVector<menus::Category> categories = menus::ReadCategories(mFolder.file("SYSTEM.dat"));
        for (int r = 0; r < categories.size(); ++r) {
            if (r >= kCategories)
                throw std::out_of_range("more categories than columns");
            const QString& name = categories[r].name;
            const QString& kindText = categories[r].kind;
            const double kind = numbers::StrictNumber(kindText);
            Command1[r]->setText(name);
            Text2[r]->setText(name);
            if (kind == 1)
                Check1[r]->setChecked(true);
            if (kind == 2)
                Check2[r]->setChecked(true);
            mGroupSnapshot[r] = name + "/" + kindText;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadCategoriesFailed, Style::Exclamation, msgbox::kSystemError, this);
    }
}

void FrmMENRec::LoadCategoryMenus()
{
    ClearMenuSlots();
    mNameSnapshot.clear();
    mColourSnapshot.clear();
    mPriceSnapshot.clear();
    try {
        // Slot k is the k-th row; the rows come in key order, which is the
        // order the save writes them back in.
        const QVector<menus::MenuSlot> rows = menus::ReadMenuSlots(mFolder.file("SYSTEM.dat"), mGroupIndex);
        for (int k = 0; k < rows.size(); ++k) {
            if (k >= kSlots)
                throw std::out_of_range("more items than slots");
            const QString& name = rows[k].name;
            const QString& colour = rows[k].colour;
            const QString& price = rows[k].price;
            Command2[k]->setText(name);
            Text3[k]->setText(name);
            Text3[k]->setCursorPosition(0); // a long name shows from its start; the button shows it whole
            if (!colour.isEmpty())
                SetSlotColour(k, numbers::StrictWhole(colour));
            Text1[k]->setText(price);
            mNameSnapshot << name;
            mColourSnapshot << colour;
            mPriceSnapshot << price;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadMenusFailed, Style::Critical, msgbox::kSystemError, this);
    }
}

// ---------------------------------------------------------------- choosing and editing

void FrmMENRec::Command1_MouseDown(int index)
{
    for (QPushButton* b : Command1)
        ui::setBackColor(b, ui::buttonFace());
    ui::setBackColor(Command1[index], kSelectedGrey);
}

void FrmMENRec::Command1_Click(int index)
{
    ui::beep();
    mGroupName = Command1[index]->text();
    mGroupIndex = index;
    mCategoryChosen = true;
    LoadCategoryMenus();
}

void FrmMENRec::Check1_Click(int index)
{
    if (Check1[index]->isChecked())
        Check2[index]->setChecked(false);
}

void FrmMENRec::Check2_Click(int index)
{
    if (Check2[index]->isChecked())
        Check1[index]->setChecked(false);
}

void FrmMENRec::Text2_KeyUp(int index)
{
    Command1[index]->setText(Text2[index]->text());
}

void FrmMENRec::Text2_LostFocus(int index)
{
    Command1[index]->setText(Text2[index]->text());
}

void FrmMENRec::Text3_GotFocus(int)
{
    if (mGroupName.isEmpty())
        msgbox::show("カテゴリーが選択されていません。", Style::Exclamation, msgbox::kOperationError, this);
}

void FrmMENRec::Text3_KeyUp(int index)
{
    Command2[index]->setText(Text3[index]->text());
}

void FrmMENRec::Text3_LostFocus(int index)
{
    Command2[index]->setText(Text3[index]->text());
}

void FrmMENRec::Command2_Click(int index)
{
    // Nothing is written until the item save.
    try {
        const QColor chosen = ChooseColor(ui::fromColorNumber(mSlotColour[index]), this);
        if (chosen.isValid())
            SetSlotColour(index, ui::toColorNumber(chosen));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmMENRec::Command4_Click()
{
    // Before a category is chosen there is nothing to reload.
    if (!mCategoryChosen)
        return;
    LoadCategoryMenus();
}

void FrmMENRec::Command7_Click(int index)
{
    if (index == 0)
        forms::showOwned(FrmMatCk::instance(), this);
    else if (index == 1)
        forms::showOwned(FrmDell::instance(), this);
}

// ---------------------------------------------------------------- category save

void FrmMENRec::Command3_Click()
{
    QVector<int> changed;
    QStringList current;
    for (int k = 0; k < kCategories; ++k) {
        const int kind = Check1[k]->isChecked() ? 1 : Check2[k]->isChecked() ? 2 : 0;
        const QString value = Text2[k]->text() + "/" + QString::number(kind);
        current << value;
        if (value != mGroupSnapshot[k])
            changed << k;
    }
    if (changed.isEmpty()) {
        msgbox::show(kNothingChanged, Style::Information, "作業完了", this);
        return;
    }
    // Control characters (pasted or sent by a scanner) never reach the
    // stored categories, the order screen's buttons or the prints.
    for (int k : changed)
        if (HasControlCharacter(Text2[k]->text())) {
            msgbox::show(ControlCharacterMessage(QString("%1番目のカテゴリー名").arg(k + 1)), Style::Exclamation,
                         msgbox::kInputError, this);
            Text2[k]->setFocus();
            return;
        }
    // The changed categories are stored together or not at all; after a
    // failure the snapshots stay, so that the next save tries them again.
    if (!SaveCategories(changed))
        return;
    for (int k : changed)
        mGroupSnapshot[k] = current[k];
    msgbox::show("登録作業が完了しました。", Style::Information, "登録完了", this);
}

bool FrmMENRec::SaveCategories(const QVector<int>& indexes)
{
    QVector<menus::CategoryEntry> entries;
    for (int index : indexes) {
        int kind = 0;
        if (Check1[index]->isChecked())
            kind = 1;
        if (Check2[index]->isChecked())
            kind = 2;
        entries.append({index + 1, Text2[index]->text(), kind});
    }
    // The categories on screen are another shop's once the folder changed:
    // written by number, they would rename that shop's categories.
    if (!datafolder::WriteAllowed(mFolder, this))
        return false;
    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            menus::SaveCategories(mFolder.file("SYSTEM.dat"), entries);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored)
        msgbox::show(kSaveFailed, Style::Exclamation, msgbox::kSystemError, this);
    return stored;
}

// ---------------------------------------------------------------- item save

void FrmMENRec::Command5_Click()
{
    // Items belong to a category: before one is chosen nothing is written.
    if (!mCategoryChosen)
        return;
    // Slots whose row was not read (the read failed) have nothing to compare
    // with: the save takes the slots before them and then ends without a word.
    const qsizetype loaded =
        qMin(qsizetype(kSlots), qMin(mNameSnapshot.size(), qMin(mColourSnapshot.size(), mPriceSnapshot.size())));
    QVector<int> changed;
    QVector<menus::SlotEntry> entries;
    bool refused = false;
    for (int k = 0; k < loaded; ++k) {
        const QString colour = QString::number(mSlotColour[k]);
        if (Text3[k]->text() == mNameSnapshot[k] && colour == mColourSnapshot[k] && Text1[k]->text() == mPriceSnapshot[k])
            continue;
        changed << k;
        // A refused slot has had its message and stays pending; the others
        // are stored.
        if (const auto entry = SlotToSave(k))
            entries.append(*entry);
        else
            refused = true;
    }
    if (changed.isEmpty()) {
        if (loaded == kSlots)
            msgbox::show(kNothingChanged, Style::Information, "作業完了", this);
        return;
    }
    // The slots are stored together or not at all: a save cut short (a
    // failure, the program ended) never leaves some of them written.
    if (!entries.isEmpty() && !SaveMenuSlots(entries))
        return;
    for (const menus::SlotEntry& e : entries) {
        mNameSnapshot[e.order] = e.name;
        mColourSnapshot[e.order] = QString::number(e.colour);
        mPriceSnapshot[e.order] = Text1[e.order]->text();
    }
    // Completion is reported only when everything that changed was written.
    if (!refused && loaded == kSlots)
        msgbox::show("上書き保存が完了しました。", Style::Information, "上書き保存完了", this);
}

std::optional<menus::SlotEntry> FrmMENRec::SlotToSave(int slot)
{
    const QString name = Text3[slot]->text();
    // Control characters (pasted or sent by a scanner) never reach the
    // stored menu, the order lines, prints or workbooks; the slot is named
    // by its place, as such a name shows wrongly in a message.
    for (QLineEdit* box : {Text3[slot], Text1[slot]})
        if (HasControlCharacter(box->text())) {
            msgbox::show(ControlCharacterMessage(
                             QString("%1番目の%2").arg(slot + 1).arg(box == Text3[slot] ? "メニュー名" : "価格")),
                         Style::Exclamation, msgbox::kInputError, this);
            box->setFocus();
            return std::nullopt;
        }
    const QString which = name.isEmpty() ? QString() : "「" + name + "」の";
    if (menus::SplitsOrderDetail(name)) {
        msgbox::show(which + "メニュー名に「/」「*」は使えない為、保存出来ませんでした。", Style::Exclamation,
                     msgbox::kInputError, this);
        return std::nullopt;
    }
    // The price as staff type it: whole yen, grouping commas allowed, empty
    // for 0. Anything else is refused before the row is touched.
    const QString priceText = Text1[slot]->text();
    qint64 price = 0;
    if (!Module1::Trim(priceText).isEmpty()) {
        const auto typed = numbers::TypedWhole(priceText, 0, 2147483647);
        if (!typed) {
            msgbox::show(which + "価格が数字ではない為、保存出来ませんでした。", Style::Exclamation, msgbox::kInputError,
                         this);
            return std::nullopt;
        }
        price = *typed;
    }
    return menus::SlotEntry{slot + 25 * mGroupIndex, name, mGroupName, price, slot, mSlotColour[slot]};
}

bool FrmMENRec::SaveMenuSlots(const QVector<menus::SlotEntry>& entries)
{
    // Slot by slot, another shop's items would overwrite this folder's.
    if (!datafolder::WriteAllowed(mFolder, this))
        return false;
    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            menus::SaveMenuSlots(mFolder.file("SYSTEM.dat"), entries);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored)
        msgbox::show(kSaveFailed, Style::Exclamation, msgbox::kSystemError, this);
    return stored;
}
