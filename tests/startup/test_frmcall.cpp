#include "customers/FrmADD.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PaintCount.h"
#include "order/CallFlow.h"
#include "order/FrmMain.h"
#include "order/KeptCalls.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/contrast.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "order/FrmCall.h"
#include "order/FrmUp.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Module1;

namespace {

customerpanel::Caller registeredCaller()
{
    customerpanel::Caller c;
    c.number = " 0312345678 ";
    c.kind = customerpanel::Caller::Kind::Number;
    customerpanel::Customer k;
    k.name = "山田 太郎";
    k.id = "12";
    k.memo = " 犬がいます ";
    k.address = "中央1-2-3";
    k.building = "メゾン青葉";
    k.room = "203";
    k.kana = "ﾔﾏﾀﾞ ﾀﾛｳ";
    k.tel1 = " 0312345678";
    k.tel2 = "09011112222";
    k.deliveryMemo = "裏口へ";
    k.area = "北区";
    c.customer = k;
    return c;
}

customerpanel::Caller unknownCaller(const QString& number)
{
    customerpanel::Caller c;
    c.number = number;
    return c;
}

class CallWindowTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        main = FrmMain::instance();
        forms::flushUnloaded();
        msgbox::clearShown();
        // Record every door the call window presses, in order.
        auto watch = [this](QPushButton* b, const QString& name) {
            QObject::connect(b, &QPushButton::clicked, [this, name] { doors << name; });
        };
        watch(ordertest::control<QPushButton>(main->menuPad(), "Command1", 0), "Command1(0)");
        watch(ordertest::control<QPushButton>(main, "Command11"), "Command11");
        watch(ordertest::control<QPushButton>(main->menuPad(), "Command28"), "Command28");
    }

    FrmCall* open(const customerpanel::Caller& c) { return FrmCall::OpenCall(c, {}, &FrmMain::callTaker); }

    int useRows() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(); }
    QVariant use(const QString& field, int id = 1) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }

    FrmMain* main = nullptr;
    QStringList doors;
};

// ---------------------------------------------------------------- showing

TEST_F(CallWindowTest, ShowsARegisteredCaller)
{
    const int beeps = ui::beepCount();
    FrmCall* w = open(registeredCaller());

    EXPECT_EQ(w->Label1->text(), "0312345678");
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_EQ(w->Label3->text(), "中央1-2-3メゾン青葉203");
    EXPECT_EQ(w->Label4->text(), "12:00:00");
    EXPECT_EQ(w->Label5->text(), "12");
    EXPECT_EQ(w->Label6->text(), "顧客番号");
    EXPECT_EQ(w->Label7->text(), " 犬がいます ");
    const QStringList tx = {"ﾔﾏﾀﾞ ﾀﾛｳ", " 0312345678", "09011112222", "北区", "中央1-2-3", "メゾン青葉", "203", "裏口へ"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w->Tx[i], tx[i]) << "Tx(" << i << ")";
    EXPECT_EQ(w->kind(), customerpanel::CustomerKind::Registered);

    EXPECT_EQ(w->windowTitle(), "着信状況");
    EXPECT_EQ(w->Frame1->title(), "着信状況");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // Black, which reads on the first slot's red where dark grey does not.
    EXPECT_EQ(w->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_EQ(gCall.windowCount, 1);
}

TEST_F(CallWindowTest, ShowsAnUnknownOrWithheldCallerAsNotRegistered)
{
    for (const QString& number : {QString("0399998888"), QString("非通知"), QString("")}) {
        SCOPED_TRACE(number.toStdString());
        FrmCall* w = open(unknownCaller(number));
        EXPECT_EQ(w->Label1->text(), number);
        EXPECT_EQ(w->Label2->text(), "登録がありません");
        EXPECT_EQ(w->Label3->text(), "");
        EXPECT_EQ(w->Label5->text(), "");
        EXPECT_EQ(w->kind(), customerpanel::CustomerKind::NewCaller);
        w->Form_KeyDown(Qt::Key_F1, {});
    }
}

// The windows built ahead that no call has taken yet.
QList<FrmCall*> preparedWindows()
{
    QList<FrmCall*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* call = qobject_cast<FrmCall*>(w); call && !call->isVisible() && call->slot() < 0)
            found << call;
    return found;
}

