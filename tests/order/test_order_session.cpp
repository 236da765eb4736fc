// One order at the counter, from its first line to its stored row, driven as
// staff drive it: whichever screen asks to store it and in whatever order, an
// order is stored once; a new order (a call taken over) starts empty; a
// customer deleted while the order is open is neither shown nor stored.
#include "customers/FrmURec.h"
#include "order/FrmACCT.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/Dialog1.h"
#include "order/FrmCall.h"
#include "startup/FrmStart.h"

#include <QTest>
#include <functional>

using namespace ordertest;
using namespace Module1;

namespace {

class OrderSessionTest : public CommitScreenTest {
public:
    // The staff dialog's first name (高橋　健一 in the sample shop).
    void chooseStaff()
    {
        ASSERT_TRUE(FrmACCT::loaded());
        FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
    }
    // 確定, then the staff member in the dialog it opens.
    void commitWithStaff()
    {
        tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
        chooseStaff();
    }
    // Customer 1 (佐藤　花子) shown through the order screen's phone search.
    void showCustomerOne()
    {
        control<QLineEdit>(f, "Text22")->setText("0222111234");
        control<QPushButton>(f, "Command19")->click();
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    }

    qint64 count(const QString& table) const { return q("USE.dat", "SELECT COUNT(*) FROM " + table).toLongLong(); }
    qint64 lastUseId() const { return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong(); }
    qint64 slipCounter() const { return q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toLongLong(); }
    QVariant use(qint64 id, const QString& field) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }
    qint64 linesOf(qint64 useId) const
    {
        return q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {useId}).toLongLong();
    }

    void deleteElsewhere(qint64 customer) { exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = " + QString::number(customer)); }

};

// ---------------------------------------------------------------- registration and the staff dialog

struct RegistrationEnd {
    const char* name;
    bool detailOfShownCustomer; // 詳細 of the customer shown, else 顧客登録
    std::function<void(FrmURec*)> close;
};

const RegistrationEnd kRegistrationEnds[] = {
    {"NewClosed", false, [](FrmURec* r) { r->Command2->click(); }},
    {"DetailSaved", true, [](FrmURec* r) { r->Command3[9]->click(); }},
    {"DetailClosed", true, [](FrmURec* r) { r->Command2->click(); }},
};

class RegistrationWhileStaffDialogOpen : public OrderSessionTest,
                                         public ::testing::WithParamInterface<RegistrationEnd> {};

