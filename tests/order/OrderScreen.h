// Drives the order screen of the sample shop through its buttons.
#pragma once

#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmURec.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/FrmACCT.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"
#include "staff/StaffRoster.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QMouseEvent>

namespace ordertest {

// A control of the order screen's own by its name ("Text22", "Command43(0)"),
// not a control of a pad that shares the name.
template <class W>
W* control(FrmMain* f, const QString& name)
{
    return fixture::child<W>(f, name, {f->customerPanel(), f->pointsBox(), f->orderPad(), f->menuPad(),
                                       f->historyPad(), f->historyView()});
}

// A control of one of the order screen's components (a pad, the customer
// panel, the points row, the day history) by its name: "Command2" or, with
// an index, the array element "Command2(3)".
template <class W>
W* control(QWidget* component, const QString& name)
{
    return fixture::child<W>(component, name);
}
template <class W>
W* control(QWidget* component, const QString& name, int index)
{
    return fixture::child<W>(component, QStringLiteral("%1(%2)").arg(name).arg(index));
}

// The search pad's three keys: kana, telephone, building (Text20, Text22,
// Text23).
inline std::array<QLineEdit*, 3> searchKeys(FrmMain* f)
{
    return {control<QLineEdit>(f, "Text20"), control<QLineEdit>(f, "Text22"), control<QLineEdit>(f, "Text23")};
}

// Sample shop categories.
enum { Ramen = 0, Tsukemen = 1, Toppings = 2, Sides = 3, Drinks = 4 };

// A press and release on a button, as a finger or the mouse gives it.
inline void tap(QWidget* w)
{
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The touch pad's number search shows customer n on the order screen.
inline void showCustomerOnPad(FrmMain* f, int n)
{
    control<QPushButton>(f, "Command43(0)")->click();
    FrmKK* k = FrmKK::instance();
    k->Label1[1]->setText(QString::number(n));
    k->Command1->click();
    forms::flushUnloaded();
}

// The points pad of the order screen: n points used.
inline void usePointsOnPad(FrmMain* f, int n)
{
    constexpr int kDigit0 = 29; // the touch pad's 0 key; 1 to 9 follow
    ordertest::control<QPushButton>(f->pointsBox(), "Command36")->click();
    FrmKK* k = FrmKK::instance();
    for (QChar d : QString::number(n))
        k->Bt[size_t(kDigit0 + d.digitValue())]->click();
    k->Command1->click();
    forms::flushUnloaded();
}

// showCustomerOnPad, and the panel shows customer n.
inline void showCustomer(FrmMain* f, int n)
{
    showCustomerOnPad(f, n);
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), QString::number(n));
}

// usePointsOnPad, where the points button is offered.
inline void usePoints(FrmMain* f, int n)
{
    ASSERT_TRUE(ordertest::control<QPushButton>(f->pointsBox(), "Command36")->isEnabled());
    usePointsOnPad(f, n);
}

// Item button k of category c pressed on the menu pad, then 決定.
inline void addItem(FrmMain* f, int c, int k)
{
    tap(control<QPushButton>(f->menuPad(), "Command1", c));
    tap(control<QPushButton>(f->menuPad(), "Command2", k));
    control<QPushButton>(f->menuPad(), "Command29")->click();
}

// An installation without a menu gets a plain first category, 品, as the
// menu registration stores it; run before the order screen loads its menu
// groups.
inline void nameFirstCategory()
{
    fixture::execSql(Module1::DataFile("SYSTEM.dat"), "UPDATE MENUGROUP SET MEGNAM = '品', MEGCH = 0 WHERE MEGID = 1");
}

// A line of name at price, as staff add it: the item stored in the first
// slot of the first category (see nameFirstCategory), pressed, then 決定.
inline void addMenuLine(FrmMain* f, const QString& name, int price)
{
    fixture::execSql(Module1::DataFile("SYSTEM.dat"),
                     QString("UPDATE MENU SET MENNAM = '%1', MENMON = %2 WHERE MENID = 0").arg(name).arg(price));
    addItem(f, 0, 0);
}

