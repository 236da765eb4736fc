#include "shared/Dialog1.h"

#include "platform/ui.h"

#include <QApplication>

Dialog1::Dialog1()
{
    setObjectName("Dialog1");
    setWindowTitle("処理中･･･");
    resize(ui::tw(5400), ui::tw(1800));
    Label1 = new QLabel("報告メール処理中･･･　　しばらくお待ち下さい。", this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(ui::twRect(120, 240, 5160, 900));
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(2400, 1200, 600, 400));
    connect(Command1, &QPushButton::clicked, this, &Dialog1::Command1_Click);
    Form_Load();
}

void Dialog1::Form_Load()
{
    Command1->hide();
    ui::centreOnScreen(this);
}

void Dialog1::Command1_Click()
{
    unload();
}

void Dialog1::showNotice(QWidget* owner, const QString& text)
{
    Dialog1* notice = instance();
    if (!text.isEmpty())
        notice->Label1->setText(text);
    forms::showOwned(notice, owner);
}

void Dialog1::showFor(QWidget* owner, const QString& caption, const QString& text)
{
    instance()->setWindowTitle(caption);
    instance()->Label1->setText(text);
    forms::showOwned(instance(), owner);
}

void Dialog1::setNoticeText(const QString& text)
{
    if (loaded())
        instance()->Label1->setText(text);
}

void Dialog1::closeNotice()
{
    if (loaded())
        instance()->Command1_Click();
}
