// Drives the order screen of the sample shop through its buttons.
#pragma once

#include "customer_panel/FrmKK.h"
#include "customers/FrmURec.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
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

// Puts one side dish on the order and presses 確定 with the staff chosen.
inline void commitOneSide(FrmMain* f)
{
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Sides));
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0));
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    f->session().chooseStaff(f->session().askStaff(), "高橋　健一");
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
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
    // A point-discount line as the points part of the screen adds it.
    void addDiscountLine(qint64 points)
    {
        order::OrderLine discount;
        discount.name = order::OrderLines::kPointDiscountName;
        discount.unitPrice = -points;
        f->session().addLine(discount);
        f->ShowOrderLines();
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

} // namespace ordertest
