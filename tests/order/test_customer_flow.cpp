// The order's customer chosen without widgets: a stored order gives way to
// the next one before a customer is taken, a search result that names no
// stored customer is a system error and changes nothing, and the caller of
// an incoming number is looked up only for a number the line gave.
#include "fixtures/Installation.h"
#include "customer_panel/Points.h"
#include "order/CustomerFlow.h"
#include "platform/db.h"
#include "shared/Module1.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

using order::CustomerFlow;
using order::OrderSession;

class Told : public order::Questions {
public:
    bool answer(const QString& text, msgbox::Style, const QString&) override
    {
        said << text;
        return yes;
    }
    QStringList said;
    bool yes = true;
};

class CustomerFlowTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSTEL1) VALUES (12, '山田 太郎', '0312345678')");
        session.start(1);
    }
    void TearDown() override
    {
        Module1::gCall = {};
        InstallationTest::TearDown();
    }
    QString system() const { return file("SYSTEM.dat"); }

    OrderSession session;
    Told staff;
    customerpanel::CallerLookup lookup;
    int newOrders = 0;
    CustomerFlow flow{session, staff, lookup, [this] {
                          ++newOrders;
                          session.start(1);
                      }};
};

TEST_F(CustomerFlowTest, ACustomerChosenAfterTheStoreIsTheNextOrders)
{
    order::OrderLine l;
    l.name = "餃子";
    l.unitPrice = 350;
    l.quantity = 1;
    session.addLine(l);
    flow.takeStored(system(), 12);
    EXPECT_EQ(newOrders, 0); // a composing order takes the customer
    EXPECT_EQ(session.customer().number, 12);
    EXPECT_EQ(session.lines().size(), 1);

    ASSERT_TRUE(session.beginCommit());
    session.markStored();
    const quint64 stored = session.serial();
    flow.takeFirstWithPhone(system(), " 0312345678 ");
    EXPECT_EQ(newOrders, 1);
    EXPECT_NE(session.serial(), stored);
    EXPECT_EQ(session.customer().number, 12);
    EXPECT_EQ(session.customer().kind, 0);
}

TEST_F(CustomerFlowTest, AResultThatNamesNoStoredCustomerIsASystemErrorAndChangesNothing)
{
    for (const char* number : {"", "abc", "99"}) {
        SCOPED_TRACE(number);
        staff.said.clear();
        EXPECT_FALSE(flow.takeListed(system(), number));
        EXPECT_EQ(staff.said, QStringList{"システムエラー（M-06)"});
        EXPECT_EQ(session.customer().number, 0);
    }
    staff.said.clear();
    EXPECT_TRUE(flow.takeListed(system(), "12 "));
    EXPECT_TRUE(staff.said.isEmpty());
    EXPECT_EQ(session.customer().number, 12);
}

TEST_F(CustomerFlowTest, OnlyANumberTheLineGaveIsLookedUp)
{
    const customerpanel::Caller withheld = flow.lookUpCaller(system(), "非通知", "P");
    EXPECT_EQ(withheld.kind, customerpanel::Caller::Kind::Refused);
    EXPECT_FALSE(withheld.customer);
    EXPECT_EQ(withheld.number, "非通知");

    const customerpanel::Caller found = flow.lookUpCaller(system(), "03-1234-5678", "0312345678");
    ASSERT_TRUE(found.customer);
    EXPECT_EQ(found.customer->id, "12");
    EXPECT_FALSE(flow.lookUpCaller(system(), "0399999999", "0399999999").customer);
}

