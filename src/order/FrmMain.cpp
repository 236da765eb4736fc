// The order screen's frame: its controls and their places, the load, the
// switches between the stacked panels, the menu bar, the clock and closing.
#include "order/FrmMain.h"
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/DayHistoryView.h"
#include "customer_panel/PointsBox.h"
#include "order/OrderGrids.h"
#include "order/MenuPad.h"
#include "order/OrderPad.h"
#include "shared/ScreenControls.h"
#include "platform/log.h"

#include "order/FrmJUB.h"
#include "order/FrmTen.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/windowstack.h"
#include "shared/Dates.h"
#include "shared/Module1.h"

#include <utility>
#include <QCloseEvent>
#include <QImageReader>

using namespace Module1;
using controls::indexed;
using msgbox::Style;

using namespace orderscreen;

FrmMain::FrmMain()
{
    setObjectName("FrmMain");
    setWindowTitle("「Tarvoni!」 Topメニュー");
    // Opened from the main menu it is owned by the menu, yet it is a window
    // of its own: the calls stay above it.
    windowstack::declare(this, windowstack::Role::OwnWindow);
    buildControls();
    ConnectComposition();
    ConnectCustomerPanel();
    ConnectCommit();
    ConnectPointsBox();
    ConnectIncomingCall();
    Form_Load();
    Text1[0]->setText(std::exchange(shownBeforeLoad(), QString()));
    if (const auto& hook = creationHook())
        hook(this);
}

std::function<void(FrmMain*)>& FrmMain::creationHook()
{
    static std::function<void(FrmMain*)> hook;
    return hook;
}

void FrmMain::setCreationHook(std::function<void(FrmMain*)> hook)
{
    creationHook() = std::move(hook);
}

FrmMain::~FrmMain()
{
    // Owned dialogs are destroyed after this screen's members: their
    // close handlers must not reach them.
    QObject::disconnect(mStaffDialogClosed);
    if (mRegistration)
        QObject::disconnect(mRegistration, nullptr, this, nullptr);
    FrmTen::withdraw(this);
}

// ---------------------------------------------------------------- controls

void FrmMain::buildControls()
{
    buildMenuBar();
    Client = new QWidget(this);
    Client->setObjectName("Client");
    Client->setGeometry(0, mMenuBar->sizeHint().height(), ui::tw(15135), ui::tw(10845));
    setFixedSize(ui::tw(15135), mMenuBar->sizeHint().height() + ui::tw(10845));
    buildLeftColumn();
    buildPads();
    buildRightPanels();
    buildHidden();
}

void FrmMain::buildMenuBar()
{
    mMenuBar = new OrderMenuBar(this);
    connect(mMenuBar, &OrderMenuBar::orderEntryWanted, this, &FrmMain::enterOrder);
    connect(mMenuBar, &OrderMenuBar::historyWanted, this, &FrmMain::showHistory);
    connect(mMenuBar, &OrderMenuBar::closeWanted, this, &FrmMain::closeScreen);
    connect(mMenuBar, &OrderMenuBar::adminSettingsWanted, this, &FrmMain::adminSettingsWanted);
    connect(mMenuBar, &OrderMenuBar::networkSettingsWanted, this, &FrmMain::networkSettingsWanted);
    connect(mMenuBar, &OrderMenuBar::portSettingsWanted, this, &FrmMain::portSettingsWanted);
}

void FrmMain::buildLeftColumn()
{
    QWidget* c = Client;

    // Search buttons and the clock.
    Frame8 = frame(c, "Frame8", "検索用", ui::twRect(120, 0, 4200, 1140));
    const char* searchCaptions[] = {"会員番号", "名前", "電話番号"};
    for (int i = 0; i < 3; ++i)
        Command43[i] = button(Frame8, indexed("Command43", i), QString::fromUtf8(searchCaptions[i]),
                              ui::twRect(120 + i * 1340, 300, 1280, 720), 11);
    Label1 = label(c, "Label1", QString(), ui::twRect(4440, 120, 2595, 960), 11);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Panel);
    Label1->setFrameShadow(QFrame::Sunken);

    // Customer panel.
    auto* panel = new CustomerPanelBox(c);
    mCustomerPanelBox = panel;

    // Points earned, guests, points used, the two cash buttons.
    auto* points = new PointsBox(c);
    mPointsBox = points;
}

