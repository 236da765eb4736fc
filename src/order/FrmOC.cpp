/*
 * Builds the fixed-size confirmation notice. Its three large labels ask whether the name, the
 * address and the telephone number were checked, and its OK button unloads the notice. The
 * constructor ends by centring the notice on screen.
 */
#include "order/FrmOC.h"

#include "platform/ui.h"

FrmOC::FrmOC()
{
    setObjectName("FrmOC");
    setWindowTitle("確認事項！");
    setFixedSize(ui::tw(6030), ui::tw(3360));

    const char* texts[] = {"名前は確認しましたか？", "住所は確認しましたか？", "電話番号は確認しましたか？"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(texts[i]), this);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        // The labels stand 600 twips apart, with tops at 240, 840 and 1440.
        l->setGeometry(ui::twRect(360, 240 + i * 600, 5310, 480));
        QFont f = l->font();
        f.setPointSize(14);
        l->setFont(f);
        Label1[size_t(i)] = l;
    }
    Bt1 = new QPushButton("OK", this);
    Bt1->setObjectName("Bt1");
    Bt1->setGeometry(ui::twRect(360, 2280, 5310, 780));
    connect(Bt1, &QPushButton::clicked, this, &FrmOC::Bt1_Click);
    Form_Load();
}

void FrmOC::Form_Load()
{
    ui::centreOnScreen(this);
}

void FrmOC::Bt1_Click()
{
    unload();
}