// A call takes the window prepared ahead (painted off screen with sample
// texts and every slot's colours) and shows exactly what a window made for
// it would.
TEST_F(CallWindowTest, AWindowPreparedAheadShowsTheCallAsANewOneWould)
{
    FrmCall::PrepareNext();
    ASSERT_EQ(preparedWindows().size(), 1);
    FrmCall* prepared = preparedWindows().first();
    const int beeps = ui::beepCount();

    FrmCall* w = open(registeredCaller());
    EXPECT_EQ(w, prepared);
    EXPECT_TRUE(preparedWindows().isEmpty());
    EXPECT_EQ(w->Label1->text(), "0312345678");
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_EQ(w->Label4->text(), "12:00:00");
    EXPECT_EQ(w->Label5->text(), "12");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ui::backColor(w), QColor(255, 0, 0));
    EXPECT_EQ(w->Frame1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(w->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_EQ(gCall.windowCount, 1);

    // While it is open the next call gets a window built for it; closed,
    // it leaves the next one prepared, which shows a caller without a record
    // with none of its sample texts.
    FrmCall* second = open(registeredCaller());
    EXPECT_EQ(second->slot(), 1);
    EXPECT_TRUE(preparedWindows().isEmpty());
    w->Form_KeyDown(Qt::Key_F1, {});
    ASSERT_EQ(preparedWindows().size(), 1);
    prepared = preparedWindows().first();
    FrmCall* next = open(unknownCaller("非通知"));
    EXPECT_EQ(next, prepared);
    EXPECT_EQ(next->slot(), 0);
    EXPECT_EQ(ui::backColor(next), QColor(255, 0, 0));
    EXPECT_EQ(next->Label2->text(), "登録がありません");
    for (QLabel* l : {next->Label3, next->Label5, next->Label7})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
    next->Command1->click();
    EXPECT_EQ(use("USETEL").toString(), "非通知");
    EXPECT_EQ(gCall.windowCount, 1);
    EXPECT_EQ(FrmCall::inSlot(1), second);
}

// A window that goes away, whichever way, is the next call's window: the
// same window on the screen, shown again and filled afresh.
TEST_F(CallWindowTest, AWindowThatGoesAwayIsTheNextCallsWindow)
{
    const std::function<void(FrmCall*)> ways[] = {
        [](FrmCall* w) { w->Form_KeyDown(Qt::Key_F1, {}); },
        [](FrmCall* w) { w->Command1->click(); },
    };
    QPointer<FrmCall> first = open(registeredCaller());
    const WId window = first->winId();
    for (const auto& goAway : ways) {
        goAway(first);
        forms::flushUnloaded();
        ASSERT_FALSE(first.isNull());
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(FrmCall::firstFreeSlot(), 0);
        FrmCall* next = open(unknownCaller("非通知"));
        EXPECT_EQ(next, first.data());
        EXPECT_EQ(next->winId(), window);
        EXPECT_TRUE(next->isVisible());
        EXPECT_EQ(next->slot(), 0);
        EXPECT_EQ(next->Label2->text(), "登録がありません");
        for (QLabel* l : {next->Label3, next->Label5, next->Label7})
            EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
        EXPECT_EQ(ui::backColor(next), QColor(255, 0, 0));
        EXPECT_EQ(gCall.windowCount, 1);
    }
}

// Processes events until a timer started now for the start-up's delay
// fires. Timers fire in the order they fall due, however late the loop comes
// round to them, so a preparation asked for before this (its timer, of the
// same delay, started first) has run by then.
void runUntilThePreparationIsDue()
{
    QEventLoop loop;
    QTimer::singleShot(FrmCall::kPrepareDelayMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The start-up's preparation comes after the menu is up: not at once, and
// by the time it is due the window is there.
TEST_F(CallWindowTest, TheStartUpPreparesTheNextWindowShortly)
{
    qDeleteAll(preparedWindows()); // the one the order screen built on loading
    FrmCall::PrepareLater();
    EXPECT_TRUE(preparedWindows().isEmpty());
    runUntilThePreparationIsDue();
    EXPECT_EQ(preparedWindows().size(), 1);
}

// The start-up prepares it only once the main menu is painted, so that the
// menu's first paint does not wait for it, and shortly after that paint.
TEST_F(CallWindowTest, TheStartUpPreparesTheNextWindowAfterTheMenusFirstPaint)
{
    qDeleteAll(preparedWindows()); // the one the order screen built on loading
    FrmStart* menu = FrmStart::instance();
    ASSERT_FALSE(menu->mustExit());
    runUntilThePreparationIsDue();
    EXPECT_TRUE(preparedWindows().isEmpty());

    fixture::PaintCount painted(menu);
    menu->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.paints > 0; }, 10000));
    runUntilThePreparationIsDue();
    EXPECT_EQ(preparedWindows().size(), 1);
}