void FrmMain::buildPads()
{
    const QRect padRect = ui::twRect(120, 6120, 6915, 4215);
    for (int i = 0; i < 4; ++i) {
        Frame4[i] = frame(Client, indexed("Frame4", i), QString(), padRect);
        Frame4[i]->setFlat(true);
    }

    // Order pad.
    auto* pad = new OrderPad(Frame4[0]);
    mOrderPad = pad;
    pad->setGeometry(0, 0, Frame4[0]->width(), Frame4[0]->height());

    // Home pad and search pad.
    mHomePad = new HomePad(Frame4[1]);
    mSearchPad = new SearchPad(Frame4[2]);

    // History pad.
    mHistoryPad = new DayHistoryPad(Frame4[3]);

    connect(mHomePad, &HomePad::historyWanted, this, &FrmMain::showHistory);
    connect(mHomePad, &HomePad::orderEntryWanted, this, &FrmMain::enterOrder);
    connect(mHomePad, &HomePad::searchMenuWanted, this, &FrmMain::openSearchMenu);
    connect(mSearchPad, &SearchPad::searchWanted, this, &FrmMain::searchByKeys);
    connect(mSearchPad, &SearchPad::menuWanted, this, &FrmMain::backFromSearchPad);
    connect(mSearchPad, &SearchPad::keyboardWanted, this, &FrmMain::openSearchKeyboard);
    connect(mHomePad, &HomePad::totalsWanted, mMenuBar, &OrderMenuBar::openTotals);
    connect(mHomePad, &HomePad::staffRegistrationWanted, mMenuBar, [this] {
        ui::beep();
        mMenuBar->openStaffRegistration();
    });
    connect(mHomePad, &HomePad::helpWanted, this, &FrmMain::openManual);
    connect(mHomePad, &HomePad::closeWanted, this, &FrmMain::closeScreen);
}

void FrmMain::buildRightPanels()
{
    const QRect panelRect = ui::twRect(7200, 15, 7695, 10335);
    for (int i = 0; i < 3; ++i) {
        Frame3[i] = frame(Client, indexed("Frame3", i), QString(), panelRect);
        Frame3[i]->setFlat(true);
    }

    // Composition panel: the menu pad.
    auto* menu = new MenuPad(Frame3[2]);
    mMenuPad = menu;

    // History panel.
    auto* history = new DayHistoryView(Frame3[0]);
    mHistoryView = history;

    // The customers the search found.
    mSearchResults = new CustomerResultsView(Frame3[1]);
}

void FrmMain::buildHidden()
{
    QWidget* c = Client;
    Frame2 = frame(c, "Frame2", "着信番号", ui::twRect(4440, 1080, 2595, 120));
    Text1[0] = textBox(Frame2, "Text1(0)", ui::twRect(60, 0, 2400, 100));

    // The receipt logo is working state, never shown: it lies below the
    // client area's edge, so that a window fitted to a smaller screen does
    // not keep room for it.
    Image1 = label(c, "Image1", QString(), ui::twRect(3200, 10845, 1000, 400));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, &FrmMain::showClock);
}

// ---------------------------------------------------------------- load

void FrmMain::Form_Load()
{
    try {
        Frame2->hide();
        mPointsBox->showCashButtons(kEditionMode == 0);
        Image1->hide();
        LayoutPanels();

        // No close box: the screen is closed with 終了 or the menu.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        move(ui::tw(60), ui::tw(15));

        Label1->setText(ClockText(clock_::now()));
        Timer1->start(1000);
        for (QGroupBox* f : Frame4)
            f->move(ui::tw(120), ui::tw(6120));

        ResetCustomerPanel();
        ResetOrderPanel();

        historyView()->showEmptyList(ordergrid::kHistoryColumns);

        mDesk.listHistoryDaysBefore(0);
        ShowDayHistory();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システム稼動の為の情報を収集出来ませんでした。管理者までお問い合わせ下さい。", Style::Critical,
                     "システムエラー", this);
        return;
    }

    if (!gSettings.receiptLogoPath.isEmpty()) {
        QImageReader reader(gSettings.receiptLogoPath);
        const QImage logo = reader.read();
        if (logo.isNull()) {
            msgbox::show("レシート用の画像データの所得を行う事が出来ませんでした。\r\nレシートの画像位置を再登録して下さい。",
                         Style::Critical, msgbox::kSystemError, this);
            return;
        }
        Image1->setPixmap(QPixmap::fromImage(logo));
    }

    chooseCategory(0);
}

