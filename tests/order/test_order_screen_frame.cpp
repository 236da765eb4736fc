// The order screen's frame: opening, panels, clock, closing.
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest-spi.h>

using namespace ordertest;
using namespace Module1;

using OrderScreenFrame = OrderScreenTest;

// Tests find the screen's controls by name: its own, not a namesake inside a
// pad or a window it owns; no such control, two of them or one of another
// type fail the test.
TEST_F(OrderScreenFrame, TestsFindTheScreensOwnControlsByName)
{
    // The screen's own clock label; it has to sit under the Client widget for the lookups below to
    // count it as the screen's control.
    QLabel* clock = control<QLabel>(f, "Label1");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->parentWidget(), control<QWidget>(f, "Client"));
    // Two namesakes are planted: one inside the customer panel's pad and one in a window that has
    // f as parent but is its own top-level (Qt::Window). The lookup that follows must still return
    // the first label, so control() skips both.
    auto* inPad = new QLabel(f->customerPanel());
    inPad->setObjectName("Label1");
    auto* window = new QWidget(f, Qt::Window);
    auto* inWindow = new QLabel(window);
    inWindow->setObjectName("Label1");
    EXPECT_EQ(control<QLabel>(f, "Label1"), clock);
    // Lookup by name covers QAction objects as well as widgets.
    EXPECT_EQ(control<QAction>(f, "S0(1)")->text(), "売上詳細");

    // EXPECT_NONFATAL_FAILURE may not refer to local variables such as f, so these checks reach
    // the screen through FrmMain::instance(). The failure message is matched as a substring.
    EXPECT_NONFATAL_FAILURE(control<QLabel>(FrmMain::instance(), "Label99"), "has 0 controls named Label99");
    EXPECT_NONFATAL_FAILURE(control<QPushButton>(FrmMain::instance(), "Label1"), "not a QPushButton");
    // A second Label1 placed directly in the screen's own tree (under Frame8), not in a pad or
    // window, so the lookup now finds two.
    auto* twin = new QLabel(control<QWidget>(f, "Frame8"));
    twin->setObjectName("Label1");
    EXPECT_NONFATAL_FAILURE(control<QLabel>(FrmMain::instance(), "Label1"), "has 2 controls named Label1");
    // The planted widgets are removed so the fixture's screen is left as it was. Deleting window
    // also deletes inWindow, its Qt child.
    delete twin;
    delete window;
    delete inPad;
}