// A call already on the screen when the preparation is due is left to
// paint, and the window that goes away prepares the next.
TEST_F(CallWindowTest, TheStartUpPreparesNoWindowWhileACallIsShown)
{
    FrmCall::PrepareLater();
    FrmCall* w = open(registeredCaller());
    runUntilThePreparationIsDue();
    EXPECT_TRUE(preparedWindows().isEmpty());
    w->Form_KeyDown(Qt::Key_F1, {});
    EXPECT_EQ(preparedWindows().size(), 1);

    forms::flushUnloaded();
    FrmCall::PrepareLater();
    runUntilThePreparationIsDue();
    EXPECT_EQ(preparedWindows().size(), 1); // one ready is enough
}

// ---------------------------------------------------------------- slots

TEST_F(CallWindowTest, EachSlotHasItsPlaceAndColours)
{
    struct Slot {
        int top;
        QColor back;
        QColor frameText;
    };
    const Slot places[3] = {{1995, QColor(255, 0, 0), QColor(0, 0, 0)},
                           {6615, QColor(255, 255, 128), QColor(0, 0, 0)},
                           {3615, QColor(0, 0, 255), QColor(255, 255, 255)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        FrmCall* w = open(registeredCaller());
        EXPECT_EQ(w->slot(), i);
        EXPECT_EQ(FrmCall::inSlot(i), w);
        EXPECT_EQ(w->pos(), QPoint(ui::tw(870), ui::tw(places[i].top)));
        EXPECT_EQ(ui::backColor(w), places[i].back);
        EXPECT_EQ(ui::backColor(w->Frame1), places[i].back);
        EXPECT_EQ(ui::backColor(w->Label6), places[i].back);
        EXPECT_EQ(w->Frame1->palette().color(QPalette::WindowText), places[i].frameText);
        EXPECT_EQ(gCall.windowCount, i + 1);
    }
    EXPECT_EQ(FrmCall::firstFreeSlot(), -1);
}

// The colour a widget's text is drawn on: that of the nearest widget that
// fills its background, the window's at the last.
QColor shownBackground(const QWidget* w)
{
    while (!w->autoFillBackground() && !w->isWindow())
        w = w->parentWidget();
    return w->palette().color(QPalette::Window);
}

TEST_F(CallWindowTest, EveryTextOfEachSlotIsReadableOnItsColour)
{
    const customerpanel::Caller callers[3] = {registeredCaller(), unknownCaller("0229998888"), unknownCaller("O")};
    for (int i = 0; i < 3; ++i) {
        FrmCall* w = open(callers[i]);
        ASSERT_EQ(w->slot(), i);
        const auto expectReadable = [&](const QWidget* on, const QColor& text, const QColor& back, const QString& what) {
            EXPECT_GE(contrast::ratio(text, back), contrast::kReadable)
                << "slot " << i << ", " << on->objectName().toStdString() << " " << what.toStdString() << ": "
                << text.name().toStdString() << " on " << back.name().toStdString();
        };
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                expectReadable(l, l->palette().color(QPalette::WindowText), shownBackground(l), l->text());
        expectReadable(w->Frame1, w->Frame1->palette().color(QPalette::WindowText),
                       w->Frame1->palette().color(QPalette::Window), w->Frame1->title());
        // A button's caption on its face as the style paints it, beside the
        // caption: lighter than the button's own colour.
        for (QPushButton* b : {w->Command1, w->Command2}) {
            const QImage shown = b->grab().toImage();
            expectReadable(b, b->palette().color(QPalette::ButtonText), shown.pixelColor(6, shown.height() / 2),
                           b->text());
        }
    }
    EXPECT_EQ(FrmCall::inSlot(1)->Label2->text(), FrmCall::kUnknownCaller);
}

TEST_F(CallWindowTest, ANewWindowTakesTheFirstFreeSlotAndCoversNoOpenWindow)
{
    FrmCall* first = open(registeredCaller());
    FrmCall* second = open(registeredCaller());
    first->Form_KeyDown(Qt::Key_F1, {});
    EXPECT_EQ(gCall.windowCount, 1);

    FrmCall* third = open(registeredCaller());
    EXPECT_EQ(third->slot(), 0);
    EXPECT_NE(third->pos(), second->pos());
    EXPECT_EQ(FrmCall::inSlot(1), second);

    // With slots 0 and 1 held, the next goes to slot 2, then none is free.
    FrmCall* fourth = open(registeredCaller());
    EXPECT_EQ(fourth->slot(), 2);
    EXPECT_EQ(gCall.windowCount, 3);

    // Freeing the middle slot lets the next call use it.
    second->Command1->click();
    EXPECT_EQ(FrmCall::firstFreeSlot(), 1);
    EXPECT_EQ(open(registeredCaller())->slot(), 1);
}

// ---------------------------------------------------------------- closing

TEST_F(CallWindowTest, CloseLogsTheCallRowThenShowsItInTheDayHistory)
{
    FrmCall* w = open(registeredCaller());
    clock_::set(testNow().addSecs(95));
    QPointer<FrmCall> alive(w);
    bool unloadedBeforeListed = false;
    QObject::connect(ordertest::control<FlexGrid>(main->historyView(), "List2")->model(), &QAbstractItemModel::rowsInserted,
                     [&] { unloadedBeforeListed = alive && !alive->isVisible() && gCall.windowCount == 0; });

    w->Command1->click();

    EXPECT_TRUE(doors.isEmpty());
    EXPECT_TRUE(unloadedBeforeListed);
    ASSERT_EQ(ordertest::control<FlexGrid>(main->historyView(), "List2")->Rows(), 2);
    EXPECT_EQ(ordertest::control<FlexGrid>(main->historyView(), "List2")->TextMatrix(1, 0), "1");
    EXPECT_EQ(ordertest::control<QLabel>(main->historyPad(), "Label26")->text(), "履歴： 1 件");
    forms::flushUnloaded();
    // Gone from the screen, kept for the next call.
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(alive->isVisible());
    EXPECT_EQ(alive->slot(), -1);
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USENAM").toString(), "山田"); // up to the first blank
    EXPECT_EQ(use("USEDAY").toString(), "2026/12/11");
    EXPECT_EQ(use("USETI").toString(), "12:00:00"); // the time the call came
    EXPECT_EQ(use("USETEL").toString(), "0312345678");
    EXPECT_EQ(use("USEADD").toString(), "中央1-2-3メゾン青葉203");
    EXPECT_EQ(use("USETIC").toString(), "無し");
    EXPECT_EQ(use("USEJUB").toInt(), 3);
    for (const char* f : {"USETAX", "USEC3", "USEDIM", "USEPOI", "USEPOI2", "USEPEP"})
        EXPECT_EQ(use(f), QVariant(0)) << f;
    EXPECT_EQ(use("USENO").toInt(), 12);
    EXPECT_EQ(use("USEC2").toInt(), 1);
    EXPECT_EQ(use("USEC1").toString(), "北区");
    EXPECT_FALSE(main->session().target().servesCall()); // only order entry makes it the served row
}

TEST_F(CallWindowTest, CloseLogsAnUnknownCallerWithoutNameOrCustomerFields)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEJUB) VALUES (41, 0)");
    open(unknownCaller("非通知"))->Command1->click();

    ASSERT_EQ(useRows(), 2);
    EXPECT_EQ(use("USETEL", 42).toString(), "非通知");
    EXPECT_TRUE(use("USENAM", 42).isNull());
    EXPECT_TRUE(use("USENO", 42).isNull());
    EXPECT_TRUE(use("USEC1", 42).isNull());
    EXPECT_EQ(use("USEC2", 42).toInt(), 0);
    EXPECT_EQ(use("USEJUB", 42).toInt(), 3);
}

