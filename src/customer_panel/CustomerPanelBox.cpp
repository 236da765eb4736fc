#include "customer_panel/CustomerPanelBox.h"

#include "platform/fitstyle.h"
#include "platform/legible.h"
#include "platform/ui.h"
#include "shared/ScreenControls.h"

using namespace orderscreen;
using controls::indexed;

CustomerPanelBox::CustomerPanelBox(QWidget* parent) : QGroupBox("顧客情報", parent)
{
    setObjectName("Frame6(2)");
    setGeometry(ui::twRect(120, 1200, 6915, 3420));
    setFont(sized(this, 9, true));
    auto row = [](int r) { return 300 + r * 390; };
    const int h = 345;
    const char* captions21[] = {"建物", "メモ", "誕生日　メール", "住所", "性別", "年代", "ID", "来店"};
    const int at21[][3] = {{0, 5, 900}, {0, 6, 900}, {0, 7, 1250}, {0, 4, 900},
                           {2900, 0, 450}, {4050, 0, 450}, {90, 0, 450}, {1850, 0, 450}};
    for (int i = 0; i < 8; ++i) {
        const int left = at21[i][0] ? at21[i][0] : 90;
        Label21[i] = label(this, indexed("Label21", i), QString::fromUtf8(captions21[i]),
                           ui::twRect(left, row(at21[i][1]), at21[i][2], h));
    }
    Text24 = textBox(this, "Text24", ui::twRect(560, row(0), 1200, h));
    Label11[2] = label(this, "Label11(2)", QString(), ui::twRect(2320, row(0), 540, h));
    Label11[0] = label(this, "Label11(0)", QString(), ui::twRect(3370, row(0), 640, h));
    Label11[1] = label(this, "Label11(1)", QString(), ui::twRect(4520, row(0), 1100, h));
    for (QLabel* l : Label11) {
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignCenter);
    }
    Command37 = button(this, "Command37", "履歴", ui::twRect(5700, row(0), 1110, 735), 10);
    Command23 = button(this, "Command23", "詳細", ui::twRect(5700, row(2), 1110, 735), 10);

    Label17 = label(this, "Label17", "カナ", ui::twRect(90, row(1), 800, h));
    Text16 = textBox(this, "Text16", ui::twRect(1000, row(1), 4620, h));
    Text16->setToolTip("ﾌﾙｶﾞﾅは必ず半角ｶﾀｶﾅで入力して下さい。");

    Text17 = textBox(this, "Text17", ui::twRect(90, row(2), 3300, h), 10);
    Label18 = label(this, "Label18", "現在のポイント", ui::twRect(3450, row(2), 1250, h));
    fitstyle::shrinkToFit(Label18);
    fitstyle::shrinkToFit(Label21[2]);
    Text26 = textBox(this, "Text26", ui::twRect(4700, row(2), 920, h));

    Label14 = label(this, "Label14", "電話番号1", ui::twRect(90, row(3), 900, h));
    Text15 = textBox(this, "Text15", ui::twRect(1000, row(3), 1900, h));
    Text15->setToolTip("”-”ハイフンは入れずに入力を行なって下さい。");
    Text15->setMaxLength(11);
    Label34 = label(this, "Label34", "電話番号2", ui::twRect(2960, row(3), 900, h));
    Text34 = textBox(this, "Text34", ui::twRect(3860, row(3), 1760, h));
    Text34->setMaxLength(11);

    Text33 = textBox(this, "Text33", ui::twRect(1000, row(4), 5810, h));
    Text18 = textBox(this, "Text18", ui::twRect(1000, row(5), 3800, h));
    Text18->setToolTip("後に検索で使用する為、半角ｶﾀｶﾅで入力して下さい。");
    Text21 = textBox(this, "Text21", ui::twRect(4880, row(5), 1930, h));
    Text12 = memoBox(this, "Text12", ui::twRect(1000, row(6), 2900, h));
    Text12->setToolTip("顧客に対してのメモを入力する事が出来ます。");
    Text27 = memoBox(this, "Text27", ui::twRect(3980, row(6), 2830, h));

    Text28[0] = textBox(this, "Text28(0)", ui::twRect(1350, row(7), 620, h));
    Text28[1] = textBox(this, "Text28(1)", ui::twRect(2000, row(7), 400, h));
    Text28[2] = textBox(this, "Text28(2)", ui::twRect(2430, row(7), 400, h));
    Text11 = textBox(this, "Text11", ui::twRect(2860, row(7), 1660, h));
    fitstyle::keepWhole(Text11); // a long address in smaller, then narrower letters
    Label12 = label(this, "Label12", "紹介者ID", ui::twRect(4560, row(7), 800, h));
    Text29 = textBox(this, "Text29", ui::twRect(5360, row(7), 700, h));
    Text13 = textBox(this, "Text13", ui::twRect(6100, row(7), 710, h));

    Text10 = textBox(this, "Text10", ui::twRect(90, row(8), 600, h));
    Text14 = textBox(this, "Text14", ui::twRect(720, row(8), 600, h));
    Text30 = textBox(this, "Text30", ui::twRect(1350, row(8), 600, h));
    Text32 = textBox(this, "Text32", ui::twRect(1980, row(8), 600, h));

    // A long name, reading, address, building or mail shows its start; the
    // whole text shows on a tooltip.
    for (QLineEdit* box : {Text17, Text16, Text33, Text18, Text21, Text11})
        legible::showStart(box);
}

void CustomerPanelBox::showBalance(std::optional<qint64> balance, bool usable)
{
    static const QColor kUsable(255, 192, 192);
    Text26->setText(QString::number(balance.value_or(0)));
    ui::setBackColor(Text26, usable ? kUsable : ui::scrollBars());
}