// The customers' page of the number damaged: the look-up fails naming the
// file, and the caller is unread, never a caller that is not registered.
TEST_F(CustomerFlowTest, ACallerWhoseCustomersCannotBeReadIsUnreadNotUnregistered)
{
    ASSERT_NO_FATAL_FAILURE(fixture::damageFirstPage(system(), "CUSTOMER"));
    try {
        (void)lookup.find(system(), "0312345678");
        ADD_FAILURE() << "the damaged page was read as sound";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code() & 0xff, SQLITE_CORRUPT) << e.what();
        EXPECT_EQ(e.file().toStdString(), system().toStdString());
    }
    const customerpanel::Caller caller = flow.lookUpCaller(system(), "03-1234-5678", "0312345678");
    EXPECT_TRUE(caller.unread);
    EXPECT_FALSE(caller.customer);
}

// ---------------------------------------------------------------- registration's follow-up

// Each follow-up runs once, whatever it was: the caller's row first, the
// commit last; an order begun while registration is open adds the commit
// to whatever it was opened with.
TEST_F(CustomerFlowTest, WhatRegistrationGoesOnWithRunsOnce)
{
    using FollowUp = CustomerFlow::FollowUp;
    struct Case {
        FollowUp opened;
        bool orderBegun;
        FollowUp followUp;
        std::optional<qint64> attachToRow;
        bool commit;
    } cases[] = {
        {FollowUp::None, false, FollowUp::None, std::nullopt, false},
        {FollowUp::Commit, false, FollowUp::Commit, std::nullopt, true},
        {FollowUp::AttachCaller, false, FollowUp::AttachCaller, 5, false},
        {FollowUp::None, true, FollowUp::Commit, std::nullopt, true},
        {FollowUp::AttachCaller, true, FollowUp::Commit, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1%2").arg(int(c.opened)).arg(c.orderBegun ? ", order begun" : "").toStdString());
        flow.followRegistrationWith(c.opened, 5);
        if (c.orderBegun)
            flow.commitAfterRegistration();
        EXPECT_EQ(flow.followUp(), c.followUp);
        const CustomerFlow::Registered next = flow.registered();
        EXPECT_EQ(next.attachToRow, c.attachToRow);
        EXPECT_EQ(next.commit, c.commit);
        EXPECT_EQ(flow.followUp(), FollowUp::None);
        const CustomerFlow::Registered again = flow.registered();
        EXPECT_FALSE(again.attachToRow || again.commit);
    }
    // The caller of row 0 is still a caller to attach.
    flow.followRegistrationWith(FollowUp::AttachCaller);
    EXPECT_EQ(flow.registered().attachToRow, 0);
}

// The rule for a registration's save: the order on screen takes the
// registered customer at once only when it is theirs already, stored, or
// has no customer and no caller or a caller on one of the customer's
// phones; otherwise staff are asked, told whose order it is and what it
// loses, and their answer decides.
TEST_F(CustomerFlowTest, ARegisteredCustomerTakesAnotherOnesOrderOnlyWhenStaffGiveIt)
{
    customerpanel::Customer registered;
    registered.id = "13";
    registered.name = "新田 亮";
    registered.tel1 = "0227778888";
    registered.tel2 = "09011112222";
    const auto caller = [this](const QString& phone) {
        order::OrderCustomer c;
        c.phone = phone;
        session.changeCustomer(c);
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString asked; // empty: taken without a question
    };
    const Case cases[] = {
        {"no customer, no caller", [] {}, {}},
        {"the caller being registered", [&] { caller("022-777-8888"); }, {}},
        {"the call it serves, on phone 2", [&] { session.serveCall({40, "０９０１１１１２２２２"}); }, {}},
        {"the customer themselves",
         [&] { session.changeCustomer(order::OrderCustomer::fromCustomer(registered, 1)); }, {}},
        {"a stored order of another",
         [&] {
             flow.takeStored(system(), 12);
             order::OrderLine l;
             l.name = "餃子";
             l.unitPrice = 350;
             l.quantity = 1;
             session.addLine(l);
             ASSERT_TRUE(session.beginCommit());
             session.markStored();
         },
         {}},
        {"a caller on another number", [&] { caller("0225550000"); },
         "表示中の注文は0225550000からの電話の注文です。\r\n新田 亮様の注文にしますか？"},
        {"a withheld call served", [&] { session.serveCall({41, "非通知"}); },
         "表示中の注文は非通知からの電話の注文です。\r\n新田 亮様の注文にしますか？"},
        {"another customer with points used",
         [&] {
             flow.takeStored(system(), 12);
             session.setBalance(12, 100);
             order::OrderLine l;
             l.name = "唐揚げ";
             l.unitPrice = 450;
             l.quantity = 1;
             session.addLine(l);
             ASSERT_EQ(session.usePoints(30 * points::kScale), OrderSession::PointsUse::Used);
         },
         "表示中の注文は山田 太郎様の注文です。\r\n新田 亮様の注文にすると、使用ポイント（30ポイント）は取り消され"
         "ます。\r\n新田 亮様の注文にしますか？"},
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(QString("%1, %2").arg(c.name).arg(yes).toStdString());
            session.start(1);
            session.serveCall({});
            c.arrange();
            const order::OrderCustomer before = session.customer();
            staff.said.clear();
            staff.yes = yes;
            EXPECT_EQ(flow.mayGiveRegistered(registered), c.asked.isEmpty() || yes);
            EXPECT_EQ(staff.said, c.asked.isEmpty() ? QStringList{} : QStringList{c.asked});
            EXPECT_EQ(session.customer(), before); // asking changes nothing
        }
    }
}