TEST_F(CallWindowTest, AWholeNameWithoutBlanksIsStored)
{
    customerpanel::Caller c = registeredCaller();
    c.customer->name = "田中";
    open(c)->Command1->click();
    EXPECT_EQ(use("USENAM").toString(), "田中");
}

// Two calls on screen from callers of two areas: each window's row carries
// its own caller's area, whatever was looked up after it or chosen on the
// address picker (for a registration) while it was open.
TEST_F(CallWindowTest, EachCallWindowLogsItsOwnCallersArea)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSTEL1, CUSC1) VALUES"
                       " (21, '北 一郎', '0221110001', '北区'), (22, '南 次郎', '0222220002', '南区')");
    exec("MAIL.dat", "INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3)"
                     " VALUES ('仙台市青葉区', '一番町', 1, 1, 1)");
    main->incomingCall("0221110001", "0221110001");
    main->incomingCall("0222220002", "0222220002");
    FrmCall* north = FrmCall::inSlot(0);
    FrmCall* south = FrmCall::inSlot(1);
    ASSERT_TRUE(north && south);
    // A town chosen on the picker, for whichever customer is registered.
    FrmADD* picker = FrmADD::instance();
    picker->Command1[0]->click(); // 仙台市青葉区
    picker->Command1[0]->click(); // 一番町
    ASSERT_EQ(picker->chosenArea(), "一番町");
    picker->Command2[4]->click(); // 閉じる

    south->Command1->click();
    north->Command1->click();
    auto areaOf = [this](const char* tel) {
        return q("USE.dat", "SELECT USEC1 FROM USE WHERE USETEL = ?", {QString(tel)}).toString();
    };
    EXPECT_EQ(areaOf("0221110001"), "北区");
    EXPECT_EQ(areaOf("0222220002"), "南区");
}