TEST_F(OrderScreenFrame, OpensOnTheOrderPanelWithTheFirstCategory)
{
    // At start, only index 0 of the Frame4 group and only index 2 of the Frame3 group are visible.
    EXPECT_TRUE(control<QGroupBox>(f, "Frame4(0)")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(2)")->isVisible());
    for (int i : {1, 2, 3})
        EXPECT_FALSE(control<QGroupBox>(f, controls::indexed("Frame4", i))->isVisible());
    EXPECT_FALSE(control<QGroupBox>(f, "Frame3(0)")->isVisible());
    EXPECT_FALSE(control<QGroupBox>(f, "Frame3(1)")->isVisible());
    // The Command3 buttons are hidden yet already carry their captions, as the text checks below
    // show.
    EXPECT_FALSE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 0)->isVisible());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 9)->isVisible());
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command3", 0)->text(), "太麺");
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command3", 9)->text(), "麺かため");
    EXPECT_FALSE(control<QGroupBox>(f, "Frame2")->isVisible());

    // The five category captions, in button order from Command1(0).
    const QStringList categories = {"ラーメン", "つけ麺", "トッピング", "サイド", "ドリンク"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command1", i)->text(), categories[i]);
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "醤油ラーメン");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->menuPad(), "Text25", 0)->text(), "750");
    EXPECT_TRUE(ordertest::control<QLineEdit>(f->menuPad(), "Text25", 0)->isReadOnly());
    // The board opens on the first category: its first button is 醤油ラーメン at 750, shown in a
    // read-only price box.
    EXPECT_EQ(f->session().board().kind, 1);

    // One row means only the header: no order lines yet. Of the 14 columns, only five are visible,
    // as a later test checks.
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows(), 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Cols(), 14);
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(0, 1), "商品名");
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(0, 13), "TTBTC");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_TRUE(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->isReadOnly());
    EXPECT_TRUE(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->isReadOnly());
    for (QLineEdit* box : {ordertest::control<QLineEdit>(f->orderPad(), "Text19"), ordertest::control<QLineEdit>(f->orderPad(), "Text4"), ordertest::control<QLineEdit>(f->orderPad(), "Text3"), ordertest::control<QLineEdit>(f->pointsBox(), "Text31")})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    // Both values come from the fixture's clock. The label is a leading space, the date, the
    // weekday in parentheses, four spaces, then the time.
    EXPECT_EQ(f->desk().history().day(), "2026/12/11");
    EXPECT_EQ(control<QLabel>(f, "Label1")->text(), " 2026/12/11(金曜日)    12:00:00");
    EXPECT_EQ(f->windowTitle(), "「Tarvoni!」 Topメニュー");
    // Opening the screen shows no message box.
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// The pads the screen composes: each control the screen names is the one
// found under its legacy objectName, inside the pad's panel.
TEST_F(OrderScreenFrame, ThePadsControlsAreTheScreensControls)
{
    QWidget* orderPanel = control<QGroupBox>(f, "Frame4(0)");
    QWidget* menuPanel = control<QGroupBox>(f, "Frame3(2)");
    // Each case pairs a pad's control with its legacy objectName and the panel that must contain
    // it. The menu pad widget itself carries the name Picture2.
    const struct {
        QWidget* member;
        const char* name;
        QWidget* panel;
    } cases[] = {
        {ordertest::control<FlexGrid>(f->orderPad(), "MList1"), "MList1", orderPanel},         {ordertest::control<QLineEdit>(f->orderPad(), "Text19"), "Text19", orderPanel},
        {ordertest::control<QLineEdit>(f->orderPad(), "Text3"), "Text3", orderPanel},           {ordertest::control<QLineEdit>(f->orderPad(), "Text4"), "Text4", orderPanel},
        {ordertest::control<QPushButton>(f->orderPad(), "Command31"), "Command31", orderPanel},   {ordertest::control<QPushButton>(f->orderPad(), "Command5"), "Command5", orderPanel},
        {ordertest::control<QPushButton>(f->orderPad(), "Command4"), "Command4", orderPanel},     {ordertest::control<QPushButton>(f->orderPad(), "Command8"), "Command8", orderPanel},
        {ordertest::control<QPushButton>(f->orderPad(), "Command7"), "Command7", orderPanel},     {f->menuPad(), "Picture2", menuPanel},
        {ordertest::control<QWidget>(f->menuPad(), "Picture1"), "Picture1", menuPanel},       {ordertest::control<QPushButton>(f->menuPad(), "Command1", 4), "Command1(4)", menuPanel},
        {ordertest::control<QPushButton>(f->menuPad(), "Command2", 24), "Command2(24)", menuPanel}, {ordertest::control<QLineEdit>(f->menuPad(), "Text25", 24), "Text25(24)", menuPanel},
        {ordertest::control<QPushButton>(f->menuPad(), "Command3", 9), "Command3(9)", menuPanel},
        {ordertest::control<QWidget>(f->menuPad(), "Picture3", 0), "Picture3(0)", menuPanel}, {ordertest::control<QLabel>(f->menuPad(), "Label3"), "Label3", menuPanel},
        {ordertest::control<QLabel>(f->menuPad(), "Label16"), "Label16", menuPanel},         {ordertest::control<QPushButton>(f->menuPad(), "Command28"), "Command28", menuPanel},
        {ordertest::control<QPushButton>(f->menuPad(), "Command29"), "Command29", menuPanel},
    };
    for (const auto& c : cases) {
        // findChildren searches recursively under f, pads and owned windows included, so exactly
        // one match proves the name is not repeated anywhere in the screen.
        const QList<QWidget*> found = f->findChildren<QWidget*>(c.name);
        ASSERT_EQ(found.size(), 1) << c.name;
        EXPECT_EQ(found[0], c.member) << c.name;
        // isAncestorOf holds only within one window, so this also checks that the control is not
        // inside a separate top-level window.
        EXPECT_TRUE(c.panel->isAncestorOf(c.member)) << c.name;
    }
    // The pads' buttons run the screen's handlers: a line goes in and out.
    ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->click();
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    EXPECT_EQ(f->session().lines().size(), 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "750");
    // Row 0 is the header, so the first order line is row 1.
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->selectRow(1);
    f->deleteLine(1);
    EXPECT_EQ(f->session().lines().size(), 0);
}