// Closing registration commits the order only when the commit was its
// follow-up and 確定 would take the order; the follow-up is done either way.
TEST_F(CustomerFlowTest, AClosedRegistrationCommitsOnlyAnOrder確定WouldTake)
{
    using FollowUp = CustomerFlow::FollowUp;
    flow.followRegistrationWith(FollowUp::Commit);
    EXPECT_FALSE(flow.registrationClosed()); // no lines
    EXPECT_EQ(flow.followUp(), FollowUp::None);

    order::OrderLine l;
    l.name = "餃子";
    l.unitPrice = 350;
    l.quantity = 1;
    session.addLine(l);
    for (FollowUp other : {FollowUp::None, FollowUp::AttachCaller}) {
        flow.followRegistrationWith(other);
        EXPECT_FALSE(flow.registrationClosed());
        EXPECT_EQ(flow.followUp(), other);
    }
    flow.followRegistrationWith(FollowUp::Commit);
    EXPECT_TRUE(flow.registrationClosed());
    EXPECT_FALSE(flow.registrationClosed()); // once

    session.askStaff();
    flow.followRegistrationWith(FollowUp::Commit);
    EXPECT_FALSE(flow.registrationClosed()); // the commit already waits for the staff
}

TEST_F(CustomerFlowTest, OnlyTheOrdersOwnCustomerIsGoneWithADeletion)
{
    EXPECT_FALSE(flow.isOrderCustomer(0)); // the order for no customer
    flow.takeStored(system(), 12);
    EXPECT_FALSE(flow.isOrderCustomer(0));
    EXPECT_FALSE(flow.isOrderCustomer(13));
    EXPECT_TRUE(flow.isOrderCustomer(12));
}

TEST_F(CustomerFlowTest, TheEditFormOpensWithTheCustomerAsStoredElseAsTheOrderHasThem)
{
    EXPECT_FALSE(flow.customerToEdit(system()));
    EXPECT_EQ(staff.said, QStringList{"顧客情報を表示した上で、編集ボタンをクリックして下さい。"});

    flow.takeStored(system(), 12);
    order::OrderCustomer typed = session.customer();
    typed.name = "山田 花子";
    session.editCustomerDetails(typed);
    std::optional<customerpanel::Customer> edited = flow.customerToEdit(system());
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, "山田 太郎");

    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 12");
    edited = flow.customerToEdit(system());
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, "山田 花子");
    EXPECT_EQ(staff.said.size(), 1);
}

} // namespace
