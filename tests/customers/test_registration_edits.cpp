// Registration on a stored customer, as staff use it from the order screen:
// 顧客登録 while 詳細 of a customer is open, a save without edits, a save
// after another counter changed the customer, and the registration of the
// caller of a stored order from the day's history.
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"

#include <QRegularExpression>
#include <memory>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

class RegistrationEditsTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        m = FrmMain::instance();
        msgbox::clearShown();
    }

    // 詳細 on the customer shown from the day's history.
    FrmURec* openEdit(int customer)
    {
        ordertest::showCustomerOnPad(m, customer);
        ordertest::control<QPushButton>(m->customerPanel(), "Command23")->click();
        return FrmURec::instance();
    }
    void save(FrmURec* r)
    {
        r->Command3[9]->click();
        forms::flushUnloaded();
    }
    // Every stored value of the customer row with its type, as one text.
    QString storedRow(qint64 id) const
    {
        static const char* const columns[] = {"CUSID",  "CUSBIRF", "CUSNAM", "CUSNAK", "CUSMAI", "CUSBIL",
                                              "CUSROO", "CUSTEL1", "CUSTEL2", "CUSMEM", "CUSMAD", "CUSMAP",
                                              "CUSADD", "CUSC1",   "CUSMEM2", "CUSTI",  "CUSTI2", "CUSTI3",
                                              "CUSBIR", "CUSNAKFOLD", "CUSBILFOLD"};
        QStringList parts;
        for (const char* c : columns)
            parts << QString("%1=' || quote(%1) || '").arg(c);
        return q("SYSTEM.dat", "SELECT '" + parts.join(" ") + "' FROM CUSTOMER WHERE CUSID = ?", {id}).toString();
    }
    QVariant customer(qint64 id, const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM CUSTOMER WHERE CUSID = ?", {id});
    }
    qint64 customers() const { return q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toLongLong(); }

    FrmMain* m = nullptr;
};

// ---------------------------------------------------------------- 顧客登録 over 詳細

