/*
 * Builds the order-line keypad and turns its presses into a line number. Digit keys append to the
 * shown number, C resets it to 0, and 確定 hands the number to the order screen's deleteLine and
 * then unloads the pad. The field is read-only, so only the keys change it.
 */
#include "order/FrmOrd.h"

#include "order/FrmMain.h"
#include "platform/ui.h"
#include "shared/Numbers.h"


FrmOrd::FrmOrd()
{
    setObjectName("FrmOrd");
    setWindowTitle("オーダー削除");
    resize(ui::tw(2715), ui::tw(5550));

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1->setGeometry(ui::twRect(150, 120, 2400, 600));
    QFont big = Text1->font();
    big.setPointSize(18);
    Text1->setFont(big);

    // Rows from the top: 7 8 9; 4 5 6; 1 2 3; 0 and C.
    struct Key {
        int index;
        int row;
        int col;
    };
    // Each entry places a Command1 index on the grid; index 1 has no key, so Command1[1] stays
    // null.
    const Key keys[] = {{9, 0, 0}, {10, 0, 1}, {11, 0, 2}, {6, 1, 0}, {7, 1, 1}, {8, 1, 2},
                        {3, 2, 0}, {4, 2, 1},  {5, 2, 2},  {0, 3, 0}, {2, 3, 1}};
    for (const Key& k : keys) {
        // Index 0 shows 0, index 2 shows C, and indices 3 to 11 show the index minus 2, so index 9
        // shows 7.
        const QString caption = k.index == 0 ? QStringLiteral("0")
                                : k.index == 2 ? QStringLiteral("C")
                                               : QString::number(k.index - 2);
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(k.index));
        b->setGeometry(ui::twRect(150 + k.col * 800, 840 + k.row * 800, 800, 800));
        b->setFont(big);
        connect(b, &QPushButton::clicked, this, [this, i = k.index] { Command1_Click(i); });
        Command1[size_t(k.index)] = b;
    }

    Command2 = new QPushButton("確定", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(150, 4140, 2400, 540));
    connect(Command2, &QPushButton::clicked, this, &FrmOrd::Command2_Click);

    Label1 = new QLabel("リスト番号を選択して下さい。", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(150, 4740, 2400, 690));
    Label1->setWordWrap(true);

    Form_Load();
}

void FrmOrd::Form_Load()
{
    ui::centreOnScreen(this);
    Text1->setText("0");
    Text1->setReadOnly(true);
}

void FrmOrd::Command1_Click(int index)
{
    ui::beep();
    QString text = QString::number(numbers::ValWhole(Text1->text()));
    if (index == 2) {
        text = "0";
    } else if (index == 0 || (index >= 3 && index <= 11)) {
        const int digit = index == 0 ? 0 : index - 2;
        // Beyond the longest number the keypad takes, further digits are
        // ignored, so the line number always fits.
        if (text.size() < kMaxDigits || text == QLatin1String("0"))
            text += QString::number(digit);
    }
    // Rewritten as its numeric value: leading zeros disappear.
    Text1->setText(QString::number(numbers::ValWhole(text)));
}

void FrmOrd::Command2_Click()
{
    ui::beep();
    // ValInt reads the shown text, and the pad unloads after the call whatever deleteLine does
    // with the number.
    FrmMain::instance()->deleteLine(numbers::ValInt(Text1->text()));
    unload();
}
