/*
 * Runs the checkout's cash keypad. openCheckout resets the settlement and opens the slip-number
 * keypad (FrmDE) on the first slot. Each slip FrmDE finds comes back through putSlip into one of
 * two slots, and showSettleTotal adds the slots into the settle total. Digit and bill keys build
 * the amount received. 会計 reads the slips again, shows the change and opens the drawer. mSettled
 * then blocks a second 会計 until Command2_Click starts a fresh settlement.
 */
#include "order/FrmCash.h"
#include "platform/log.h"

#include "order/CheckoutRows.h"
#include "order/FrmDE.h"
#include "platform/clock.h"
#include "platform/cashdrawer.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/windowstack.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QHideEvent>
#include <limits>

using namespace Module1;

namespace {

// Buttons are placed in twips through ui::twRect, like every control of the form, and share one
// large bold face.
QPushButton* makeKey(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                     int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(ui::twRect(left, top, width, height));
    QFont f = b->font();
    f.setPointSize(14);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// Labels default to left-aligned and vertically centred; the amount labels pass a right alignment
// instead.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                  int height, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(ui::twRect(left, top, width, height));
    l->setAlignment(align);
    QFont f = l->font();
    f.setPointSize(12);
    l->setFont(f);
    return l;
}

// index is the slot in Command1 and the value Command1_Click dispatches on. It is independent of
// where the key sits on the keypad.
struct Key {
    int index;
    const char* caption;
    int left, top, width, height;
};

// Positions in twips, as designed.
const Key kKeys[] = {
    {7, "7", 240, 1800, 795, 795},     {8, "8", 1080, 1800, 795, 795},   {9, "9", 1920, 1800, 795, 795},
    {4, "4", 240, 2640, 795, 795},     {5, "5", 1080, 2640, 795, 795},   {6, "6", 1920, 2640, 795, 795},
    {1, "1", 240, 3480, 795, 795},     {2, "2", 1080, 3480, 795, 795},   {3, "3", 1920, 3480, 795, 795},
    {0, "0", 240, 4320, 1275, 795},    {10, "00", 1560, 4320, 1155, 795},
    {13, "1.000", 2880, 1800, 855, 795}, {14, "2.000", 3780, 1800, 855, 795},
    {15, "3.000", 2880, 2640, 855, 795}, {16, "4.000", 3780, 2640, 855, 795},
    {17, "5.000", 2880, 3480, 855, 795}, {11, "万券", 3780, 3480, 855, 795},
    {12, "会計", 2880, 4320, 1755, 795},
    {18, "クリア", 1250, 5640, 975, 375}, {19, "閉じる", 240, 5640, 975, 375},
};

// The received amount (typed digits plus bill) must stay within a signed 32-bit value, because
// both parts are held as qint32.
constexpr qint64 kMaxAmount = std::numeric_limits<qint32>::max();

} // namespace