TEST_F(CallWindowTest, F1DismissesTheWindowWithoutARow)
{
    FrmCall* w = open(registeredCaller());
    QPointer<FrmCall> alive(w);
    // The key reaches the window also while a button has the focus.
    QTest::keyClick(w->Command1, Qt::Key_F1);
    EXPECT_EQ(gCall.windowCount, 0);
    EXPECT_EQ(useRows(), 0);
    EXPECT_TRUE(doors.isEmpty());
    forms::flushUnloaded();
    // Gone from the screen, kept for the next call.
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(alive->isVisible());
    EXPECT_EQ(alive->slot(), -1);

    FrmCall* other = open(registeredCaller());
    QTest::keyClick(other, Qt::Key_F2);
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(gCall.windowCount, 1);
}

// A call whose row cannot be written goes as if it were logged: its window
// and its place in the count go at once, no box takes the keyboard, staff
// are told by the notice of the calls kept for their row, and the call
// stays kept (on the disk too). The retry writes its one row once it can
// (after midnight, too), on the day it was first closed, and the notice
// goes.
TEST_F(CallWindowTest, ACallWhoseLogFailsGoesAndIsWrittenOnceByTheRetry)
{
    FrmCall* w = open(registeredCaller());
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    w->Command1->click();
    db::setWriteHook({});

    EXPECT_EQ(useRows(), 0);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith("着信の登録エラー\n\n着信（1件）を履歴に登録出来ませんでした"))
        << msgbox::shown()[0].text.toStdString();
    EXPECT_FALSE(msgbox::shown()[0].text.contains("もう一度"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(FrmCall::inSlot(0), nullptr);
    EXPECT_EQ(gCall.windowCount, 0);
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 1);
    EXPECT_EQ(keptcalls::Kept().calls.size(), 1);
    EXPECT_TRUE(doors.isEmpty());

    clock_::set(testNow().addDays(1));
    msgbox::clearShown();
    ASSERT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    EXPECT_TRUE(msgbox::shown().isEmpty());
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USEDAY").toString(), "2026/12/11");
    EXPECT_EQ(use("USETEL").toString(), "0312345678");
    EXPECT_EQ(use("USENO").toInt(), 12);
    EXPECT_TRUE(keptcalls::Kept().calls.isEmpty());
}