// The registration form, closed while the staff dialog of the commit is
// open, stores the order through its door; the staff choice that follows
// stores nothing more: one order row, one slip number.
TEST_P(RegistrationWhileStaffDialogOpen, TheOrderIsStoredOnce)
{
    const RegistrationEnd& end = GetParam();
    if (end.detailOfShownCustomer) {
        showCustomerOne();
        tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23")); // 詳細
    } else {
        tap(control<QPushButton>(f, "Command12")); // 顧客登録
    }
    ASSERT_TRUE(FrmURec::loaded());
    tap(control<QPushButton>(f, "Command11")); // 注文入力
    addItem(Sides, 0);
    const qint64 usesBefore = count("USE");
    const qint64 linesBefore = count("ORD");

    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    ASSERT_TRUE(FrmACCT::loaded());
    end.close(FrmURec::instance());
    forms::flushUnloaded();
    if (FrmACCT::loaded())
        chooseStaff();

    EXPECT_EQ(count("USE"), usesBefore + 1);
    EXPECT_EQ(count("ORD"), linesBefore + 1);
    EXPECT_EQ(slipCounter(), 1);
    EXPECT_EQ(linesOf(lastUseId()), 1);
    EXPECT_TRUE(f->session().isStored());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ends, RegistrationWhileStaffDialogOpen, ::testing::ValuesIn(kRegistrationEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a second request to store

// The ways an order ends stored.
struct OrderEnd {
    const char* name;
    std::function<void(OrderSessionTest*, FrmMain*)> store;
};

// The ways a screen asks again to store the order shown.
struct SecondRequest {
    const char* name;
    std::function<void(FrmMain*)> ask;
};

const SecondRequest kSecondRequests[] = {
    // A commit button left enabled by mistake, pressed again.
    {"CommitButton", [](FrmMain* m) { ordertest::control<QPushButton>(m->orderPad(), "Command7")->setEnabled(true); ordertest::control<QPushButton>(m->orderPad(), "Command7")->click(); }},
    // 確定's staff dialog shown again and a staff member chosen late.
    {"StaffDialog",
     [](FrmMain* m) {
         FrmACCT::instance()->show();
         FrmACCT::instance()->Command1[1]->click();
         forms::flushUnloaded();
     }},
};

TEST_F(OrderSessionTest, ASecondRequestToStoreTheSameOrderStoresNothing)
{
    const OrderEnd ends[] = {
        {"StaffChosenInTheDialog", [](OrderSessionTest* t, FrmMain*) { t->commitWithStaff(); }},
        // The staff dialog closed without a choice: 確定 again stores
        // without asking.
        {"StaffDialogClosed",
         [](OrderSessionTest*, FrmMain* m) {
             tap(ordertest::control<QPushButton>(m->orderPad(), "Command7"));
             ASSERT_TRUE(FrmACCT::awaitingAnswer());
             FrmACCT::instance()->close();
             forms::flushUnloaded();
             tap(ordertest::control<QPushButton>(m->orderPad(), "Command7"));
         }},
        {"WithPointShares",
         [](OrderSessionTest* t, FrmMain* m) {
             t->showCustomerOne();
             ASSERT_NO_FATAL_FAILURE(ordertest::sharePointsWith(m, 2));
             ASSERT_EQ(m->session().points().shareCount(), 2);
             t->commitWithStaff();
         }},
        {"FailedCommitRetried",
         [](OrderSessionTest* t, FrmMain* m) {
             db::setWriteHook([](const QString& sql) {
                 if (sql.startsWith("INSERT INTO ORD"))
                     throw db::Error("disk I/O error");
             });
             t->commitWithStaff();
             db::setWriteHook({});
             ASSERT_FALSE(m->session().isStored());
             tap(ordertest::control<QPushButton>(m->orderPad(), "Command7"));
         }},
    };
    for (const OrderEnd& end : ends) {
        for (const SecondRequest& again : kSecondRequests) {
            SCOPED_TRACE(std::string(end.name) + " then " + again.name);
            tap(ordertest::control<QPushButton>(f->orderPad(), "Command4")); // 全てクリア: a new order
            addItem(Sides, 0);
            end.store(this, f);
            forms::flushUnloaded();
            ASSERT_TRUE(f->session().isStored());
            msgbox::clearShown();
            const qint64 uses = count("USE");
            const qint64 lines = count("ORD");
            const qint64 slip = slipCounter();

            again.ask(f);
            forms::flushUnloaded();

            EXPECT_EQ(count("USE"), uses);
            EXPECT_EQ(count("ORD"), lines);
            EXPECT_EQ(slipCounter(), slip);
            EXPECT_TRUE(f->session().isStored());
            EXPECT_FALSE(FrmACCT::loaded());
            EXPECT_TRUE(msgbox::shown().isEmpty());
        }
    }
}

// ---------------------------------------------------------------- a call taken over

// After a stored order, a typed call taken over with オーダー入力 starts an
// empty order: the call row gets the one line composed for it.
TEST_F(OrderSessionTest, ACallTakenOverAfterAStoredOrderStartsEmpty)
{
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click(); // 餃子 × 2
    commitWithStaff();
    ASSERT_TRUE(f->session().isStored());

    FrmStart* start = FrmStart::instance();
    start->Text1->setText("0227778888");
    QTest::keyClick(start->Text1, Qt::Key_Return);
    FrmCall* call = FrmCall::inSlot(0);
    ASSERT_NE(call, nullptr);
    tap(call->Command2); // オーダー入力
    forms::flushUnloaded();
    const qint64 callRow = lastUseId();
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows(), 1);
    EXPECT_TRUE(f->session().lines().isEmpty());
    EXPECT_EQ(f->session().target().callRowId, callRow);

    addItem(Drinks, 0);
    const qint64 price = f->session().lines().amount();
    commitWithStaff();

    EXPECT_EQ(lastUseId(), callRow); // the call row became the order
    EXPECT_EQ(linesOf(callRow), 1);
    EXPECT_EQ(use(callRow, "USETAX").toLongLong(), price);
    EXPECT_EQ(use(callRow, "USETEL").toString(), "0227778888");
}

// ---------------------------------------------------------------- a deleted customer

struct Deletion {
    const char* name;
    std::function<void(OrderSessionTest*, FrmMain*)> remove;
    bool panelCleared;
};

class DeletedCustomer : public OrderSessionTest, public ::testing::WithParamInterface<Deletion> {};

// An order for a customer deleted before the commit stores no customer
// number and no points for nobody.
TEST_P(DeletedCustomer, TheOrderIsStoredWithoutTheDeletedCustomer)
{
    const Deletion& d = GetParam();
    showCustomerOne();
    addItem(Sides, 0);
    ASSERT_EQ(f->session().customer().number, 1);
    ASSERT_GT(f->session().points().earned, 0);

    d.remove(this, f);
    forms::flushUnloaded();
    ASSERT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSID = 1").toLongLong(), 0);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text().isEmpty(), d.panelCleared);

    const qint64 before = lastUseId();
    commitWithStaff();
    const qint64 id = lastUseId();
    ASSERT_EQ(id, before + 1);
    EXPECT_EQ(use(id, "USENO").toLongLong(), 0);
    EXPECT_EQ(use(id, "USEPOI").toLongLong(), 0);
    EXPECT_EQ(linesOf(id), 1);
}

const Deletion kDeletions[] = {
    // 詳細, 削除, Yes: the order screen stops showing the customer.
    {"ThroughRegistrationHere",
     [](OrderSessionTest*, FrmMain* m) {
         tap(ordertest::control<QPushButton>(m->customerPanel(), "Command23"));
         FrmURec* reg = FrmURec::instance();
         reg->Command1->click();
         reg->Command2->click();
     },
     true},
    // Another counter deletes it: the commit finds it gone.
    {"OnAnotherCounter",
     [](OrderSessionTest* t, FrmMain*) { t->deleteElsewhere(1); }, false},
};

INSTANTIATE_TEST_SUITE_P(Ways, DeletedCustomer, ::testing::ValuesIn(kDeletions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