FrmCash::FrmCash()
{
    setObjectName("FrmCash");
    setWindowTitle("会計");
    // Staff press its keys to finish the checkout: no call lies over it.
    windowstack::declare(this, windowstack::Role::Finishing);
    resize(ui::tw(4845), ui::tw(6795));

    // Two slot buttons, 伝票1 and 伝票2, 1200 twips apart. Command3_Click turns index 0 or 1 into slip
    // slot 1 or 2.
    for (int i = 0; i < 2; ++i) {
        Command3[i] = makeKey(this, QString("Command3(%1)").arg(i), i == 0 ? "伝票1" : "伝票2", 240 + i * 1200, 120,
                              1095, 615);
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Label3 holds both slots: 0 and 1 are slot 1's number and amount, 2 and 3 are slot 2's.
    // putSlip and SlipsStillStored rely on this pairing.
    Label3[0] = makeLabel(this, "Label3(0)", {}, 240, 880, 1095, 300, right);
    Label3[1] = makeLabel(this, "Label3(1)", {}, 240, 1200, 1095, 300, right);
    Label3[2] = makeLabel(this, "Label3(2)", {}, 1440, 880, 1095, 300, right);
    Label3[3] = makeLabel(this, "Label3(3)", {}, 1440, 1200, 1095, 300, right);

    Label2[1] = makeLabel(this, "Label2(1)", "清算金額", 2760, 120, 1815, 300);
    // Label1(2) is the settle total, Label1(0) the amount received and Label1(4) the change.
    // Labels 1, 3 and 5 only show the 円 unit.
    Label1[2] = makeLabel(this, "Label1(2)", "0", 2760, 480, 1455, 300, right);
    Label1[3] = makeLabel(this, "Label1(3)", "円", 4260, 480, 375, 300);
    Label2[3] = makeLabel(this, "Label2(3)", "預かり金額", 2760, 840, 1815, 300);
    Label1[0] = makeLabel(this, "Label1(0)", "0", 2760, 1200, 1455, 300, right);
    Label1[5] = makeLabel(this, "Label1(5)", "円", 4260, 1200, 375, 300);
    Label2[2] = makeLabel(this, "Label2(2)", "おつり", 240, 6120, 1095, 375);
    Label1[4] = makeLabel(this, "Label1(4)", "0", 2280, 6120, 1935, 375, right);
    Label1[1] = makeLabel(this, "Label1(1)", "円", 4260, 6120, 375, 375);
    QFont big = Label1[4]->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1[4]->setFont(big);

    // Each entry of kKeys fills Command1 at its own index, so all twenty slots (0 to 19) get a
    // button.
    for (const Key& k : kKeys) {
        const int i = k.index;
        Command1[i] = makeKey(this, QString("Command1(%1)").arg(i), QString::fromUtf8(k.caption), k.left, k.top,
                              k.width, k.height);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    // Command2 is hidden by Form_Load. Its click handler is the reset openCheckout uses.
    Command2 = new QPushButton(this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(4200, 5640, 375, 375));
    connect(Command2, &QPushButton::clicked, this, &FrmCash::Command2_Click);

    Form_Load();
}

void FrmCash::Form_Load()
{
    Command2->hide();
}

void FrmCash::clearAmounts()
{
    mBillAmount = 0;
    mTypedAmount = 0;
    Label1[0]->setText("0");
    Label1[2]->setText("0");
    Label1[4]->setText("0");
    for (QLabel* l : Label3)
        l->clear();
}

void FrmCash::showReceived()
{
    // The amount received is shown as the typed digits plus the current bill. Example: typed 500
    // with the 1.000 bill shows 1500.
    Label1[0]->setText(QString::number(qint64(mTypedAmount) + mBillAmount));
}

void FrmCash::Command2_Click()
{
    clearAmounts();
    mSettled = 0;
}

void FrmCash::Command1_Click(int index)
{
    // The received amount is a signed 32-bit number: a key that would take it
    // beyond that range is ignored.
    auto fits = [this](qint64 typed, qint64 bill) { return typed + bill <= kMaxAmount; };

    if (index >= 0 && index <= 9) {
        // A digit shifts the typed amount one place left. Example: typed 12, key 3 gives 123.
        const qint64 typed = qint64(mTypedAmount) * 10 + index;
        if (fits(typed, mBillAmount))
            mTypedAmount = qint32(typed);
        showReceived();
    } else if (index == 10) {
        // 00 shifts two places. Example: 5 becomes 500.
        const qint64 typed = qint64(mTypedAmount) * 100;
        if (fits(typed, mBillAmount))
            mTypedAmount = qint32(typed);
        showReceived();
    } else if (index == 11 || (index >= 13 && index <= 17)) {
        // Only one bill counts, and a new bill key replaces the previous one. Keys 13 to 17 give
        // (index − 12) × 1000, so 13 is 1000 and 17 is 5000; 万券 (11) is 10000.
        const qint32 bill = index == 11 ? 10000 : (index - 12) * 1000;
        if (fits(mTypedAmount, bill))
            mBillAmount = bill;
        showReceived();
    } else if (index == 12) {
        // The slips are read again first. Any slip deleted meanwhile stops the checkout before the
        // change is shown or the drawer opens.
        if (mSettled == 0 && SlipsStillStored()) {
            const qint64 received = qint64(mTypedAmount) + mBillAmount;
            // The change is the amount received less the settle total shown in Label1(2).
            Label1[4]->setText(QString::number(received - numbers::ValWhole(Label1[2]->text())));
            OpenCashDrawer();
            // Set even when the drawer could not be opened, so a second 会計 press does nothing
            // until the next fresh settlement.
            mSettled = 1;
        }
    } else if (index == 18) {
        clearAmounts();
        // Slot 0 makes putSlip ignore any slip until a slot button is pressed again.
        gSettings.slipSlot = 0;
    } else if (index == 19) {
        unload();
    }
}

void FrmCash::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a hide the program causes (closing included) takes the slip keypad away, and only when
    // it is parented to this checkout. A hide from the window system itself leaves it open.
    if (!event->spontaneous() && FrmDE::loaded() && FrmDE::instance()->parentWidget() == this)
        FrmDE::unload();
}

void FrmCash::Command3_Click(int index)
{
    // The slot must be set before the keypad opens, because putSlip reads it when the slip comes
    // back.
    gSettings.slipSlot = index == 0 ? 1 : 2;
    FrmDE* de = FrmDE::instance();
    // UniqueConnection stops each opening from adding another connection, which would deliver one
    // slip several times.
    connect(de, &FrmDE::slipFound, this, &FrmCash::putSlip, Qt::UniqueConnection);
    de->startEntry();
    forms::showOwned(de, this);
}

FrmCash* FrmCash::openCheckout(QWidget* owner)
{
    // The slot is cleared before the reset and show, then Command3_Click(0) sets slot 1 and opens
    // the keypad over the fresh checkout.
    gSettings.slipSlot = 0;
    FrmCash* cash = instance();
    cash->Command2_Click();
    forms::showOwned(cash, owner);
    cash->Command3_Click(0);
    return cash;
}

void FrmCash::putSlip(const QString& slipNumber, qint64 amount)
{
    // A slip arriving while no slot is chosen, for example after クリア, is dropped.
    if (gSettings.slipSlot != 1 && gSettings.slipSlot != 2)
        return;
    // A slip already in the other slot would be settled twice: it is refused
    // and the slot keeps what it held.
    const QString otherSlip = Label3[gSettings.slipSlot == 1 ? 2 : 0]->text();
    const qint64 slip = numbers::ValWhole(slipNumber);
    if (!otherSlip.isEmpty() && numbers::ValWhole(otherSlip) == slip) {
        msgbox::show(QString("伝票No.%1 は既に入力されています。").arg(slip), msgbox::Style::Exclamation,
                     msgbox::kAppTitle, this);
        return;
    }
    if (gSettings.slipSlot == 1) {
        Label3[0]->setText(slipNumber);
        Label3[1]->setText(QString::number(amount));
    } else if (gSettings.slipSlot == 2) {
        Label3[2]->setText(slipNumber);
        Label3[3]->setText(QString::number(amount));
    } else {
        return;
    }
    // Remembered so that the recheck before 会計 looks the slips up on this day, even if the date
    // has changed since.
    mSlipDay = clock_::today();
    showSettleTotal();
}

void FrmCash::showSettleTotal()
{
    // Slot 2's amount plus slot 1's amount.
    const qint64 total = numbers::ValWhole(Label3[3]->text()) + numbers::ValWhole(Label3[1]->text());
    Label1[2]->setText(QString::number(total));
}

bool FrmCash::SlipsStillStored()
{
    // Another counter may have deleted a slip since it was entered: each
    // slot is read again, and a slip no longer stored is named and taken
    // out of the settlement.
    for (int slot = 0; slot < 2; ++slot) {
        // Labels 0 and 2 hold the slot numbers, and the amount label of each follows at the next
        // index.
        QLabel* number = Label3[size_t(slot * 2)];
        if (number->text().isEmpty())
            continue;
        const qint64 slip = numbers::ValWhole(number->text());
        std::optional<qint64> amount;
        try {
            // Read against mSlipDay, the day the slips were entered, not the current date.
            amount = order::SlipAmountOfDay(DataFile("USE.dat"), slip, mSlipDay);
        } catch (const std::exception& e) {
            logging::failure(e);
            msgbox::show("システムエラーの為、伝票を読み込む事が出来ませんでした。", msgbox::Style::Exclamation,
                         msgbox::kAppTitle, this);
            // A read failure leaves both slots as they were; only a slip found missing is taken
            // out.
            return false;
        }
        // The check stops at the first missing slip, so a second missing one is named on the next
        // 会計.
        if (!amount) {
            number->clear();
            Label3[size_t(slot * 2 + 1)]->clear();
            showSettleTotal();
            msgbox::show(QString("伝票No.%1 は削除されている為、会計出来ません。\r\n伝票を確かめてから、もう一度会計して下さい。")
                             .arg(slip),
                         msgbox::Style::Exclamation, msgbox::kAppTitle, this);
            return false;
        }
    }
    return true;
}

void FrmCash::OpenCashDrawer()
{
    try {
        cashdrawer::open();
    } catch (const std::exception& e) {
        // The error is only logged. The change stays on screen and the checkout counts as settled.
        logging::failure(e);
        // A drawer that cannot be reached leaves the settlement as shown.
    }
}