TEST_F(RegistrationEditsTest, ANewRegistrationNeverStartsOnTheCustomerOpenForEditing)
{
    struct Case {
        const char* name;
        bool edit;       // the operator changed the customer's name first
        int answer;      // to the question whether to give the edit up
        bool asked;
        bool startsEmpty;
    };
    const Case cases[] = {
        {"unedited", false, msgbox::Yes, false, true},
        {"edited, given up", true, msgbox::Yes, true, true},
        {"edited, kept", true, msgbox::No, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgbox::clearShown();
        const qint64 before = customers();
        const QString storedBefore = storedRow(3);
        FrmURec* r = openEdit(3);
        ASSERT_EQ(r->Text17->text(), "高田　由美");
        if (c.edit)
            r->Text17->setText("高田　由美（編集中）");
        if (c.asked)
            msgbox::scriptAnswer(c.answer);
        ordertest::control<QPushButton>(m, "Command12")->click(); // 顧客登録

        ASSERT_TRUE(FrmURec::loaded());
        EXPECT_EQ(FrmURec::instance(), r);
        EXPECT_EQ(msgbox::shownTexts(), c.asked ? QStringList{"編集中の顧客データを破棄して新規登録を行いますか？"}
                                                : QStringList{});
        if (c.startsEmpty) {
            for (QLineEdit* box : {r->Text24, r->Text17, r->Text16, r->Text15, r->Text33, r->Text18, r->Text21})
                EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
            EXPECT_EQ(r->Text12->toPlainText(), "");
            EXPECT_FALSE(r->Option1[1]->isChecked());
            EXPECT_EQ(r->Combo2[0]->currentText(), "");
            EXPECT_EQ(r->kind(), customerpanel::CustomerKind::NewCaller);
            EXPECT_FALSE(r->Command1->isEnabled());
            r->Text17->setText("新しいお客様");
            save(r);
            EXPECT_EQ(customers(), before + 1);
            const qint64 added = q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong();
            EXPECT_EQ(customer(added, "CUSNAM").toString(), "新しいお客様");
            EXPECT_EQ(customer(added, "CUSTEL1").toString(), "");
            EXPECT_EQ(customer(added, "CUSTI2").toInt(), 0);
            EXPECT_EQ(storedRow(3), storedBefore);
        } else {
            // The edit stays, and its save stores the customer being edited.
            EXPECT_EQ(r->Text24->text(), "3");
            EXPECT_EQ(r->Text17->text(), "高田　由美（編集中）");
            EXPECT_EQ(r->mode(), FrmURec::Mode::Edit);
            save(r);
            EXPECT_EQ(customers(), before);
            EXPECT_EQ(customer(3, "CUSNAM").toString(), "高田　由美（編集中）");
        }
        if (FrmURec::loaded())
            FrmURec::unload();
        forms::flushUnloaded();
    }
}

// ---------------------------------------------------------------- 詳細 over what is being typed

TEST_F(RegistrationEditsTest, AnEditNeverReplacesWhatIsBeingTypedUnasked)
{
    struct Case {
        const char* name;
        bool typed;  // a new customer's name half typed in the open form
        int answer;  // to the question whether to give it up
        bool replaced;
    };
    const Case cases[] = {
        {"nothing typed", false, msgbox::Yes, true},
        {"typed, given up", true, msgbox::Yes, true},
        {"typed, kept", true, msgbox::No, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgbox::clearShown();
        const qint64 before = customers();
        ordertest::control<QPushButton>(m, "Command12")->click(); // 顧客登録
        ASSERT_TRUE(FrmURec::loaded());
        FrmURec* r = FrmURec::instance();
        if (c.typed) {
            r->Text17->setText("新しいお");
            r->Text15->setText("0221234");
        }
        // 詳細 of the customer the order screen shows.
        ordertest::showCustomerOnPad(m, 3);
        if (c.typed)
            msgbox::scriptAnswer(c.answer);
        ordertest::control<QPushButton>(m->customerPanel(), "Command23")->click();

        ASSERT_TRUE(FrmURec::loaded());
        EXPECT_EQ(FrmURec::instance(), r);
        EXPECT_EQ(msgbox::shownTexts(), c.typed ? QStringList{"入力中の顧客情報を破棄しますか？"} : QStringList{});
        if (c.replaced) {
            EXPECT_EQ(r->Text24->text(), "3");
            EXPECT_EQ(r->Text17->text(), "高田　由美");
            EXPECT_EQ(r->mode(), FrmURec::Mode::Edit);
        } else {
            // The typed customer stays, and its save registers it.
            EXPECT_EQ(r->Text24->text(), "");
            EXPECT_EQ(r->Text17->text(), "新しいお");
            EXPECT_EQ(r->Text15->text(), "0221234");
            EXPECT_EQ(r->mode(), FrmURec::Mode::New);
            r->Text17->setText("新しいお客様");
            save(r);
            EXPECT_EQ(customers(), before + 1);
            const qint64 added = q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong();
            EXPECT_EQ(customer(added, "CUSNAM").toString(), "新しいお客様");
            EXPECT_EQ(customer(added, "CUSTEL1").toString(), "0221234");
        }
        if (FrmURec::loaded())
            FrmURec::unload();
        forms::flushUnloaded();
    }
}

// ---------------------------------------------------------------- a save leaves alone what was not edited

TEST_F(RegistrationEditsTest, ASaveChangesOnlyWhatWasEdited)
{
    // A customer as an older program or another screen stored it: a memo of
    // two lines with CR LF, a delivery memo with blanks around it, the
    // birthday bonus due, no sex stored, a map text.
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSBIRF, CUSNAM, CUSNAK, CUSMAI, CUSBIL, CUSROO, CUSTEL1, CUSTEL2,"
                       " CUSMEM, CUSMAD, CUSMAP, CUSADD, CUSC1, CUSMEM2, CUSTI, CUSTI2, CUSTI3, CUSBIR) VALUES"
                       " (7, 1, '渡部　健', 'ﾜﾀﾍﾞｹﾝ', '9800811', ' 一番町ﾊｲﾂ ', '7', '0221110007', '',"
                       " '一行目' || char(13, 10) || '二行目', 'ken@example.com', '地図', ' 仙台市青葉区一番町1-1 ',"
                       " ' 一番町 ', ' 裏口から ', 3, NULL, 5, '1990/1/2')");
    struct Case {
        const char* name;
        void (*edit)(FrmURec*);
        const char* column; // the one column the save changes; none: no column
        const char* stored;
    };
    gSettings.birthdayPointsOn = false;
    const Case cases[] = {
        {"no edit", [](FrmURec*) {}, nullptr, nullptr},
        {"the room", [](FrmURec* r) { r->Text21->setText("8"); }, "CUSROO", "'8'"},
        {"the delivery memo", [](FrmURec* r) { r->Text5->setText(" 表から "); }, "CUSMEM2", "'表から'"},
        // Last: the flag is not due any more afterwards.
        {"the birthday flag", [](FrmURec* r) { r->Check1->setChecked(false); }, "CUSBIRF", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = storedRow(7);
        FrmURec* r = openEdit(7);
        EXPECT_TRUE(r->Check1->isChecked());
        c.edit(r);
        save(r);
        EXPECT_FALSE(FrmURec::loaded());
        EXPECT_EQ(msgbox::shownTexts(), QStringList{});
        QString expected = before;
        if (c.column) {
            const QString field = QString(c.column) + "=";
            const qsizetype at = expected.indexOf(field);
            const qsizetype end = expected.indexOf(QRegularExpression(" [A-Z0-9]+="), at + 1);
            expected.replace(at, end - at, field + c.stored);
        }
        EXPECT_EQ(storedRow(7), expected);
    }
}

// ---------------------------------------------------------------- two counters

TEST_F(RegistrationEditsTest, ASaveOverAnotherCountersChangeAsksFirst)
{
    struct Case {
        const char* name;
        int answer;
    };
    for (const Case& c : {Case{"overwrite", msgbox::Yes}, Case{"reload", msgbox::No}}) {
        SCOPED_TRACE(c.name);
        exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSROO = '201', CUSMEM2 = '' WHERE CUSID = 2");
        msgbox::clearShown();
        FrmURec* r = openEdit(2);
        // Another counter saves the customer while this form is open.
        exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSMEM2 = '別端末の変更' WHERE CUSID = 2");
        r->Text21->setText("202");
        msgbox::scriptAnswer(c.answer);
        save(r);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{"他の端末でこの顧客データが変更されています。上書きしますか？"});
        if (c.answer == msgbox::Yes) {
            // The room this form changed is written; the delivery memo it
            // left alone keeps the other counter's change.
            EXPECT_FALSE(FrmURec::loaded());
            EXPECT_EQ(customer(2, "CUSROO").toString(), "202");
            EXPECT_EQ(customer(2, "CUSMEM2").toString(), "別端末の変更");
        } else {
            // Nothing stored; the form shows the customer as stored now.
            ASSERT_TRUE(FrmURec::loaded());
            EXPECT_EQ(customer(2, "CUSROO").toString(), "201");
            EXPECT_EQ(customer(2, "CUSMEM2").toString(), "別端末の変更");
            EXPECT_EQ(r->Text21->text(), "201");
            EXPECT_EQ(r->Text5->text(), "別端末の変更");
            // Saved again from what is stored now: no question.
            msgbox::clearShown();
            r->Text21->setText("203");
            save(r);
            EXPECT_TRUE(msgbox::shown().isEmpty());
            EXPECT_EQ(customer(2, "CUSROO").toString(), "203");
            EXPECT_EQ(customer(2, "CUSMEM2").toString(), "別端末の変更");
        }
        if (FrmURec::loaded())
            FrmURec::unload();
        forms::flushUnloaded();
    }
}

// Two registration forms on one data folder: counter B opens the customer
// for editing, counter A then finds it through its own search and saves a
// new memo and room; B changes the mail address and the room and answers
// はい: B's fields are written, A's memo stays.
TEST_F(RegistrationEditsTest, OverwritingTakesOnlyTheFieldsThisCounterChanged)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSMEM = '元のメモ', CUSMAD = 'old@example.com', CUSROO = '201',"
                       " CUSTEL1 = '0229998877' WHERE CUSID = 2");
    FrmURec* counterB = openEdit(2);

    auto counterA = std::make_unique<FrmURec>();
    counterA->Text15->setText("0229998877");
    counterA->Command4->click(); // the search
    ASSERT_EQ(counterA->mResults.size(), 1);
    ASSERT_EQ(counterA->mResults[0].id, "2");
    counterA->List->clickCell(1, 0);
    counterA->Text12->setPlainText("A端末のメモ");
    counterA->Text21->setText("301");
    counterA->Command3[9]->click();
    ASSERT_EQ(customer(2, "CUSMEM").toString(), "A端末のメモ");
    ASSERT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();

    counterB->Text11->setText("new@example.com");
    counterB->Text21->setText("202");
    msgbox::scriptAnswer(msgbox::Yes);
    save(counterB);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"他の端末でこの顧客データが変更されています。上書きしますか？"});
    EXPECT_EQ(customer(2, "CUSMAD").toString(), "new@example.com");
    EXPECT_EQ(customer(2, "CUSROO").toString(), "202");
    EXPECT_EQ(customer(2, "CUSMEM").toString(), "A端末のメモ");
}

