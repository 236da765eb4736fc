/*
 * Runs the slip-number keypad. Digits build the number in Text1 and 一文字消去 drops the last one. 確定
 * looks the number up among today's stored orders, emits slipFound with the number as typed and
 * its amount, and closes the keypad. The cash keypad receives the signal and fills the slot
 * gSettings.slipSlot names.
 */
#include "order/FrmDE.h"
#include "platform/log.h"

#include "order/CheckoutRows.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/windowstack.h"
#include "shared/DataFiles.h"
#include <optional>
#include "shared/Numbers.h"

#include <limits>

using namespace Module1;
using msgbox::Style;

namespace {

QPushButton* makeKey(QWidget* parent, int index, const QString& caption, int left, int top, int width, int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString("Command1(%1)").arg(index));
    b->setGeometry(ui::twRect(left, top, width, height));
    QFont f = b->font();
    // 一文字消去 (index 11) gets a smaller face so its longer caption fits the narrow key.
    f.setPointSize(index == 11 ? 9 : 14);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// Positions in twips, as designed: 7 8 9 / 4 5 6 / 1 2 3 / 0.
const int kDigitLeft[10] = {120, 120, 960, 1800, 120, 960, 1800, 120, 960, 1800};
const int kDigitTop[10] = {4080, 3240, 3240, 3240, 2400, 2400, 2400, 1560, 1560, 1560};

} // namespace

FrmDE::FrmDE()
{
    setObjectName("FrmDE");
    setWindowTitle("伝票番号入力");
    // Staff type the slip number to finish the checkout: no call lies over it.
    windowstack::declare(this, windowstack::Role::Finishing);
    resize(ui::tw(2820), ui::tw(5040));

    Label1 = new QLabel("伝票番号を入力", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(120, 120, 2535, 375));
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(120, 840, 1575, 615));
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont tf = Text1->font();
    tf.setPointSize(16);
    Text1->setFont(tf);

    for (int i = 0; i <= 9; ++i)
        Command1[i] = makeKey(this, i, QString::number(i), kDigitLeft[i], kDigitTop[i], 795, 795);
    Command1[10] = makeKey(this, 10, "確定", 960, 4080, 1635, 795);
    Command1[11] = makeKey(this, 11, "一文字消去", 1800, 840, 855, 615);
    for (int i = 0; i < 12; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
}

void FrmDE::startEntry()
{
    Text1->clear();
}

void FrmDE::Command1_Click(int index)
{
    if (index >= 0 && index <= 9) {
        // Each digit is appended as text, so leading zeros stay in what slipFound reports.
        Text1->setText(Text1->text() + QString::number(index));
    } else if (index == 11) {
        QString t = Text1->text();
        t.chop(1); // nothing to remove on an empty number
        Text1->setText(t);
    } else if (index == 10) {
        // The keypad closes after the lookup whether or not a slip was found; a message has
        // already been shown when none was.
        LookupSlipAmount();
        unload();
    }
}

void FrmDE::LookupSlipAmount()
{
    // Only today's stored orders count: deleted orders and the point-share
    // rows that carry the same slip number are passed over.
    const std::optional<qint64> slip = numbers::TypedWhole(Text1->text(), 0, std::numeric_limits<qint64>::max());
    std::optional<qint64> amount;
    try {
        if (slip)
            amount = order::SlipAmountOfDay(DataFile("USE.dat"), *slip, clock_::today());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、伝票を読み込む事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
        // A read failure gets its own message, and no slipFound is emitted.
        return;
    }
    if (!amount) {
        msgbox::show("本日の伝票に、この伝票番号はありません。", Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    mSlipAmount = *amount;

    // The number is passed on as typed, and the amount as read from the file.
    emit slipFound(Text1->text(), mSlipAmount);
}