// The staff list read as the main menu's start reads it.
inline void readStaffList()
{
    db::Database system(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    staff::SetRoster(staff::ReadRoster(system));
}

// Staff member name is on the staff list in slot (ACC row) and the staff
// dialog offers them.
inline void registerStaff(int slot, const QString& name)
{
    fixture::execSql(Module1::DataFile("SYSTEM.dat"),
                     QString("UPDATE ACC SET ACCNAM = '%1' WHERE ACCID = %2").arg(name).arg(slot));
    readStaffList();
}

// In the staff dialog open for 確定, the button of staff member name
// pressed; the dialog must be open and offer them.
inline void chooseStaffInDialog(const QString& name)
{
    ASSERT_TRUE(FrmACCT::awaitingAnswer()) << "no staff dialog waits for a choice";
    for (QPushButton* b : FrmACCT::instance()->Command1)
        if (b->isVisible() && b->text() == name) {
            b->click();
            forms::flushUnloaded();
            return;
        }
    FAIL() << "the staff dialog offers no " << name.toStdString();
}

// 確定 pressed, and staff member name chosen in the staff dialog it opens
// (an order whose staff member was chosen at an earlier 確定, whose store
// failed, is stored without asking again).
inline void commitWithStaff(FrmMain* f, const QString& name)
{
    // The order screen is opened after the main menu's start has read the
    // staff list; a test that opens it alone reads it here.
    if (staff::Roster().isEmpty())
        readStaffList();
    ASSERT_TRUE(control<QPushButton>(f->orderPad(), "Command7")->isEnabled()) << "確定 takes no press";
    control<QPushButton>(f->orderPad(), "Command7")->click();
    if (!FrmACCT::awaitingAnswer() && f->session().staffAsked() && f->session().staff() == name) {
        forms::flushUnloaded();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(chooseStaffInDialog(name));
}

// 当日 on the history pad: the day history lists today afresh.
inline void listToday(FrmMain* f)
{
    control<QPushButton>(f->historyPad(), "Command21")->click();
}

// Puts one side dish on the order and commits it with a staff member.
inline void commitOneSide(FrmMain* f)
{
    addItem(f, Sides, 0);
    ASSERT_NO_FATAL_FAILURE(commitWithStaff(f, "高橋　健一"));
}

// The order screen opened after the main menu, as a commit needs it: the
// main menu's load (settings, caches, the day's slip counter moved to the
// test's day) runs first, and the commit asks for no customer.
class CommitScreenTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        FrmStart::instance();
        Module1::gSettings.taxRate = numbers::Decimal::fromText("10");
        Module1::gSettings.defaultGuests = 1;
        Module1::gSettings.askCustomerOnCommit = false;
        f = FrmMain::instance();
        f->show();
        msgbox::clearShown();
    }

    void addItem(int c, int k)
    {
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", c));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", k));
        ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    }

    FrmMain* f = nullptr;
};

class OrderScreenTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        Module1::gSettings.taxRate = numbers::Decimal::fromText("10"); // the sample shop's setting, as the start-up loads it
        Module1::gSettings.defaultGuests = 1;
        f = FrmMain::instance();
        f->show();
    }

    void category(int c) { tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", c)); }
    void item(int k) { tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", k)); }
    // The noodle-kind and modifier buttons are out of sight; they take the
    // press all the same.
    void modifier(int m) { tap(ordertest::control<QPushButton>(f->menuPad(), "Command3", m)); }
    void add() { ordertest::control<QPushButton>(f->menuPad(), "Command29")->click(); }
    void addItem(int c, int k)
    {
        category(c);
        item(k);
        add();
    }
    QString cell(int r, int c) const { return ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(r, c); }
    int lines() const { return ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows() - 1; }
    QStringList names() const
    {
        QStringList n;
        for (int r = 1; r <= lines(); ++r)
            n << cell(r, 1);
        return n;
    }
    QStringList numbers() const
    {
        QStringList n;
        for (int r = 1; r <= lines(); ++r)
            n << cell(r, 0);
        return n;
    }
    void choose(int row) { ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(row, 1); }
    void reedit(int row)
    {
        ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(row, 1);
        ordertest::control<FlexGrid>(f->orderPad(), "MList1")->doubleClickCell(row, 1);
    }

    FrmMain* f = nullptr;
};

// ---------------------------------------------------------------- orders and history

// The sharing screen (分配): the order's points shared evenly with customer
// n, picked on the touch pad, then 決定.
inline void sharePointsWith(FrmMain* f, int n)
{
    tap(control<QPushButton>(f->pointsBox(), "Command34"));
    ASSERT_TRUE(FrmPointAD::loaded());
    FrmPointAD* share = FrmPointAD::instance();
    share->Picture4[1]->click();
    FrmKK* pad = FrmKK::instance();
    pad->Label1[1]->setText(QString::number(n));
    pad->Command1->click();
    pad->List->clickCell(1, 1);
    pad->Command3->click();
    forms::flushUnloaded();
    share->Command2->click();
    forms::flushUnloaded();
}

// A call from number comes in and staff press its window's オーダー入力:
// the call row the order on screen serves (0 when none).
inline qint64 answerCallWithOrder(FrmMain* f, const QString& number)
{
    const int slot = FrmCall::firstFreeSlot();
    f->incomingCall(number, number);
    FrmCall* call = slot >= 0 ? FrmCall::inSlot(slot) : nullptr;
    if (!call)
        return 0;
    tap(call->Command2);
    forms::flushUnloaded();
    return f->session().target().callRowId;
}

// The order screen's search (Command9): the phone digits typed on the
// dialog's pad and searched, customer n chosen in the list, 決定.
inline void chooseCustomerInSearch(FrmMain* f, const QString& digits, int n)
{
    control<QPushButton>(f, "Command9")->click();
    ASSERT_TRUE(FrmCallBack::loaded());
    FrmCallBack* d = FrmCallBack::instance();
    while (!d->Text1->text().isEmpty())
        d->Command1[10]->click();
    for (QChar c : digits)
        d->Command1[size_t(c.digitValue())]->click();
    d->Command2[0]->click();
    for (int r = 1; r < d->List->Rows(); ++r)
        if (d->List->TextMatrix(r, 1) == QString::number(n)) {
            d->List->clickCell(r, 2);
            d->Command2[1]->click();
            forms::flushUnloaded();
            return;
        }
    FAIL() << "customer " << n << " is not listed";
}

// ---------------------------------------------------------------- calls and customers

// A call from number came in and staff pressed the call window's オーダー入力:
// the call's row is the one the order fills, its caller on the panel.
inline void takeCallOver(FrmMain* f, const QString& number)
{
    f->incomingCall(number, number);
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr) << "no call window for " << number.toStdString();
    w->Command2->click();
    forms::flushUnloaded();
}