// The program ends only once every waiting call is logged: the windows go,
// their calls kept with a fourth call's for their row, which the end waits
// for once; while a row cannot be written, staff are told and the program
// runs on.
TEST_F(CallWindowTest, TheProgramDoesNotEndWhileAWaitingCallCannotBeLogged)
{
    FrmStart* menu = FrmStart::instance();
    open(registeredCaller());
    open(unknownCaller("0229990000"));
    open(unknownCaller("0229990001"));
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("INSERT INTO USE"))
            throw db::Error("database is locked");
    });
    main->incomingCall("0229990003", "0229990003");
    msgbox::clearShown();
    menu->exitProgram();
    db::setWriteHook({});
    forms::flushUnloaded();
    EXPECT_TRUE(FrmStart::loaded());
    ASSERT_FALSE(msgbox::shown().isEmpty());
    for (const msgbox::Shown& told : msgbox::shown())
        EXPECT_TRUE(told.text.startsWith("着信の登録エラー")) << told.text.toStdString();
    // The end's own try waited for the log, and tells staff in a box.
    EXPECT_EQ(msgbox::shown().back().style, msgbox::Style::Critical);
    EXPECT_EQ(gCall.windowCount, 0);
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 4);
    EXPECT_EQ(useRows(), 0);

    EXPECT_TRUE(FrmCall::EndWaitingCalls());
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 0);
    EXPECT_EQ(useRows(), 4);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0229990003'").toInt(), 1);
}

// ---------------------------------------------------------------- order entry

TEST_F(CallWindowTest, OrderEntryCopiesARegisteredCallerIntoANewOrder)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEJUB) VALUES (7, 0)");
    FrmCall* w = open(registeredCaller());
    ordertest::control<QLineEdit>(main->customerPanel(), "Text11")->setText("old@example.jp");
    ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 0)->setText("1980");
    ordertest::control<QLineEdit>(main->customerPanel(), "Text29")->setText("5");
    ASSERT_FALSE(main->isVisible());

    // The day list takes the logged row once the window has gone.
    QStringList seen;
    QPointer<FrmCall> alive(w);
    QObject::connect(ordertest::control<FlexGrid>(main->historyView(), "List2")->model(), &QAbstractItemModel::rowsInserted, [&] {
        seen << QString("listed open=%1 count=%2").arg(alive && alive->isVisible()).arg(gCall.windowCount);
    });

    w->Command2->click();

    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), "listed open=0 count=0");
    EXPECT_EQ(ordertest::control<FlexGrid>(main->historyView(), "List2")->TextMatrix(1, 0), "8");
    // The composition panel shows with an empty pending line.
    EXPECT_TRUE(ordertest::control<QGroupBox>(main, "Frame3(2)")->isVisible());
    EXPECT_FALSE(ordertest::control<QGroupBox>(main, "Frame3(0)")->isVisible());
    EXPECT_EQ(ordertest::control<QLabel>(main->menuPad(), "Label16")->text(), "0");
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(FrmMain::instance()->session().fromCallWindow());
    EXPECT_EQ(main->session().target().callRowId, 8);
    EXPECT_EQ(main->session().target().callPhone, "0312345678");
    EXPECT_EQ(use("USEJUB", 8).toInt(), 3);
    EXPECT_EQ(use("USENO", 8).toInt(), 12);

    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "12");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text17")->text(), "山田 太郎");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text16")->text(), "ﾔﾏﾀﾞ ﾀﾛｳ");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text15")->text(), "0312345678");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text34")->text(), "09011112222");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text11")->text(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text33")->text(), "中央1-2-3");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text18")->text(), "メゾン青葉");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text21")->text(), "203");
    EXPECT_EQ(ordertest::control<controls::MemoBox>(main->customerPanel(), "Text12")->text(), "犬がいます");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text10")->text(), "北区");
    EXPECT_EQ(main->session().customer().kind, 1);
    EXPECT_EQ(ordertest::control<controls::MemoBox>(main->customerPanel(), "Text27")->text(), "裏口へ");
    // Nothing of the customer shown before stays: this caller has no
    // birthday or referrer on record.
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 0)->text(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text29")->text(), "");
    forms::flushUnloaded();
    // Gone from the screen, kept for the next call.
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(alive->isVisible());
    EXPECT_EQ(alive->slot(), -1);
}

