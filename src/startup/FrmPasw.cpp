/*
 * Asks for the administrator password in a masked box. Enter in the box counts as OK; the right
 * password unloads the prompt and opens FrmSHL owned by the prompt's parent, while a wrong one
 * counts a failure, and the third failure closes the prompt.
 */
#include "startup/FrmPasw.h"

#include "platform/msgbox.h"
#include "platform/ui.h"
#include "staff/FrmSHL.h"
#include "startup/AdminPassword.h"

#include <QKeyEvent>


FrmPasw::FrmPasw()
{
    setObjectName("FrmPasw");
    setWindowTitle("管理者パスワード");
    resize(ui::tw(3400), ui::tw(1620));
    Text1[0] = new QLineEdit(this);
    Text1[0]->setObjectName("Text1(0)");
    Text1[0]->setEchoMode(QLineEdit::Password);
    Text1[0]->setStyleSheet("lineedit-password-character: 42;"); // "*" for every character
    Text1[0]->setGeometry(ui::twRect(120, 120, 2775, 375));
    Text1[0]->installEventFilter(this);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(120, 600, 1215, 495));
    connect(Command1, &QPushButton::clicked, this, &FrmPasw::Command1_Click);
    Command2 = new QPushButton("キャンセル", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(1680, 600, 1215, 495));
    connect(Command2, &QPushButton::clicked, this, &FrmPasw::Command2_Click);
    Label1 = new QLabel("パスワードを入力して下さい。", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(120, 1200, 3200, 300));
    Form_Load();
}

void FrmPasw::Form_Load()
{
    ui::centreOnScreen(this);
    // No system menu: the title bar has no close box (nor any other button).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Text1[0]->clear();
    // Reset here, so each loading starts with three tries.
    mFailureCount = 0;
}

void FrmPasw::Text1_KeyDown(int /*index*/, int keyCode, Qt::KeyboardModifiers /*shift*/)
{
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        Command1_Click();
}

void FrmPasw::Command1_Click()
{
    // Read before unload, so both the next window and the last message go to the prompt's owner.
    QWidget* owner = parentWidget();
    if (adminpassword::Check(Text1[0]->text())) {
        unload();
        forms::showOwned(FrmSHL::instance(), owner);
        return;
    }
    ++mFailureCount;
    // Only the third wrong entry (the count is 3) closes the prompt; its message then shows over
    // the owner, while the first two show over the prompt.
    const bool closing = mFailureCount == 3;
    if (closing)
        unload();
    msgbox::show("パスワードが一致しません\n再度パスワードを入力して下さい。", msgbox::Style::Critical, "認証エラー",
                 closing ? owner : this);
}

void FrmPasw::Command2_Click()
{
    unload();
}

bool FrmPasw::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1[0] && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Checked before Text1_KeyDown, which may unload the form; Enter is consumed so the box
        // does not handle it too, and other keys go on as usual.
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        Text1_KeyDown(0, e->key(), e->modifiers());
        if (enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmPasw::closeEvent(QCloseEvent* event)
{
    // Closed by the program: unloaded, so the next opening counts from zero.
    forms::closeThroughButtonsOnly(this, event);
}