// Staff close every call window open (閉じる): each call is logged, the
// order left as it is.
inline void closeCallWindows()
{
    for (int slot = 0; slot < 3; ++slot)
        if (FrmCall* w = FrmCall::inSlot(slot); w && w->isVisible())
            w->Command1->click();
    forms::flushUnloaded();
}

// The day history's list row whose order log row is key; 0 when not listed.
inline int historyRowOf(FrmMain* f, qint64 key)
{
    for (int r = 1; const customerpanel::HistoryEntry* e = f->desk().history().entry(r); ++r)
        if (e->key == key)
            return r;
    return 0;
}

// Row r of the day history clicked, then double clicked, as staff open it.
inline void openHistoryRow(FrmMain* f, int r)
{
    FlexGrid* list = control<FlexGrid>(f->historyView(), "List2");
    list->clickCell(r, 1);
    list->doubleClickCell(r, 1);
    forms::flushUnloaded();
}

// An order of customer n stored today (log row 900 + n, no points, no
// visit) opened from the day history: the order on screen is for the
// stored customer n, whatever it showed before; a customer no longer
// stored leaves the panel empty.
inline void openStoredOrderOf(FrmMain* f, int n)
{
    fixture::execSql(Module1::DataFile("USE.dat"),
                     QString("INSERT OR REPLACE INTO USE (USEID, USEDAY, USETI, USENO, USETAX, USEJUB, USEC3, USEPOI,"
                             " USEPOI2) VALUES (%1, '%2', '11:00:00', %3, 500, 0, 0, 0, 0)")
                         .arg(900 + n)
                         .arg(clock_::today().toString("yyyy/MM/dd"))
                         .arg(n));
    listToday(f);
    const int r = historyRowOf(f, 900 + n);
    ASSERT_GT(r, 0) << "the stored order of customer " << n << " is not listed";
    openHistoryRow(f, r);
}

// Customer n's stored orders: one earlier order (log row 800 + n) that
// earned balance points, over visits visits, in place of those logged
// before row 800.
inline void storeBalance(int n, int balance, int visits = 1)
{
    const QString use = Module1::DataFile("USE.dat");
    fixture::execSql(use, QString("DELETE FROM USE WHERE USENO = %1 AND USEID < 800").arg(n));
    fixture::execSql(use, QString("INSERT OR REPLACE INTO USE (USEID, USEDAY, USETI, USENO, USETAX, USEJUB, USEC3,"
                                  " USEPOI, USEPOI2) VALUES (%1, '2026/01/05', '12:00:00', %2, 1000, 0, %3, %4, 0)")
                              .arg(800 + n)
                              .arg(n)
                              .arg(visits)
                              .arg(balance));
}

// 全てクリア on the order pad: no customer, a new order.
inline void clearAll(FrmMain* f)
{
    control<QPushButton>(f->orderPad(), "Command4")->click();
}

// F1 on the day history's row of log row key, answered はい: its order deleted.
inline void deleteHistoryOrder(FrmMain* f, qint64 key)
{
    const int r = historyRowOf(f, key);
    ASSERT_GT(r, 0) << "log row " << key << " is not listed";
    FlexGrid* list = control<FlexGrid>(f->historyView(), "List2");
    list->clickCell(r, 5);
    msgbox::scriptAnswer(msgbox::Yes);
    emit list->KeyDown(Qt::Key_F1, Qt::NoModifier);
}

// A call from phone logged today as row key without a customer, opened
// from the day history: registration opens for its caller.
inline void registerCallerOfRow(FrmMain* f, qint64 key, const QString& phone)
{
    fixture::execSql(Module1::DataFile("USE.dat"),
                     QString("INSERT OR IGNORE INTO USE (USEID, USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC3,"
                             " USETAX) VALUES (%1, '%2', '11:50:00', '', '%3', 0, 3, 0, 0)")
                         .arg(key)
                         .arg(clock_::today().toString("yyyy/MM/dd"))
                         .arg(phone));
    listToday(f);
    const int r = historyRowOf(f, key);
    ASSERT_GT(r, 0) << "the call of row " << key << " is not listed";
    openHistoryRow(f, r);
}

// The search pad's telephone key typed and 検索: the customers with that
// number listed, the last of them on the panel.
inline void searchByPhone(FrmMain* f, const QString& phone)
{
    searchKeys(f)[1]->setText(phone);
    control<QPushButton>(f, "Command19")->click();
}

} // namespace ordertest