void FrmMain::LayoutPanels()
{
    for (QGroupBox* f : Frame4)
        f->setGeometry(ui::twRect(120, 5760, 6915, 4215));
    for (QGroupBox* f : Frame3)
        f->setGeometry(ui::twRect(7200, 15, 7695, 10335));
    Frame4[1]->hide();
    Frame4[2]->hide();
    Frame4[3]->hide();
    Frame3[0]->hide();
    Frame3[1]->hide();
}

// ---------------------------------------------------------------- clock

QString FrmMain::ClockText(const QDateTime& t)
{
    const QDate d = t.date();
    return " " + dates::DateText(d) + "(" + dates::WeekdayName(d) + ")" + "    " + dates::TimeText(t.time());
}

void FrmMain::showClock()
{
    Label1->setText(ClockText(clock_::now()));
}

// ---------------------------------------------------------------- panels

void FrmMain::ShowOrderPanels()
{
    Frame4[0]->show();
    Frame4[1]->hide();
    Frame4[2]->hide();
    Frame4[3]->hide();
    Frame3[2]->show();
    Frame3[0]->hide();
    Frame3[1]->hide();
}

void FrmMain::ShowHistoryPanels()
{
    Frame4[0]->hide();
    Frame4[1]->hide();
    Frame4[2]->hide();
    Frame4[3]->show();
    Frame3[2]->hide();
    Frame3[0]->show();
    Frame3[1]->hide();
}

void FrmMain::ShowSearchPanels()
{
    Frame4[0]->hide();
    Frame4[1]->hide();
    Frame4[2]->show();
    Frame4[3]->hide();
    Frame3[2]->hide();
    Frame3[0]->hide();
    Frame3[1]->show();
}

void FrmMain::ShowHomePad()
{
    Frame4[0]->hide();
    Frame4[1]->show();
    Frame4[2]->hide();
    Frame4[3]->hide();
}

void FrmMain::showOrderEntry()
{
    ui::beep();
    ShowOrderPanels();
}

void FrmMain::enterOrder()
{
    mDesk.orderEntryStarted();
    showOrderEntry();
}

void FrmMain::showHistory()
{
    ui::beep();
    ShowHistoryPanels();
}

void FrmMain::backFromOrderPad()
{
    ui::beep();
    ShowHomePad();
}

void FrmMain::backFromSearchPad()
{
    ui::beep();
    ShowHomePad();
}

// ---------------------------------------------------------------- openers

void FrmMain::openManual()
{
    ui::beep();
    emit manualWanted();
}

void FrmMain::askOrderType()
{
    FrmJUB* dialog = FrmJUB::openFor(this, mDesk.session().serial());
    connect(dialog, &FrmJUB::orderTypeChosen, this, &FrmMain::orderTypeChosen);
}

void FrmMain::orderTypeChosen(int type, quint64 orderSerial)
{
    // The desk drops a choice for an order that ended meanwhile.
    if (mDesk.orderTypeChosen(type, orderSerial))
        storeGuestEdit();
}

// ---------------------------------------------------------------- closing

void FrmMain::closeScreen()
{
    // Closing drops the order on screen as a call taken over would: not
    // once 確定 was pressed, unstored lines (or an item not yet entered)
    // only when the operator gives them up.
    if (!mDesk.mayCloseScreen())
        return;
    ui::beep();
    Timer1->stop();
    unload();
}

void FrmMain::closeEvent(QCloseEvent* e)
{
    // The window manager's close (there is no close box, but a key can ask
    // for it) is 終了: the screen closes only as 終了 closes it.
    if (!e->spontaneous()) {
        e->accept();
        return;
    }
    e->ignore();
    closeScreen();
}