TEST_F(OrderScreenFrame, GridsShowOnlyTheirVisibleColumns)
{
    // The columns that carry data for the program only are hidden.
    struct Case {
        FlexGrid* grid;
        QStringList visible;
    };
    const Case cases[] = {
        {ordertest::control<FlexGrid>(f->orderPad(), "MList1"), {"", "商品名", "単価", "数", "金額"}},
        {ordertest::control<FlexGrid>(f->historyView(), "List2"), {"伝票", "時間", "Tel番号", "客名", "住所", "金額", "対応", "人数"}},
        {ordertest::control<FlexGrid>(f->pointsBox(), "Point_List"), {"ID", "名前", "発生Pt"}},
        {control<FlexGrid>(f, "List1"), {"名前", "電話番号1", "電話番号2", "住所"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        QStringList visible;
        // Hidden columns are skipped. Each shown column must also have a positive width, so a
        // column that is not hidden but has zero width fails.
        for (int col = 0; col < c.grid->Cols(); ++col) {
            if (c.grid->isColumnHidden(col))
                continue;
            // Row 0 holds the header captions that are compared with the expected list.
            visible << c.grid->TextMatrix(0, col);
            EXPECT_GT(c.grid->columnWidth(col), 0) << col;
        }
        EXPECT_EQ(visible, c.visible);
    }
}

// A menu name as long as the menu screen takes (16 characters) shows whole
// on its button: its caption is set smaller and broken into lines inside
// the button rather than cut at its edges.
TEST_F(OrderScreenFrame, LongMenuNamesShowWholeOnTheirButtons)
{
    QPushButton* b = ordertest::control<QPushButton>(f->menuPad(), "Command2", 0);
    // Sets the caption and grabs the button as an RGB32 image, so that two captions can be
    // compared pixel by pixel.
    const auto rendered = [b](const QString& caption) {
        b->setText(caption);
        return b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // A short name, a long Japanese one, and 24 Latin capitals.
    for (const QString name : {"とんこつラーメン", "特製濃厚魚介豚骨つけ麺大盛り野菜増し", "ABCDEFGHIJKLMNOPQRSTUVWX"}) {
        SCOPED_TRACE(name.toStdString());
        const QImage bare = rendered(QString()), named = rendered(name);
        // Equal sizes show that the caption does not resize the button.
        ASSERT_EQ(bare.size(), named.size());
        // The caption's ink: where the two pictures differ.
        QRect ink;
        // The ink is the bounding box of every pixel that differs from the empty-caption picture.
        for (int y = 0; y < named.height(); ++y)
            for (int x = 0; x < named.width(); ++x)
                if (named.pixel(x, y) != bare.pixel(x, y))
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // The button's rect shrunk by 4 px left and right and 2 px top and bottom, then by 1 px
        // more on each side. For a 100x40 button this gives x 5..94 and y 3..36, a 90x34 area.
        const QRect inside = b->rect().adjusted(4, 2, -4, -2).adjusted(1, 1, -1, -1);
        EXPECT_TRUE(inside.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

TEST_F(OrderScreenFrame, ClockTicks)
{
    // The fixed time is picked up by the next tick of the one-second timer.
    clock_::set(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    EXPECT_TRUE(control<QTimer>(f, "Timer1")->isActive());
    EXPECT_EQ(control<QTimer>(f, "Timer1")->interval(), 1000);
    // The hour has no leading zero while minutes and seconds are padded: 9:05:07.
    const QString shown = " 2026/12/13(日曜日)    9:05:07";
    QLabel* clock = control<QLabel>(f, "Label1");
    // Waits up to 10 s for a tick to write the new time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->text() == shown; }, 10000)) << clock->text().toStdString();
}

TEST_F(OrderScreenFrame, PanelSwitches)
{
    // Only the left panel switches, to Frame4(1).
    ordertest::control<QPushButton>(f->orderPad(), "Command8")->click(); // メニュー of the order pad
    EXPECT_TRUE(control<QGroupBox>(f, "Frame4(1)")->isVisible());
    EXPECT_FALSE(control<QGroupBox>(f, "Frame4(0)")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(2)")->isVisible()); // the right panel stays

    // History swaps both sides: Frame4(3) on the left and Frame3(0) on the right, which hides
    // Frame3(2).
    control<QPushButton>(f, "Command10")->click(); // 履歴表示
    EXPECT_TRUE(control<QGroupBox>(f, "Frame4(3)")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(0)")->isVisible());
    EXPECT_FALSE(control<QGroupBox>(f, "Frame3(2)")->isVisible());
    // The history grid has 13 columns, with the slip number's caption in column 1.
    EXPECT_EQ(ordertest::control<FlexGrid>(f->historyView(), "List2")->Cols(), 13);
    EXPECT_EQ(ordertest::control<FlexGrid>(f->historyView(), "List2")->TextMatrix(0, 1), "伝票");

    ordertest::control<QPushButton>(f->historyPad(), "Command14")->click(); // メニュー of the history pad
    EXPECT_TRUE(control<QGroupBox>(f, "Frame4(1)")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(0)")->isVisible());

    // 注文入力 while a registration is open makes it commit the order, the
    // history shown meanwhile changes nothing of that.
    ordertest::registerCallerOfRow(f, 990, "0825550000");
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_EQ(f->desk().customers().followUp(), order::CustomerFlow::FollowUp::AttachCaller);
    control<QPushButton>(f, "Command11")->click(); // 注文入力
    EXPECT_TRUE(control<QGroupBox>(f, "Frame4(0)")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(2)")->isVisible());
    EXPECT_FALSE(control<QGroupBox>(f, "Frame3(0)")->isVisible());
    // 注文入力 turns the pending follow-up into Commit and brings back both order panels.
    EXPECT_EQ(f->desk().customers().followUp(), order::CustomerFlow::FollowUp::Commit);

    // The menu actions m2 and m1 switch the right panel between history and menu without touching
    // the follow-up.
    control<QAction>(f, "m2")->trigger();
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(0)")->isVisible());
    control<QAction>(f, "m1")->trigger();
    EXPECT_TRUE(control<QGroupBox>(f, "Frame3(2)")->isVisible());
    EXPECT_EQ(f->desk().customers().followUp(), order::CustomerFlow::FollowUp::Commit);
    // The follow-up clears only once flushUnloaded has processed the form's unload, not at
    // unload() itself.
    FrmURec::unload();
    forms::flushUnloaded();
    EXPECT_EQ(f->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);
}

TEST_F(OrderScreenFrame, SearchPadsMenuGoesBackToTheHomePad)
{
    // Shows the search pad by hand instead of through its button.
    control<QGroupBox>(f, "Frame4(0)")->hide();
    control<QGroupBox>(f, "Frame4(2)")->show();
    const int beeps = ui::beepCount();
    // The search pad's メニュー beeps once and returns to Frame4(1).
    control<QPushButton>(f, "Command13")->click(); // メニュー of the search pad
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_TRUE(control<QGroupBox>(f, "Frame4(1)")->isVisible());
    EXPECT_FALSE(control<QGroupBox>(f, "Frame4(2)")->isVisible());
}

TEST_F(OrderScreenFrame, EndClosesTheScreenAndAFreshOneLoadsAnew)
{
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command8")->click();
    // Command18 closes the screen even with an added line; the unload completes only at
    // flushUnloaded.
    control<QPushButton>(f, "Command18")->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmMain::loaded());
    f = FrmMain::instance();
    // The fresh screen starts with the header row only: the earlier line is not carried over.
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows(), 1);
    // The m5 menu action closes the screen the same way.
    control<QAction>(f, "m5")->trigger();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmMain::loaded());
}

TEST_F(OrderScreenFrame, TheWindowSystemsCloseIsTheScreensOwnCloseAndAsksFirst)
{
    addItem(Sides, 0);
    ASSERT_TRUE(f->isVisible());
    ASSERT_NE(f->windowHandle(), nullptr);
    // A close asked for by the window system (a key, the window manager)
    // reaches the window as the platform delivers it, spontaneous: it is
    // 終了, which asks before the order on screen goes; いいえ keeps it.
    msgbox::clearShown();
    // The scripted answer いいえ is given to the next confirmation.
    msgbox::scriptAnswer(msgbox::No);
    QCloseEvent request;
    // Marking the event spontaneous makes it look as if the platform delivered it; it is sent to
    // the QWindow, as the window system does.
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::sendEvent(f->windowHandle(), &request);
    // Refused: the window stays, the screen stays loaded and the grid keeps its header plus one
    // line.
    EXPECT_FALSE(request.isAccepted());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"入力中の注文を破棄しますか？"});
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(FrmMain::loaded());
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows(), 2);
    // The program's own close (終了 and the menu close it this way) is
    // accepted: the window goes.
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(OrderScreenFrame, MissingLogoIsReportedAndNoCategoryIsChosen)
{
    // The screen is closed first, so the next instance() loads anew with the changed logo path.
    control<QPushButton>(f, "Command18")->click();
    forms::flushUnloaded();
    gSettings.receiptLogoPath = file("no-such-logo.png");
    msgbox::clearShown();
    f = FrmMain::instance();
    // A missing logo gives exactly one system-error box, and no category board is loaded
    // afterwards.
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text,
              "レシート用の画像データの所得を行う事が出来ませんでした。\r\nレシートの画像位置を再登録して下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_TRUE(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text().isEmpty());
}

TEST_F(OrderScreenFrame, LogoIsLoaded)
{
    control<QPushButton>(f, "Command18")->click();
    forms::flushUnloaded();
    // A 40x20 red PNG is written to the fixture's file path as the logo.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(file("logo.png")));
    gSettings.receiptLogoPath = file("logo.png");
    f = FrmMain::instance();
    // With the logo found, Image1 gets a pixmap and the first category loads as usual.
    EXPECT_FALSE(control<QLabel>(f, "Image1")->pixmap().isNull());
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "醤油ラーメン");
}

TEST_F(OrderScreenFrame, MainMenuOpensTheOrderScreenWithoutBeep)
{
    control<QPushButton>(f, "Command18")->click();
    forms::flushUnloaded();
    // The screen is reopened through the main menu's first button, so the start form becomes its
    // parent.
    FrmStart* start = FrmStart::instance();
    const int beeps = ui::beepCount();
    start->Command1[0]->click();
    ASSERT_TRUE(FrmMain::loaded());
    FrmMain* screen = FrmMain::instance();
    // The count rises by exactly one, from the category press made during the load.
    EXPECT_EQ(ui::beepCount(), beeps + 1); // only the category press of the load
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->parentWidget(), start);
    // The menu's size, where the screen has room for it.
    EXPECT_LE(screen->width(), ui::tw(15165));
    EXPECT_LE(screen->height(), ui::tw(11565));
    // The whole frame, decorations included, fits inside the screen's available area.
    EXPECT_TRUE(screen->screen()->availableGeometry().contains(screen->frameGeometry()));
}
