#include "order/FrmUp.h"

#include "order/BoxQuestions.h"
#include "order/CallFlow.h"
#include "order/CallsWaiting.h"
#include "platform/ui.h"
#include "platform/windowstack.h"

FrmUp::FrmUp()
{
    setObjectName("FrmUp");
    setWindowTitle("着信データ　非表示");
    // It comes with a call, while staff may be typing: on top, but the
    // keyboard stays where they type.
    windowstack::declare(this, windowstack::Role::CallNotice);
    resize(ui::tw(6120), ui::tw(1950));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(120, 120, 5880, 1020));
    Label1->setWordWrap(true);
    QFont f = Label1->font();
    f.setPointSize(11);
    Label1->setFont(f);

    Command1 = new QPushButton("閉じる", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(4440, 1290, 1560, 540));
    // Touched, the notice answers Return as well as Space on its button.
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, &FrmUp::Command1_Click);
    Form_Load();
}

FrmUp::~FrmUp()
{
    order::CallFlow::NoticeUp(false);
    order::TellCallsWaiting();
}

void FrmUp::Form_Load()
{
    Label1->setText("着信データが３件以上表示されている為、顧客情報を表示する事が出来ませんでした。\r\n"
                    "詳しくは履歴を確認して下さい。");
}

void FrmUp::Command1_Click()
{
    if (!LogHiddenCalls())
        return;
    order::CallFlow::NoticeUp(false);
    order::TellCallsWaiting();
    unload();
}

bool FrmUp::LogHiddenCalls()
{
    const qsizetype kept = order::CallFlow::UnloggedCalls();
    if (kept == 0)
        return true;
    // Not waited for: an order log another counter holds keeps the notice
    // up, staff told by a notice that holds nothing up; the order screen
    // writes the calls once the log is free.
    const order::CallFlow::Written written = order::CallFlow::WriteUnloggedCalls(db::Wait::No);
    if (order::CallFlow::UnloggedCalls() < kept)
        emit hiddenCallsLogged();
    BoxQuestions staff(this);
    if (written.all)
        staff.withdraw(order::CallFlow::kUnloggedNotice);
    else
        order::CallFlow::TellUnlogged(staff, written.cannotKeepNote);
    return written.all;
}

void FrmUp::closeEvent(QCloseEvent* e)
{
    // Closing the window any other way goes through the button's steps, so
    // the next fourth call shows the notice again; the window manager's
    // close too leaves it up while a call it stands for is not logged.
    if (e->spontaneous() && !LogHiddenCalls()) {
        e->ignore();
        return;
    }
    e->accept();
    if (loaded() && instance() == this) {
        order::CallFlow::NoticeUp(false);
        order::TellCallsWaiting();
        unload();
    }
}
