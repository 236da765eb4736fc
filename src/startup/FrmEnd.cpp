/*
 * A frameless, centred goodbye in 16-point text; a single-shot 2.5-second timer then unloads it
 * and, when the start form is loaded, calls its exitProgram().
 */
#include "startup/FrmEnd.h"

#include "platform/ui.h"
#include "startup/FrmStart.h"

FrmEnd::FrmEnd()
{
    setObjectName("FrmEnd");
    setWindowTitle("Pelkanの終了");
    resize(ui::tw(5400), ui::tw(2400));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 0, width(), height());
    QFont f = Label1->font();
    f.setPointSize(16);
    Label1->setFont(f);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &FrmEnd::Timer1_Timer);
    Form_Load();
}

void FrmEnd::Form_Load()
{
    ui::centreOnScreen(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    Label1->setText("ソフトを終了します。\nお疲れ様です。");
    Timer1->start(2500);
}

void FrmEnd::Timer1_Timer()
{
    // Unloaded first, so the goodbye is gone before the program's exit runs.
    unload();
    if (FrmStart::loaded())
        FrmStart::instance()->exitProgram();
}