TEST_F(CallWindowTest, OrderEntryForAnUnknownCallerCopiesOnlyTheNumber)
{
    for (const fixture::TextBox& box : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(main->customerPanel(), "Text17"), ordertest::control<QLineEdit>(main->customerPanel(), "Text16"), ordertest::control<QLineEdit>(main->customerPanel(), "Text34"), ordertest::control<QLineEdit>(main->customerPanel(), "Text11"), ordertest::control<QLineEdit>(main->customerPanel(), "Text33"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text27"),
                           ordertest::control<QLineEdit>(main->customerPanel(), "Text18"), ordertest::control<QLineEdit>(main->customerPanel(), "Text21"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text12"), ordertest::control<QLineEdit>(main->customerPanel(), "Text10")})
        box->setText("前の客");
    open(unknownCaller(" 0399998888 "))->Command2->click();

    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "0");
    EXPECT_EQ(main->session().customer().kind, 0);
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text15")->text(), "0399998888");
    for (const fixture::TextBox& box : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(main->customerPanel(), "Text17"), ordertest::control<QLineEdit>(main->customerPanel(), "Text16"), ordertest::control<QLineEdit>(main->customerPanel(), "Text34"), ordertest::control<QLineEdit>(main->customerPanel(), "Text11"), ordertest::control<QLineEdit>(main->customerPanel(), "Text33"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text27"),
                           ordertest::control<QLineEdit>(main->customerPanel(), "Text18"), ordertest::control<QLineEdit>(main->customerPanel(), "Text21"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text12"), ordertest::control<QLineEdit>(main->customerPanel(), "Text10")})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_EQ(main->session().target().callRowId, 1);
    EXPECT_EQ(use("USETEL").toString(), "0399998888");
    EXPECT_EQ(gCall.windowCount, 0);
}

// Order entry whose row cannot be written hands the caller over at once:
// the window goes, the new order is for the caller and serves the call,
// whose row the retry writes; the order then fills that row, so the call
// has one row, the order's.
TEST_F(CallWindowTest, OrderEntryWhoseLogFailsHandsTheCallerOverAndTheOrderFillsTheRowWrittenLater)
{
    FrmCall* w = open(registeredCaller());
    db::setWriteHook([](const QString&) { throw db::Error("locked"); });
    w->Command2->click();
    db::setWriteHook({});

    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith("着信の登録エラー"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(gCall.windowCount, 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "12");
    EXPECT_EQ(main->session().target().callRowId, 0);
    EXPECT_TRUE(main->session().target().servesUnwrittenCall());
    EXPECT_EQ(useRows(), 0);

    ASSERT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USEJUB").toInt(), 3);
    EXPECT_EQ(use("USENO").toInt(), 12);
    // The row carries the call's identity, which the order's store finds.
    EXPECT_EQ(use("USEKEY").toString(), main->session().target().callKey);
}

// While another counter holds the order log, 閉じる and オーダー入力 do not
// wait for it: each answers at once (the log's busy wait is 5 s), the
// window goes, and no box takes the keyboard. (A new caller: a customer's
// balance is read from the log as the order screen shows them.)
TEST_F(CallWindowTest, ClosingAndOrderEntryDoNotWaitForAHeldLog)
{
    db::Database holder(file("USE.dat"), db::Mode::Shared);
    holder.exec("BEGIN EXCLUSIVE");
    for (const char* button : {"Command1", "Command2"}) {
        FrmCall* w = open(unknownCaller("0229990000"));
        msgbox::clearShown();
        QElapsedTimer took;
        took.start();
        (QString(button) == "Command1" ? w->Command1 : w->Command2)->click();
        EXPECT_LT(took.elapsed(), 2000) << button;
        EXPECT_FALSE(w->isVisible()) << button;
        for (const msgbox::Shown& told : msgbox::shown())
            EXPECT_TRUE(told.text.startsWith("着信の登録エラー")) << told.text.toStdString();
    }
    holder.exec("ROLLBACK");
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 2);
    ASSERT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    EXPECT_EQ(useRows(), 2);
}

// A customer stored with a name of blanks only (by an older copy, or
// straight into the file) is still the caller's customer: the window shows
// the name as not registered, but its call row carries the customer and
// order entry hands over the number, address and balance.
TEST_F(CallWindowTest, ACustomerWithABlankNameIsLoggedAndHandedOverAsTheCustomer)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSTEL1, CUSADD, CUSROO, CUSC1) VALUES"
                       " (12, '　', '0312345678', '中央1-2-3', '203', '北区')");
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USENO, USEPOI, USEPOI2, USEC3, USEJUB, USEC2)"
                    " VALUES (1, '2026/12/01', 12, 40, 0, 1, 0, 1)");

    // 閉じる: the call row is the customer's.
    main->incomingCall("0312345678", "0312345678");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), FrmCall::kUnknownCaller);
    EXPECT_EQ(w->Label5->text(), "12");
    w->Command1->click();
    EXPECT_EQ(use("USENO", 2).toInt(), 12);
    EXPECT_EQ(use("USEC2", 2).toInt(), 1);
    EXPECT_EQ(use("USEC1", 2).toString(), "北区");
    EXPECT_EQ(use("USEADD", 2).toString(), "中央1-2-3203");
    EXPECT_EQ(use("USETEL", 2).toString(), "0312345678");

    // オーダー入力: the customer goes into the panel with their balance, and
    // the call row the order fills is theirs.
    main->incomingCall("0312345678", "0312345678");
    w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    w->Command2->click();
    EXPECT_EQ(main->session().target().callRowId, 3);
    EXPECT_EQ(use("USENO", 3).toInt(), 12);
    EXPECT_EQ(use("USEC2", 3).toInt(), 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "12");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text15")->text(), "0312345678");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text33")->text(), "中央1-2-3");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text21")->text(), "203");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text10")->text(), "北区");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text26")->text(), "40");
    EXPECT_EQ(main->session().customer().number, 12);
    EXPECT_EQ(main->session().customer().kind, 1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// ---------------------------------------------------------------- notice

TEST_F(CallWindowTest, TheNoticeExplainsAndItsButtonClearsTheFlag)
{
    FrmUp* n = FrmUp::instance();
    gCall.noticeShown = 1;
    n->show();
    EXPECT_EQ(n->windowTitle(), "着信データ　非表示");
    EXPECT_EQ(n->Label1->text(), "着信データが３件以上表示されている為、顧客情報を表示する事が出来ませんでした。\r\n"
                                 "詳しくは履歴を確認して下さい。");
    n->Command1->click();
    EXPECT_EQ(gCall.noticeShown, 0);
    EXPECT_FALSE(FrmUp::loaded());

    // Touched, its button answers the keys a focused button answers.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        gCall.noticeShown = 1;
        FrmUp::instance()->show();
        FrmUp::instance()->Command1->setFocus();
        QTest::keyClick(FrmUp::instance()->Command1, key);
        EXPECT_EQ(gCall.noticeShown, 0) << key;
        EXPECT_FALSE(FrmUp::loaded()) << key;
    }

    // Closed with the window's close box, the next fourth call shows it again.
    gCall.noticeShown = 1;
    FrmUp::instance()->show();
    FrmUp::instance()->close();
    EXPECT_EQ(gCall.noticeShown, 0);
    EXPECT_FALSE(FrmUp::loaded());
}

} // namespace
