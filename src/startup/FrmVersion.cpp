#include "startup/FrmVersion.h"

#include "platform/ui.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

FrmVersion::FrmVersion()
{
    setObjectName("FrmVersion");
    setWindowTitle("バージョン情報");
    resize(ui::tw(6000), ui::tw(3600));
    Picture1 = new QLabel("Tarvoni", this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(ui::twRect(240, 240, 1800, 1200));
    QFont big = Picture1->font();
    big.setPointSize(18);
    big.setBold(true);
    Picture1->setFont(big);
    Label1 = new QLabel("Pelkan　Version 2.0", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(2200, 360, 3600, 360));
    Label2 = new QLabel("Copyright (C) Tarvoni developers. All rights reserved.", this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label2->setGeometry(ui::twRect(2200, 840, 3600, 690));
    Label3 = new QLabel("https://tarvoni.example/", this);
    Label3->setObjectName("Label3");
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setGeometry(ui::twRect(2200, 1560, 3600, 360));
    Label3->installEventFilter(this);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(4200, 2700, 1500, 600));
    connect(Command1, &QPushButton::clicked, this, &FrmVersion::Command1_Click);
    // Runs last, once every control exists.
    Form_Load();
}

void FrmVersion::Form_Load()
{
    ui::centreOnScreen(this);
    // Set before the window is first shown; CustomizeWindowHint keeps the title bar while dropping
    // the close button and system menu.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
}

void FrmVersion::Command1_Click()
{
    ui::beep();
    // Without this flag closeEvent ignores the close that unload asks for.
    m_closing = true;
    unload();
}

void FrmVersion::Label3_Click()
{
    QDesktopServices::openUrl(QUrl(Label3->text()));
}

bool FrmVersion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label3_Click();
        // Consumes the release so the label handles it no further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmVersion::closeEvent(QCloseEvent* e)
{
    if (!m_closing)
        e->ignore();
    else
        e->accept();
}
