#include "order/FrmACCT.h"
#include "order/CheckoutRows.h"
#include "platform/log.h"

#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/windowstack.h"
#include "shared/DataFiles.h"
#include "staff/StaffRoster.h"

using namespace Module1;
using msgbox::Style;

FrmACCT::FrmACCT()
{
    buildControls();
    Form_Load();
}

FrmACCT::FrmACCT(Prepared)
{
    buildControls();
}

FrmACCT::~FrmACCT()
{
    // Gone unanswered (unloaded with its owner): it waits no more.
    if (mWait != order::StaffDialogWait::None)
        emit waits(order::StaffDialogWait::None);
}

FrmACCT* FrmACCT::openFor(QWidget* owner)
{
    if (refuseWhileAwaiting(owner))
        return nullptr;
    ReadStaffAgain();
    if (adoptPrepared(owner))
        instance()->Form_Load();
    FrmACCT* dialog = instance();
    dialog->setDeliveryRow(0);
    dialog->await(order::StaffDialogWait::Commit);
    forms::showOwned(dialog, owner);
    return dialog;
}

FrmACCT* FrmACCT::openForDelivery(QWidget* owner, qint64 useId)
{
    if (refuseWhileAwaiting(owner))
        return nullptr;
    ReadStaffAgain();
    FrmACCT* dialog = instance();
    dialog->setDeliveryRow(useId);
    dialog->await(order::StaffDialogWait::Delivery);
    forms::showOwned(dialog, owner);
    return dialog;
}

bool FrmACCT::awaitingAnswer()
{
    return loaded() && instance()->mWait != order::StaffDialogWait::None;
}

void FrmACCT::await(order::StaffDialogWait wait)
{
    if (mWait == wait)
        return;
    mWait = wait;
    emit waits(wait);
}

void FrmACCT::ReadStaffAgain()
{
    try {
        ui::BusyCursor busy;
        staff::ReadRosterAgain(DataFile("SYSTEM.dat"));
    } catch (const std::exception& e) {
        // Held by another counter or out of reach: the dialog offers the
        // list read last, and a choice is checked again (no note of this
        // failure is left for a later message).
        logging::failure(QString::fromUtf8(e.what()));
    }
}

bool FrmACCT::refuseWhileAwaiting(QWidget* owner)
{
    if (!awaitingAnswer())
        return false;
    const bool forDelivery = instance()->deliveryRow() != 0;
    msgbox::show(QString("担当者の選択画面は%1の担当者を選ぶ為に開いています。\r\n"
                         "先にその画面で担当者を選ぶか、画面を閉じて下さい。")
                     .arg(forDelivery ? "配達" : "確定"),
                 Style::Exclamation, msgbox::kOperationError, owner);
    windowstack::bringForward(instance());
    return true;
}

void FrmACCT::prepareLater(QWidget* owner)
{
    DefaultInstance::prepareLater(owner, [owner] {
        auto* dialog = new FrmACCT(Prepared{});
        for (QPushButton* b : dialog->Command1)
            b->setText(QStringLiteral("担当者"));
        forms::paintAhead(dialog, owner);
        return dialog;
    });
}

void FrmACCT::buildControls()
{
    setObjectName("FrmACCT");
    setWindowTitle("担当者の選択");
    resize(ui::tw(9735), ui::tw(4200));
    // Staff answer it before anything else: it opens above the call windows,
    // and calls that come while it waits go under it.
    windowstack::declare(this, windowstack::Role::Finishing);

    Label1 = new QLabel(" 担当者を下記から選択して下さい。", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(120, 120, 9495, 375));
    QFont lf = Label1->font();
    lf.setPointSize(12);
    Label1->setFont(lf);

    // Five buttons a row, three rows.
    for (int i = 0; i < 15; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("Command1(%1)").arg(i));
        b->setGeometry(ui::twRect(120 + (i % 5) * 1920, 600 + (i / 5) * 1140, 1800, 1020));
        QFont f = b->font();
        f.setPointSize(12);
        f.setBold(true);
        b->setFont(f);
        Command1[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // A staff list saved while the dialog is up is the one it offers.
    connect(&staff::RosterChanges(), &staff::RosterNotice::changed, this, &FrmACCT::LoadStaffButtons);
}

void FrmACCT::Form_Load()
{
    try {
        ui::centreOnScreen(this);
        LoadStaffButtons();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、担当者情報を読み込む事が出来ませんでした。", Style::Exclamation,
                     msgbox::kAppTitle, this);
    }
}

void FrmACCT::LoadStaffButtons()
{
    for (QPushButton* b : Command1) {
        b->setText(QString());
        b->hide();
    }
    mOffered.fill(QString());
    const QVector<staff::RosterEntry>& cache = staff::Roster();
    for (int i = 0; i < 15; ++i) {
        // A cache shorter than the fifteen staff slots leaves the rest empty.
        if (i >= cache.size())
            break;
        const QString name = cache[i].name;
        if (!name.isEmpty()) {
            mOffered[i] = name;
            Command1[i]->setText(name);
            Command1[i]->show();
        }
    }
}

void FrmACCT::Command1_Click(int index)
{
    // The name the button offers, as the list gave it.
    const QString caption = mOffered[index];
    // Nothing is stored under a name taken off the list meanwhile: the
    // dialog shows the list as it is now and waits for another choice.
    if (!StillListed(caption))
        return;
    if (mDeliveryRowId == 0) {
        // The dialog goes (later) and the name goes to the opener.
        unloadForm();
        emit staffChosen(caption);
    } else {
        mStaffChoice = caption;
        SaveDeliveryPerson();
        mDeliveryRowId = 0;
        emit deliveryStored();
        unloadForm();
    }
}

bool FrmACCT::StillListed(const QString& name)
{
    try {
        ui::BusyCursor busy;
        if (staff::ConfirmListed(DataFile("SYSTEM.dat"), name))
            return true;
        msgbox::show(QString("選択された担当者（%1）は担当者一覧にありません。担当者を選び直して下さい。").arg(name),
                     Style::Exclamation, msgbox::kOperationError, this);
    } catch (const std::exception& e) {
        // The list cannot be read now (the data folder gone, the file
        // held): the name is on the list read last, and the store that
        // follows names the file or folder at fault itself (so no note of
        // this failure is left for its message).
        logging::failure(QString::fromUtf8(e.what()));
        return true;
    }
    return false;
}

void FrmACCT::SaveDeliveryPerson()
{
    ui::BusyCursor busy;
    try {
        order::StoreDeliveryPerson(DataFile("USE.dat"), mDeliveryRowId, mStaffChoice);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、配達者の保存を行う事が出来ませんでした。", Style::Exclamation,
                     msgbox::kAppTitle, this);
    }
}

void FrmACCT::Form_QueryUnload()
{
    mDeliveryRowId = 0;
    await(order::StaffDialogWait::None);
}

void FrmACCT::unloadForm()
{
    Form_QueryUnload();
    // Kept, hidden, for its owner's next commit (openFor loads it again):
    // the dialog of every commit is not a new window each time.
    unloadKeeping();
}

void FrmACCT::closeEvent(QCloseEvent* e)
{
    e->accept();
    // Closed without a choice: the dialog goes, which tells its opener so.
    Form_QueryUnload();
    unload();
}
