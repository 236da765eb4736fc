/*
 * Changes the administrator password from three masked boxes and a confirm button. The old
 * password must check, the new one must pass the typed-box check, and its two entries must match;
 * each refusal shows a message and leaves the boxes as typed. Saving runs under a busy cursor;
 * success unloads the window, while a thrown error is logged and the window stays open.
 */
#include "startup/FrmPawChange.h"
#include "platform/log.h"

#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/TypedBoxes.h"
#include "startup/AdminPassword.h"

#include <QCloseEvent>
#include <QStyle>

using msgbox::Style;

FrmPawChange::FrmPawChange()
{
    setObjectName("FrmPawChange");
    setWindowTitle("パスワードの変更");
    resize(ui::tw(6240), ui::tw(1920));
    const char* const labels[3] = {"旧パスワード", "新パスワード", "パスワード確認"};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(labels[i]), this);
        Label1[i]->setObjectName(QString("Label1(%1)").arg(i));
        // Rows stand 480 twips apart: labels and boxes at 240, 720 and 1200.
        Label1[i]->setGeometry(ui::twRect(240, 240 + i * 480, 1600, 360));
        Text10[i] = new QLineEdit(this);
        Text10[i]->setObjectName(QString("Text10(%1)").arg(i));
        Text10[i]->setEchoMode(QLineEdit::Password);
        Text10[i]->setStyleSheet("lineedit-password-character: 42;"); // "*" for every character
        Text10[i]->setGeometry(ui::twRect(1920, 240 + i * 480, 2535, 360));
    }
    Command2 = new QPushButton(this);
    Command2->setObjectName("Command2");
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command2->setIconSize(QSize(ui::tw(600), ui::tw(600)));
    Command2->setGeometry(ui::twRect(4680, 720, 1215, 855));
    connect(Command2, &QPushButton::clicked, this, &FrmPawChange::Command2_Click);
    Form_Load();
}

void FrmPawChange::Form_Load()
{
    ui::centreOnScreen(this);
    for (QLineEdit* t : Text10)
        t->clear();
}

void FrmPawChange::closeEvent(QCloseEvent* event)
{
    // Closing the window unloads it: the next opening starts with empty boxes.
    event->accept();
    // Only the loaded default instance unloads; closing is accepted either way.
    if (loaded() && instance() == this)
        unload();
}

void FrmPawChange::Command2_Click()
{
    if (!adminpassword::Check(Text10[0]->text())) {
        msgbox::show("旧パスワードが一致しません。", Style::Critical, "パスワード不一致", this);
        return;
    }
    // A control character (pasted or sent by a scanner) in the new password
    // could never be typed again at the prompt.
    if (!typedboxes::Accepted(this, {{Text10[1], Text10[1]->text(), "新パスワード"},
                                     {Text10[2], Text10[2]->text(), "パスワード確認"}}))
        return;
    // An exact comparison: letters differing only in case do not match.
    if (Text10[1]->text() != Text10[2]->text()) {
        msgbox::show("新しいパスワードと確認用のパスワードが一致しません。", Style::Critical, "パスワード不一致", this);
        return;
    }
    SaveAdminPassword();
}

void FrmPawChange::SaveAdminPassword()
{
    // Only the salted hash is written and kept; the typed text goes no further.
    try {
        // The busy cursor lives only inside the try, so it is gone before either message box
        // shows.
        ui::BusyCursor busy;
        adminpassword::Change(Text10[1]->text());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、パスワードの変更が行われませんでした。", Style::Critical, msgbox::kSystemError, this);
        return;
    }
    msgbox::show("パスワードの変更が完了しました。", Style::Information, "パスワード登録完了", this);
    // Unloaded only after success, so the next opening starts with empty boxes.
    unload();
}