// ---------------------------------------------------------------- the caller of a stored order

TEST_F(RegistrationEditsTest, TheCallerOfAStoredOrderIsRegisteredOntoThatOrderWithItsPoints)
{
    gSettings.pointRate = numbers::Decimal::fromText("0.05");
    // Row 90: a registered customer's call; row 91: an order of 1,500 yen
    // stored without a customer.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC2, USEC3, USETAX)"
                    " VALUES (90, '2026/12/11', '11:40:00', '鈴木　一郎', '0222225678', 2, 3, 1, 0, 0)");
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, DID, USENAM, USETEL, USENO, USEJUB, USEC2, USEC3,"
                    " USETAX, USEPOI, USECLA) VALUES (91, '2026/12/11', '11:50:00', 9, '', '0225558888', 0, 0, 0, 1,"
                    " 1500, 0, '出前')");
    for (bool callServed : {false, true}) {
        SCOPED_TRACE(callServed ? "while a call is served" : "no call served");
        exec("USE.dat", "UPDATE USE SET USENO = 0, USENAM = '', USEPOI = 0 WHERE USEID = 91");
        ordertest::listToday(m); // the day's history again
        auto rowOf = [this](qint64 key) {
            for (int i = 1; i < ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(); ++i)
                if (ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(i, 0) == QString::number(key))
                    return i;
            return 0;
        };
        if (callServed) {
            ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(90), 5);
            ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(rowOf(90), 5);
            ASSERT_EQ(m->session().target().callRowId, 90);
        }
        ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(91), 5);
        ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(rowOf(91), 5);
        ASSERT_TRUE(FrmURec::loaded());
        FrmURec* r = FrmURec::instance();
        EXPECT_EQ(r->Text15->text(), "0225558888");
        r->Text17->setText("出前のお客様");
        save(r);

        const qint64 added = q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong();
        EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = 91").toLongLong(), added);
        EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = 91").toString(), "出前のお客様");
        EXPECT_EQ(q("USE.dat", "SELECT USEPOI FROM USE WHERE USEID = 91").toLongLong(), 75);
        EXPECT_EQ(q("USE.dat", "SELECT USETAX FROM USE WHERE USEID = 91").toLongLong(), 1500);
        // The served call keeps its own customer.
        EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = 90").toLongLong(), 2);
        EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = 90").toString(), "鈴木　一郎");
        // The list and the panel show the customer with the order's points.
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(91), 10), QString::number(added));
        EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), QString::number(added));
        EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "75");
        forms::flushUnloaded();
    }
}

} // namespace
