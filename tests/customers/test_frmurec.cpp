// Customer registration: the add with its number, the save of edits, the
// delete, the hand-over to the order screen with each follow-up, a failed
// store that hands nothing over, the pickers' doors and the search.
#include "customer_panel/FrmKK.h"
#include "customers/CustomerStore.h"
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmN3.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "keyboard/FrmKeyB.h"
#include "order/FrmACCT.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/appfont.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/SettingsRow.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTextBlock>
#include <QtMath>
#include <functional>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

class FrmURecTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        ordertest::readStaffList(); // as the main menu's start reads it
        m = FrmMain::instance();
        // The commit (確定) is seen as it begins to store.
        commitSeen = QObject::connect(&m->desk().session(), &order::OrderSession::stateChanged, [this](order::OrderSession::State s) {
            if (s == order::OrderSession::State::Committing)
                doors << "Command7";
        });
        msgbox::clearShown();
    }
    void TearDown() override
    {
        QObject::disconnect(commitSeen);
        db::setWriteHook({});
        SampleShopTest::TearDown();
    }

    // Registration for a new customer as staff open it: 顧客登録 (no
    // follow-up); 顧客登録 then 注文入力 (the order composed next is
    // committed with it); a double click on the day history's row of an
    // unregistered caller (the row takes the customer).
    FrmURec* openNew(order::CustomerFlow::FollowUp followUp = order::CustomerFlow::FollowUp::None)
    {
        switch (followUp) {
        case order::CustomerFlow::FollowUp::None:
            ordertest::control<QPushButton>(m, "Command12")->click();
            break;
        case order::CustomerFlow::FollowUp::Commit:
            ordertest::control<QPushButton>(m, "Command12")->click();
            ordertest::control<QPushButton>(m, "Command11")->click();
            break;
        case order::CustomerFlow::FollowUp::AttachCaller: {
            constexpr qint64 kCallRow = 95;
            if (!q("USE.dat", "SELECT USEID FROM USE WHERE USEID = ?", {kCallRow}).isValid())
                exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC3, USETAX)"
                                " VALUES (95, '" + clock_::today().toString("yyyy/MM/dd")
                                    + "', '11:55:00', '', '0225550000', 0, 3, 0, 0)");
            ordertest::listToday(m);
            FlexGrid* list = ordertest::control<FlexGrid>(m->historyView(), "List2");
            for (int row = 1; row < list->Rows(); ++row)
                if (list->TextMatrix(row, 0) == QString::number(kCallRow)) {
                    list->clickCell(row, 1);
                    list->doubleClickCell(row, 1);
                }
            break;
        }
        }
        return FrmURec::instance();
    }
    // Registration for the customer the panel shows (詳細).
    FrmURec* openEdit(int customer)
    {
        ordertest::showCustomerOnPad(m, customer);
        ordertest::control<QPushButton>(m->customerPanel(), "Command23")->click();
        return FrmURec::instance();
    }
    void typeCustomer(FrmURec* r)
    {
        r->Text17->setText("山田　太郎");
        r->Text16->setText("ヤマダタロウ");
        r->Text15->setText("0222123456");
        r->Text34->setText("09011112222");
        r->Text7->setText("9800811");
        r->Text33->setText(" 仙台市青葉区一番町3-1-5 ");
        r->Text1->setText(" 一番町3 ");
        r->Text18->setText("グランハイツ一番町");
        r->Text21->setText("503");
        r->Text11->setText("taro@example.com");
        r->Text12->setPlainText("辛いもの好き");
        r->Text5->setText(" 裏口 ");
        r->Text6->setText("3ab"); // customer 3 referred them
        r->Option1[1]->setChecked(true);
        r->Combo1->setEditText("30代後半");
        r->Combo2[0]->setEditText("1988");
        r->Combo2[1]->setEditText("04");
        r->Combo2[2]->setEditText("09");
    }
    void save(FrmURec* r)
    {
        r->Command3[9]->click();
        forms::flushUnloaded();
    }
    QVariant customer(qint64 id, const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM CUSTOMER WHERE CUSID = ?", {id});
    }
    // A new order (全てクリア), on the shop's rules as they are now, whose
    // points so far, 20 (チャーシュー丼, 400 yen), sit on a share row without a
    // customer.
    void startOrderWith20Points()
    {
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        ordertest::control<QPushButton>(m->orderPad(), "Command4")->click();
        ordertest::addItem(m, ordertest::Sides, 5);
        ASSERT_EQ(m->session().points().recipients,
                  (QVector<order::PointRecipient>{{0, "", 20 * numbers::kDecimalScale}}));
    }
    qint64 customers() const { return q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toLongLong(); }

    FrmMain* m = nullptr;
    QStringList doors;
    QMetaObject::Connection commitSeen;
};

// ---------------------------------------------------------------- the add

TEST_F(FrmURecTest, AddStoresEveryFieldAndHandsItOver)
{
    FrmURec* r = openNew();
    EXPECT_FALSE(r->Command1->isEnabled()); // no delete for a new customer
    EXPECT_EQ(r->kind(), customerpanel::CustomerKind::NewCaller);
    typeCustomer(r);
    save(r);

    EXPECT_FALSE(FrmURec::loaded());
    EXPECT_TRUE(msgbox::shown().isEmpty());
    const qint64 id = 7; // the sample shop has customers 1 to 6
    EXPECT_EQ(customer(id, "CUSNAM").toString(), "山田　太郎");
    EXPECT_EQ(customer(id, "CUSNAK").toString(), "ヤマダタロウ");
    EXPECT_EQ(customer(id, "CUSMAI").toString(), "9800811");
    EXPECT_EQ(customer(id, "CUSADD").toString(), "仙台市青葉区一番町3-1-5");
    EXPECT_EQ(customer(id, "CUSC1").toString(), "一番町3");
    EXPECT_EQ(customer(id, "CUSMEM2").toString(), "裏口");
    EXPECT_EQ(customer(id, "CUSBIL").toString(), "グランハイツ一番町");
    EXPECT_EQ(customer(id, "CUSROO").toString(), "503");
    EXPECT_EQ(customer(id, "CUSTEL1").toString(), "0222123456");
    EXPECT_EQ(customer(id, "CUSTEL2").toString(), "09011112222");
    EXPECT_EQ(customer(id, "CUSMEM").toString(), "辛いもの好き");
    EXPECT_EQ(customer(id, "CUSMAD").toString(), "taro@example.com");
    EXPECT_EQ(customer(id, "CUSMAP").toString(), "");
    EXPECT_EQ(customer(id, "CUSTI").toInt(), 3);
    EXPECT_EQ(customer(id, "CUSTI2").toInt(), 2);
    EXPECT_EQ(customer(id, "CUSTI3").toInt(), 6);
    EXPECT_EQ(customer(id, "CUSBIR").toString(), "1988/04/09");
    EXPECT_EQ(customer(id, "CUSBIRF").toInt(), 0);

    // Every box goes over as typed, with the sex and age-band captions.
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "7");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "山田　太郎");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text16")->text(), "ヤマダタロウ");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text15")->text(), "0222123456");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text34")->text(), "09011112222");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text33")->text(), " 仙台市青葉区一番町3-1-5 ");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text18")->text(), "グランハイツ一番町");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text21")->text(), "503");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text11")->text(), "taro@example.com");
    EXPECT_EQ(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12")->text(), "辛いもの好き");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text10")->text(), " 一番町3 ");
    EXPECT_EQ(m->session().customer().kind, 0);
    EXPECT_EQ(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27")->text(), " 裏口 ");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text30")->text(), "9800811");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text29")->text(), "3ab");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0)->text(), "1988");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1)->text(), "04");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)->text(), "09");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "女性");
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(255, 128, 128));
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 1)->text(), "30代後半");
    EXPECT_TRUE(doors.isEmpty());
}

// Phones are stored as their number: separators dropped, full-width digits
// as digits; and the registration's search finds them by their digits,
// also those stored with separators before.
TEST_F(FrmURecTest, APhoneIsStoredWithoutSeparatorsAndSearchedByItsDigits)
{
    const QStringList typed{"022-555-7777", "022 555 7777", "０２２５５５７７７７", "(022)555-7777", "０２２－５５５－７７７７"};
    qint64 id = 7; // the sample shop has customers 1 to 6
    for (const QString& tel : typed) {
        FrmURec* r = openNew();
        typeCustomer(r);
        r->Text15->setText(tel);
        r->Text34->setText("090 1111 2222");
        save(r);
        EXPECT_EQ(customer(id, "CUSTEL1").toString(), "0225557777") << tel.toStdString();
        EXPECT_EQ(customer(id, "CUSTEL2").toString(), "09011112222") << tel.toStdString();
        ++id;
    }
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2) VALUES"
                       " (30, '区切り 一', 'ｸｷﾞﾘ', '022-555-7779', ''), (31, '区切り 二', 'クギリ', '', '０２２ ５５５ ７７７９')");
    const struct {
        const char* tel;
        QStringList ids;
    } cases[] = {
        {"0225557779", {"30", "31"}},     {"022-555-7779", {"30", "31"}}, {"５５５７７７９", {"30", "31"}},
        {"555-777", {"7", "8", "9", "10", "11", "30", "31"}}, {"0225557777", {"7", "8", "9", "10", "11"}},
        {"--", {}},
    };
    FrmURec* r = openNew();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tel);
        r->Text15->setText(QString::fromUtf8(c.tel));
        r->Command4_Click();
        QStringList ids;
        for (int row = 1; row < r->List->Rows(); ++row)
            ids << r->List->TextMatrix(row, 1);
        ids.sort();
        QStringList expected = c.ids;
        expected.sort();
        EXPECT_EQ(ids, expected);
    }
}

// Telephones and the postal code take digits and separators only, and a
// referrer is a customer: anything else is refused with a message naming
// the box, nothing is stored and the form keeps what was typed.
TEST_F(FrmURecTest, LettersInANumberBoxAndAnUnknownReferrerAreRefused)
{
    struct Case {
        const char* name;
        void (*type)(FrmURec*);
        const char* message;
    };
    const Case cases[] = {
        {"telephone 1", [](FrmURec* r) { r->Text15->setText("abc-012x3"); },
         "電話１は数字と区切り（ハイフン・空白・括弧）だけで入力して下さい。"},
        {"telephone 2", [](FrmURec* r) { r->Text34->setText("090-1111-222２x"); },
         "電話2は数字と区切り（ハイフン・空白・括弧）だけで入力して下さい。"},
        {"extension", [](FrmURec* r) { r->Text15->setText("022-555-7778 内線3"); },
         "電話１は数字と区切り（ハイフン・空白・括弧）だけで入力して下さい。"},
        {"postal code", [](FrmURec* r) { r->Text7->setText("98O-08l1x"); },
         "郵便番号は数字と区切り（ハイフン・空白・括弧）だけで入力して下さい。"},
        {"referrer", [](FrmURec* r) { r->Text6->setText("12"); }, "紹介者ＩＤ 12 の顧客は登録されていません。"},
        {"referrer with letters", [](FrmURec* r) { r->Text6->setText("99ab"); },
         "紹介者ＩＤ 99 の顧客は登録されていません。"},
        // Control characters (a paste, a scanner) are named with their box.
        {"control in the name", [](FrmURec* r) { r->Text17->setText("高田\x01美香"); },
         "顧客名に制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。"},
        {"control in the address", [](FrmURec* r) { r->Text33->setText("仙台市\x07青葉区"); },
         "住所に制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。"},
        {"control in the memo", [](FrmURec* r) { r->Text12->setPlainText("辛いもの\n好き\x1b"); },
         "メモに制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。"},
        {"control in the delivery memo", [](FrmURec* r) { r->Text5->setText("\x1b[2J裏口"); },
         "配達用メモに制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。"},
    };
    const QString kNumbers = "IFNULL(CUSTEL1, '') || '/' || IFNULL(CUSTEL2, '') || '/' || IFNULL(CUSMAI, '') || '/' || IFNULL(CUSTI, '')"
                             " || '/' || IFNULL(CUSNAM, '') || '/' || IFNULL(CUSADD, '')";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool edit : {false, true}) {
            SCOPED_TRACE(edit ? "edit" : "new");
            msgbox::clearShown();
            const QString before = customer(3, kNumbers).toString();
            FrmURec* r = edit ? openEdit(3) : openNew();
            if (!edit)
                typeCustomer(r);
            c.type(r);
            save(r);
            ASSERT_EQ(msgbox::shown().size(), 1);
            EXPECT_EQ(msgbox::shown()[0].text, c.message);
            EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
            EXPECT_TRUE(FrmURec::loaded());
            EXPECT_EQ(customers(), 6);
            EXPECT_EQ(customer(3, kNumbers).toString(), before);
            EXPECT_TRUE(doors.isEmpty());
            r->close();
            forms::flushUnloaded();
        }
    }

    // Separators and full-width digits pass; so does a number that a stored
    // customer already holds and the edit leaves alone.
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSTEL2 = '022内線5', CUSMAI = '〒980', CUSTI = 40 WHERE CUSID = 3");
    msgbox::clearShown();
    FrmURec* r = openEdit(3);
    r->Text7->setText("（９８０）0811");
    r->Text15->setText("022 (555)－7777");
    save(r);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(customer(3, "CUSMAI").toString(), "（９８０）0811");
    EXPECT_EQ(customer(3, "CUSTEL1").toString(), "0225557777");
    EXPECT_EQ(customer(3, "CUSTEL2").toString(), "022内線5");
    EXPECT_EQ(customer(3, "CUSTI").toInt(), 40);
}

// The Unicode line and paragraph separators break a line where none is
// meant as the control characters do: each one-line box refuses them with
// the message naming it. The memo of several lines takes a line break (a
// separator is one there) but no tab.
TEST_F(FrmURecTest, LineSeparatorsAreRefusedInEveryOneLineBox)
{
    const struct {
        const char* caption;
        QLineEdit* FrmURec::* box;
    } boxes[] = {{"顧客名", &FrmURec::Text17}, {"カナ", &FrmURec::Text16},   {"住所", &FrmURec::Text33},
                 {"建物名", &FrmURec::Text18}, {"号室", &FrmURec::Text21},   {"Mail", &FrmURec::Text11},
                 {"配達用メモ", &FrmURec::Text5}, {"エリア判断", &FrmURec::Text1}};
    for (const auto& b : boxes)
        for (const char16_t c : {char16_t(0x2028), char16_t(0x2029)}) {
            SCOPED_TRACE(QString("%1, U+%2").arg(b.caption).arg(int(c), 4, 16).toStdString());
            msgbox::clearShown();
            FrmURec* r = openNew();
            typeCustomer(r);
            (r->*b.box)->setText("一番" + QString(QChar(c)) + "町");
            save(r);
            ASSERT_EQ(msgbox::shownTexts(),
                      QStringList{QString("%1に制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。")
                                      .arg(b.caption)});
            EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
            EXPECT_TRUE(FrmURec::loaded());
            EXPECT_EQ(customers(), 6);
            r->close();
            forms::flushUnloaded();
        }

    msgbox::clearShown();
    FrmURec* r = openNew();
    typeCustomer(r);
    r->Text12->setPlainText("辛いもの\t好き");
    save(r);
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"メモに制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。"});
    EXPECT_EQ(customers(), 6);
    r->Text12->setPlainText(QString::fromUtf16(u"辛いもの\u2028好き\n裏口"));
    msgbox::clearShown();
    save(r);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(customer(7, "CUSMEM").toString(), "辛いもの\n好き\n裏口");
}

TEST_F(FrmURecTest, AnIncompleteBirthdayAndNoCodesStoreNothingForThem)
{
    FrmURec* r = openNew();
    r->Text17->setText("誕生日不明");
    r->Combo2[0]->setEditText("1990");
    r->Combo2[1]->setEditText("05");
    save(r);
    EXPECT_EQ(customer(7, "CUSNAM").toString(), "誕生日不明");
    EXPECT_TRUE(customer(7, "CUSBIR").isNull());
    EXPECT_EQ(customer(7, "CUSTI").toInt(), 0);
    EXPECT_EQ(customer(7, "CUSTI2").toInt(), 0);
    EXPECT_EQ(customer(7, "CUSTI3").toInt(), 0);
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "");
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(224, 224, 224));
}

// A name of blanks only, half- or full-width, is no name.
TEST_F(FrmURecTest, AnEmptyOrBlankNameIsRefusedAndNothingIsHandedOver)
{
    ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->setText("前のお客様");
    FrmURec* r = openNew(order::CustomerFlow::FollowUp::Commit);
    r->Text15->setText("0222123456");
    for (const QString name : {"", " ", "　", " 　 "}) {
        SCOPED_TRACE(name.toStdString());
        msgbox::clearShown();
        r->Text17->setText(name);
        save(r);

        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "名前を入力して下さい。");
        EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(customers(), 6);
        ASSERT_TRUE(FrmURec::loaded()); // open, with what was typed
        EXPECT_EQ(r->Text17->text(), name);
        EXPECT_EQ(r->Text15->text(), "0222123456");
        EXPECT_TRUE(r->Command3[9]->isEnabled());
        EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "前のお客様");
        EXPECT_TRUE(doors.isEmpty());
        EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::Commit);
    }
}

TEST_F(FrmURecTest, NumbersAreOneAboveTheHighestEverGivenAlsoAfterADelete)
{
    FrmURec* r = openNew();
    r->Text17->setText("一人目");
    save(r);
    EXPECT_EQ(customer(7, "CUSNAM").toString(), "一人目");

    // The highest customer is deleted; its number is not given again.
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 7");
    r = openNew();
    r->Text17->setText("二人目");
    save(r);
    EXPECT_EQ(customer(8, "CUSNAM").toString(), "二人目");
    EXPECT_FALSE(customer(7, "CUSNAM").isValid());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "8");
}

TEST_F(FrmURecTest, TheFirstCustomerOfAnEmptyTableIsNumberOne)
{
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER; DELETE FROM sqlite_sequence WHERE name = 'CUSTOMER'");
    FrmURec* r = openNew();
    r->Text17->setText("最初のお客様");
    save(r);
    EXPECT_EQ(customer(1, "CUSNAM").toString(), "最初のお客様");
}

TEST_F(FrmURecTest, AFailedAddStoresNothingAndStaysOpen)
{
    db::setWriteHook([](const QString& sql) {
        if (sql.contains("CUSTOMER"))
            throw db::Error("disk full");
    });
    FrmURec* r = openNew(order::CustomerFlow::FollowUp::AttachCaller);
    typeCustomer(r);
    save(r);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "新規顧客登録の場合はデータをクリアさせてから「登録」を行って下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(customers(), 6);
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_EQ(r->Text17->text(), "山田　太郎");
    EXPECT_EQ(r->Text24->text(), "");
    EXPECT_TRUE(r->mNewKey.isEmpty() && r->mKeyTable.isEmpty());
    EXPECT_TRUE(doors.isEmpty());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "");
}

TEST_F(FrmURecTest, ClearEnablesTheSaveButtonAgain)
{
    FrmURec* r = openNew();
    r->Text17->setText("一人目");
    r->AddCustomer();
    EXPECT_FALSE(r->Command3[9]->isEnabled());
    r->Command16[10]->click();
    EXPECT_TRUE(r->Command3[9]->isEnabled());
    EXPECT_EQ(r->Text17->text(), "");
    EXPECT_EQ(r->Text24->text(), "");
    EXPECT_EQ(r->Combo2[0]->count(), 107);
    EXPECT_EQ(r->Combo2[0]->itemText(106), "2006");
    EXPECT_EQ(r->Combo2[1]->itemText(0), "01");
    EXPECT_EQ(r->Combo2[2]->count(), 31);
    EXPECT_EQ(r->Combo1->count(), 18);
}

TEST_F(FrmURecTest, PressingTheOpenerAgainKeepsWhatWasTyped)
{
    FrmURec* r = openNew();
    r->Text17->setText("入力途中");
    ordertest::control<QPushButton>(m, "Command12")->click();
    EXPECT_EQ(FrmURec::instance(), r);
    EXPECT_EQ(r->Text17->text(), "入力途中");
    EXPECT_FALSE(r->Command1->isEnabled());
}

// ---------------------------------------------------------------- follow-ups

TEST_F(FrmURecTest, TheFollowUpOfANewCustomerRunsOnce)
{
    struct Case {
        order::CustomerFlow::FollowUp followUp;
        QStringList doors;
    };
    // The commit and the attach to the caller's row run through the order
    // screen's methods, pressing no button.
    const Case cases[] = {{order::CustomerFlow::FollowUp::None, {}}, {order::CustomerFlow::FollowUp::Commit, {"Command7"}},
                          {order::CustomerFlow::FollowUp::AttachCaller, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.followUp));
        doors.clear();
        // A new order with a line; its commit is held off once it begins to
        // store.
        ordertest::control<QPushButton>(m->orderPad(), "Command4")->click();
        ordertest::addItem(m, ordertest::Sides, 0);
        db::setWriteHook([](const QString& sql) {
            if (sql.startsWith("INSERT INTO ORD"))
                throw db::Error("the commit is held off");
        });
        FrmURec* r = openNew(c.followUp);
        r->Text17->setText("新しいお客様");
        save(r);
        // A commit asks for the staff member first.
        if (FrmACCT::awaitingAnswer())
            ASSERT_NO_FATAL_FAILURE(ordertest::chooseStaffInDialog("高橋　健一"));
        // The follow-up ran, then closing the form pressed no Command26.
        db::setWriteHook({});
        EXPECT_EQ(doors, c.doors);
        EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);
        EXPECT_FALSE(FrmURec::loaded());
        if (FrmACCT::loaded())
            FrmACCT::unload();
        forms::flushUnloaded();
    }
}

// Closing commits the order as 確定 does (the staff asked, into the call
// row it serves), and only an order that can be committed.
TEST_F(FrmURecTest, ClosingWithoutSavingCommitsTheOrderAs確定Does)
{
    FrmURec* r = openNew(order::CustomerFlow::FollowUp::Commit);
    r->Text17->setText("保存しない");
    r->Command2->click();
    forms::flushUnloaded();
    EXPECT_FALSE(m->session().isAwaitingStaff()); // no lines: nothing to commit
    EXPECT_EQ(customers(), 6);
    EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);

    ordertest::addItem(m, ordertest::Sides, 0);
    r = openNew(order::CustomerFlow::FollowUp::Commit);
    r->Command2->click();
    forms::flushUnloaded();
    EXPECT_TRUE(m->session().isAwaitingStaff()); // the commit asks the staff
    EXPECT_TRUE(FrmACCT::loaded());
    FrmACCT::unload();
    forms::flushUnloaded();

    r = openNew();
    r->close(); // the window's close box
    forms::flushUnloaded();
    EXPECT_FALSE(m->session().isAwaitingStaff());
    EXPECT_TRUE(doors.isEmpty());
}

TEST_F(FrmURecTest, RegisteringTheCallerOfAListedCallAttachesTheCustomerToItsRow)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC3, USETAX)"
                    " VALUES (90, '2026/12/11', '11:50:00', '', '0225557777', 0, 3, 0, 0)");
    ordertest::listToday(m); // the day's history again
    int row = 0;
    for (int i = 1; i < ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(); ++i)
        if (ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(i, 4) == "0225557777")
            row = i;
    ASSERT_GT(row, 0);
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(row, 1);
    ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(row, 1);

    ASSERT_TRUE(FrmURec::loaded());
    FrmURec* r = FrmURec::instance();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->Text15->text(), "0225557777");
    EXPECT_EQ(r->kind(), customerpanel::CustomerKind::NewCaller);
    EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::AttachCaller);
    r->Text17->setText("電話のお客様");
    save(r);

    EXPECT_EQ(customer(7, "CUSTEL1").toString(), "0225557777");
    EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = 90").toInt(), 7);
    EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = 90").toString(), "電話のお客様");
}

// Registering the caller of an order stored without a customer gives its
// row a phone: the row's own when it has one, else the new customer's phone
// 1, else phone 2, as the customer row stores them; the order's points go to
// the customer.
TEST_F(FrmURecTest, RegisteringTheCallerOfAStoredOrderGivesTheRowAPhone)
{
    gSettings.pointRate = numbers::Decimal::fromText("0.05");
    struct Case {
        const char* rowPhone; // SQL
        const char* tel1;
        const char* tel2;
        const char* stored;
    };
    const Case cases[] = {
        {"NULL", "022-555-7777", "090-1111-2222", "0225557777"},
        {"''", "", "090 1111 2222", "09011112222"},
        {"' '", "　", "０９０１１１１２２２２", "09011112222"},
        {"'0225558888'", "0227776666", "", "0225558888"},
    };
    FlexGrid* list = ordertest::control<FlexGrid>(m->historyView(), "List2");
    qint64 key = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowPhone);
        ++key;
        exec("USE.dat", QString("INSERT INTO USE (USEID, USEDAY, USETI, DID, USENAM, USETEL, USENO, USEJUB, USEC2,"
                                " USEC3, USETAX, USEPOI, USECLA) VALUES (%1, '2026/12/11', '11:50:00', %1, '', %2, 0, 0,"
                                " 0, 1, 1400, 0, '店頭')")
                            .arg(key)
                            .arg(c.rowPhone));
        ordertest::listToday(m); // the day's history again
        int row = 0;
        for (int i = 1; i < list->Rows(); ++i)
            if (list->TextMatrix(i, 0) == QString::number(key))
                row = i;
        ASSERT_GT(row, 0);
        list->clickCell(row, 1);
        list->doubleClickCell(row, 1);
        ASSERT_TRUE(FrmURec::loaded());
        FrmURec* r = FrmURec::instance();
        ASSERT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::AttachCaller);
        r->Text17->setText("店頭のお客様");
        r->Text15->setText(c.tel1);
        r->Text34->setText(c.tel2);
        save(r);

        const qint64 added = q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong();
        EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = ?", {key}).toLongLong(), added);
        EXPECT_EQ(q("USE.dat", "SELECT USETEL FROM USE WHERE USEID = ?", {key}).toString(), c.stored);
        EXPECT_EQ(q("USE.dat", "SELECT USEPOI FROM USE WHERE USEID = ?", {key}).toLongLong(), 70);
        EXPECT_EQ(list->TextMatrix(row, 0), QString::number(key));
        EXPECT_EQ(list->TextMatrix(row, 4), c.stored);
        EXPECT_EQ(list->TextMatrix(row, 10), QString::number(added));
    }
}

// ---------------------------------------------------------------- the edit path

// A stored customer's name emptied in 詳細 is refused as a new one's is:
// nothing is saved, and the form keeps what was typed.
TEST_F(FrmURecTest, AnEditedCustomersNameEmptiedIsRefusedAndNothingIsSaved)
{
    FrmURec* r = openEdit(2);
    ASSERT_EQ(r->Text17->text(), "鈴木　一郎");
    for (const QString name : {"", "　"}) {
        SCOPED_TRACE(name.toStdString());
        msgbox::clearShown();
        r->Text17->setText(name);
        r->Text21->setText("303");
        save(r);
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "名前を入力して下さい。");
        EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
        ASSERT_TRUE(FrmURec::loaded());
        EXPECT_EQ(r->Text21->text(), "303");
        EXPECT_EQ(customer(2, "CUSNAM").toString(), "鈴木　一郎");
        EXPECT_NE(customer(2, "CUSROO").toString(), "303");
    }
}

TEST_F(FrmURecTest, EditingTheShownCustomerSavesAndHandsOverWithoutADoor)
{
    FrmURec* r = openEdit(2);
    EXPECT_TRUE(r->Command1->isEnabled());
    EXPECT_EQ(r->kind(), customerpanel::CustomerKind::Registered);
    EXPECT_EQ(r->Text17->text(), "鈴木　一郎");
    EXPECT_TRUE(r->Option1[0]->isChecked());
    EXPECT_EQ(r->Combo1->currentText(), "50代前半");
    EXPECT_EQ(r->Combo2[0]->currentText(), "1972");
    r->Text21->setText("202");
    r->Combo2[2]->setEditText(""); // an incomplete birthday keeps the stored one
    save(r);

    EXPECT_FALSE(FrmURec::loaded());
    EXPECT_EQ(customer(2, "CUSROO").toString(), "202");
    EXPECT_EQ(customer(2, "CUSBIR").toString(), "1972/11/02");
    EXPECT_EQ(customers(), 6);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text21")->text(), "202");
    EXPECT_FALSE(m->session().customer().birthdayDue);
    EXPECT_EQ(m->session().customer().kind, 1);
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "男性");
    EXPECT_TRUE(doors.isEmpty());
}

TEST_F(FrmURecTest, TheBirthdayBonusGoesToTheHandedOverCustomer)
{
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    struct Case {
        bool stored;        // the order on screen was stored before the hand-over
        const char* earned; // the points of the order the customer is for
    };
    // A stored order keeps its points: the customer handed over after it is
    // the next order's, and that new order gets the bonus.
    for (const Case& c : {Case{false, "120"}, Case{true, "100"}}) {
        SCOPED_TRACE(c.stored);
        msgbox::clearShown();
        startOrderWith20Points();
        FrmURec* r = nullptr;
        if (c.stored) {
            // Customer 3's order stored, then 詳細 of customer 3.
            ordertest::showCustomerOnPad(m, 3);
            ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(m, "高橋　健一"));
            ASSERT_TRUE(m->session().isStored());
            msgbox::clearShown();
            doors.clear(); // the commit staff pressed; the hand-over presses none
            ordertest::control<QPushButton>(m->customerPanel(), "Command23")->click();
            r = FrmURec::instance();
        } else {
            r = openEdit(3);
        }
        EXPECT_TRUE(r->Frame2->isVisibleTo(r));
        r->Check1->setChecked(true);
        save(r);
        EXPECT_TRUE(m->session().customer().birthdayDue);
        EXPECT_FALSE(m->session().isStored());
        EXPECT_EQ(m->session().lines().isEmpty(), c.stored);
        ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
        EXPECT_EQ(msgbox::shown()[0].text, "高田　由美様は誕生日以降の来店になります。\r\n"
                                           "表示されているポイントに誕生日ポイントとして100ポイントが追加されます。");
        EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
        EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), c.earned);
        EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 1);
        if (!c.stored) {
            // The point list shows the points of the order's lines.
            ASSERT_GE(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 2);
            EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 0), "3");
            EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 1), "高田　由美");
            EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 2), c.earned);
        }
        EXPECT_TRUE(doors.isEmpty());
    }
}

TEST_F(FrmURecTest, TheBirthdayFrameShowsOnlyWithBirthdayPointsOn)
{
    struct Case {
        const char* stored; // KBIR of the settings row
        bool shown;
    };
    for (const Case& c : {Case{"0", false}, Case{"", false}, Case{"1", true}, Case{"2", true}}) {
        SCOPED_TRACE(c.stored);
        exec("SYSTEM.dat", QString("UPDATE KSET SET KBIR = '%1'").arg(c.stored));
        ASSERT_TRUE(settingsrow::ReadSettings(file("SYSTEM.dat"), gSettings));
        FrmURec* r = openEdit(3);
        EXPECT_EQ(r->Frame2->isVisibleTo(r), c.shown);
        EXPECT_EQ(r->Check1->isVisibleTo(r), c.shown);
        r->close();
        forms::flushUnloaded();
    }
}

TEST_F(FrmURecTest, ANewCustomerHandedOverDoesNotKeepTheBirthdayBonusOfTheCustomerShownBefore)
{
    gSettings.birthdayPointsOn = 1;
    gSettings.birthdayPoints = 100;
    startOrderWith20Points();
    FrmURec* r = openEdit(3);
    r->Check1->setChecked(true);
    save(r);
    ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "120"); // customer 3's bonus

    r = openNew();
    r->Text17->setText("新井　健");
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes); // the order is customer 3's: staff give it
    save(r);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"表示中の注文は高田　由美様の注文です。\r\n新井　健様の注文にすると、"
                                                "誕生日ポイント（100ポイント）は取り消されます。\r\n"
                                                "新井　健様の注文にしますか？"});
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "7");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "20");
    EXPECT_FALSE(m->session().points().birthdayGiven);
}

TEST_F(FrmURecTest, ASaveOfACustomerDeletedMeanwhileShowsAnErrorAndHandsNothingOver)
{
    FrmURec* r = openEdit(4);
    r->Text17->setText("伊藤　誠（変更）");
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 4");
    save(r);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_EQ(r->Text17->text(), "伊藤　誠（変更）");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "伊藤　誠");
    EXPECT_EQ(customers(), 5);
    EXPECT_EQ(r->mode(), FrmURec::Mode::Edit);
}

// ---------------------------------------------------------------- delete

TEST_F(FrmURecTest, DeleteAsksAndFollowsTheAnswer)
{
    FrmURec* r = openEdit(5);
    msgbox::scriptAnswer(msgbox::No);
    r->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[0].text, "表示された顧客データを削除してもいいですか？");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    EXPECT_EQ(msgbox::shown()[1].text, "削除で中止しました。");
    EXPECT_EQ(msgbox::shown()[1].title, "操作中断");
    EXPECT_TRUE(customer(5, "CUSID").isValid());

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    r->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[1].text, "削除が完了しました。");
    EXPECT_EQ(msgbox::shown()[1].title, "操作完了");
    EXPECT_FALSE(customer(5, "CUSID").isValid());
    EXPECT_EQ(r->Text17->text(), "渡辺　美香"); // still shown

    // Deleting again: the row is gone.
    msgbox::clearShown();
    r->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為削除の作業が完了出来ませんでした。");
    EXPECT_TRUE(doors.isEmpty());
}

// ---------------------------------------------------------------- pickers' doors

TEST_F(FrmURecTest, TheKeyboardAndThePadWriteTheReferrerBox)
{
    FrmURec* r = openNew();
    r->Text6->setText("3");
    r->Picture1_Click(3); // the referrer's keyboard face
    FrmKeyB* k = FrmKeyB::instance();
    EXPECT_EQ(k->targetCode(), 8);
    EXPECT_EQ(k->KeyLayout, "3"); // lower-case alphanumerics
    EXPECT_EQ(k->Text1->text(), "3");
    k->Text1->setText("5");
    k->PressKey(keyboard::KeySend);
    forms::flushUnloaded();
    EXPECT_EQ(r->Text6->text(), "5");
    EXPECT_EQ(r->Text13->text(), "");

    r->Label30_Click(3); // the referrer's caption: the touch pad
    FrmKK* pad = FrmKK::instance();
    EXPECT_EQ(pad->purpose(), FrmKK::Purpose::Field);
    EXPECT_EQ(pad->Label1[1]->text(), "5");
    pad->Label1[1]->setText("6");
    pad->Command1->click();
    forms::flushUnloaded();
    EXPECT_EQ(r->Text6->text(), "6");
}

TEST_F(FrmURecTest, CaptionButtonsNameTheirField)
{
    FrmURec* r = openNew();
    r->Label30_Click(2);
    EXPECT_TRUE(FrmADD::loaded());
    r->Picture1_Click(2); // the address face opens the same picker
    EXPECT_TRUE(FrmADD::loaded());
    r->Text33->setText("仙台市青葉区一番町3-1");
    r->Label30_Click(4);
    ASSERT_TRUE(FrmBill::loaded());
    EXPECT_EQ(FrmBill::instance()->Text1->text(), "仙台市青葉区一番町3-1");
    EXPECT_EQ(FrmBill::instance()->mRowCount, 2); // 3-1-2 and 3-1-5
    r->Label30_Click(7); // the memo template picker
    EXPECT_TRUE(FrmN3::loaded());
    const int beeps = ui::beepCount();
    r->Picture1_Click(10); // the postal code's face only beeps
    EXPECT_EQ(ui::beepCount(), beeps + 1);
}

// At the program's font no box covers another, and the memo box shows its
// lines whole: a line that begins within its text area ends within it.
TEST_F(FrmURecTest, NoBoxOverlapsAnotherAndTheMemoShowsWholeLines)
{
    const QFont fontBefore = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(fontBefore); });
    appfont::apply();
    FrmURec* r = openNew();
    r->show();
    QApplication::processEvents();

    QList<const QWidget*> shown;
    for (const QWidget* w : r->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(r) && !w->isWindow())
            shown << w;
    for (int i = 0; i < shown.size(); ++i)
        for (int k = i + 1; k < shown.size(); ++k)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[k]->geometry()))
                << shown[i]->objectName().toStdString() << " and " << shown[k]->objectName().toStdString();

    QPlainTextEdit* memo = r->Text12;
    memo->setPlainText("一行目\n二行目\n三行目\n四行目");
    const int textBottom = memo->viewport()->height() - qCeil(memo->document()->documentMargin());
    int whole = 0;
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
        const QRect line = memo->cursorRect(QTextCursor(b));
        if (line.top() >= textBottom)
            break;
        EXPECT_LE(line.bottom(), textBottom - 1) << "line " << b.blockNumber() + 1 << " is cut";
        ++whole;
    }
    EXPECT_GE(whole, 2);
}

TEST_F(FrmURecTest, AKeyboardClosedWithItsRegistrationLeavesNoInputTarget)
{
    // The registration is closed while the keyboard it opened is still up:
    // the keyboard goes with it, and no field stays named for the next one.
    for (auto closeRegistration : std::initializer_list<std::function<void(FrmURec*)>>{
             [](FrmURec* r) { r->Command2->click(); },
             [this](FrmURec* r) {
                 typeCustomer(r);
                 r->Command3[9]->click();
             }}) {
        FrmURec* r = openNew();
        r->Picture1_Click(5); // the room's keyboard face
        ASSERT_TRUE(FrmKeyB::loaded());
        EXPECT_EQ(FrmKeyB::instance()->targetCode(), 10);
        closeRegistration(r);
        forms::flushUnloaded();
        EXPECT_FALSE(FrmURec::loaded());
        EXPECT_FALSE(FrmKeyB::loaded());
    }
}

TEST_F(FrmURecTest, APadClosedWithItsRegistrationSendsNoLaterInputToItsField)
{
    // The pad goes with the registration and leaves the target and mode
    // as they were; every later opener names its own, so what is typed
    // afterwards reaches the field it was typed for.
    FrmURec* r = openNew();
    r->Label30_Click(1); // telephone 1: the pad
    ASSERT_TRUE(FrmKK::loaded());
    r->Command2->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmKK::loaded());

    ordertest::tap(ordertest::control<QLabel>(m, "Label31")); // the order screen's telephone key
    FrmKeyB* k = FrmKeyB::instance();
    k->Text1->setText("0222");
    k->PressKey(keyboard::KeySend);
    forms::flushUnloaded();
    EXPECT_EQ(ordertest::control<QLineEdit>(m, "Text22")->text(), "0222");

    ordertest::control<QPushButton>(m, "Command43(0)")->click(); // member number on the pad
    FrmKK* pad = FrmKK::instance();
    EXPECT_EQ(pad->Command1->text(), "検索開始");
    EXPECT_EQ(pad->inputMode(), 5);
    pad->close();
    forms::flushUnloaded();

    r = openNew();
    r->Label30_Click(0); // the name, on a pad opened afresh
    pad = FrmKK::instance();
    EXPECT_EQ(pad->Label1[1]->text(), "");
    pad->Label1[1]->setText("ヤマダ");
    pad->Command1->click();
    forms::flushUnloaded();
    EXPECT_EQ(r->Text17->text(), "ヤマダ");
    EXPECT_EQ(r->Text15->text(), "");
}

TEST_F(FrmURecTest, KeyMovesFollowTheTable)
{
    FrmURec* r = openNew();
    r->show();
    r->Text21->setText("503");
    EXPECT_TRUE(r->Text_KeyDown(r->Text21, Qt::Key_Return));
    EXPECT_FALSE(r->Text_KeyDown(r->Text17, Qt::Key_Up));
    r->Text18->setText("ビル");
    EXPECT_TRUE(r->Text_KeyDown(r->Text33, Qt::Key_Down));
    EXPECT_EQ(r->Text18->selectedText(), "ビル");
}

// ---------------------------------------------------------------- search (reached by no button)

TEST_F(FrmURecTest, SearchListsByTheKeysAndAGridClickLoadsTheCustomer)
{
    FrmURec* r = openNew();
    r->Text33->setText("青葉区");
    r->Text15->setText("0222");
    r->Command4_Click();
    EXPECT_EQ(r->width(), ui::tw(15300));
    ASSERT_EQ(r->List->Rows(), 6); // five customers with an 0222 number, by kana descending
    EXPECT_EQ(r->List->TextMatrix(1, 3), "ワタナベミカ");
    r->Text33->setText("O'Brien%");
    r->Command4_Click();
    EXPECT_EQ(r->List->Rows(), 1); // bound as text: no match, no failure

    r->FillCustomerCombos();
    r->Command4_Click();
    ASSERT_EQ(r->List->Rows(), 7);
    int row = 0;
    for (int i = 1; i < 7; ++i)
        if (r->List->TextMatrix(i, 1) == "1")
            row = i;
    r->List->clickCell(row, 2);
    EXPECT_EQ(r->Text17->text(), "佐藤　花子");
    EXPECT_EQ(r->Combo2[1]->currentText(), "04");
    EXPECT_TRUE(r->Option1[1]->isChecked());
    EXPECT_EQ(r->kind(), customerpanel::CustomerKind::Registered);
    EXPECT_EQ(r->mLoadedFromList, 1);

    // A change of the mail alone is handed over but not stored.
    r->Text11->setText("new@example.com");
    save(r);
    EXPECT_EQ(customer(1, "CUSMAD").toString(), "hanako@example.com");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text11")->text(), "new@example.com");
    EXPECT_EQ(customers(), 6);
}

// Where staff check for an existing customer before adding one: readings
// and building names are found in any kana width, as every other search
// finds them.
TEST_F(FrmURecTest, SearchFindsReadingsAndBuildingsInAnyKanaWidth)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSBIL) VALUES"
                       " (21, '片岡 一', 'カタオカ ハジメ', 'メゾン青葉'), (22, '片岡 二', 'ｶﾀｵｶ ｼﾞﾛｳ', 'ﾒｿﾞﾝ青葉'),"
                       " (23, '片岡 三', 'かたおか さぶろう', 'めぞん青葉'), (24, '我妻 四', 'ｶﾞﾂﾏ ｼﾛｳ', 'コーポ青葉'),"
                       " (25, '我妻 五', 'ガツマ ゴロウ', 'ｺｰﾎﾟ青葉')");
    const struct {
        const char* kana;
        const char* building;
        QStringList ids; // highest reading first
    } cases[] = {
        {"カタオカ", "", {"21", "22", "23"}}, {"ｶﾀｵｶ", "", {"21", "22", "23"}}, {"かたおか", "", {"21", "22", "23"}},
        {"がつま", "", {"24", "25"}},          {"ｶﾞﾂﾏ ", "", {"24", "25"}},       {"", "メゾン青葉", {"21", "22", "23"}},
        {"", "ﾒｿﾞﾝ", {"3", "21", "22", "23"}},  {"", "こーぽ青", {"24", "25"}},   {"かたおか", "ﾒｿﾞﾝ青葉", {"21", "22", "23"}},
    };
    FrmURec* r = openNew();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kana) + " / " + c.building);
        r->Text16->setText(QString::fromUtf8(c.kana));
        r->Text18->setText(QString::fromUtf8(c.building));
        r->Command4_Click();
        QStringList ids;
        for (int row = 1; row < r->List->Rows(); ++row)
            ids << r->List->TextMatrix(row, 1);
        EXPECT_EQ(ids, c.ids);
    }
}

// ---------------------------------------------------------------- any opener

// Registration reports what it stored to whoever opened it: opened by a plain
// window, it hands its customers, its delete and its closing over by its
// signals and makes no order screen.
class RegistrationOpenerTest : public fixture::SampleShopTest {
protected:
    void TearDown() override
    {
        if (FrmURec::loaded())
            FrmURec::unload();
        forms::flushUnloaded();
        SampleShopTest::TearDown();
    }
    QString lastDelete() const
    {
        return q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSID = 5").toString();
    }
    QWidget* owner = new QWidget; // the fixture closes every window it leaves
    QStringList heard;
    FrmURec* open(FrmURec::Mode mode)
    {
        FrmURec* r = FrmURec::openFor(owner, mode);
        QObject::connect(r, &FrmURec::customerRegistered, [this](const customerpanel::Customer& c, customerpanel::CustomerKind k) {
            heard << "registered " + c.id + " " + c.name + " " + QString::number(qint64(k));
        });
        QObject::connect(r, &FrmURec::customerSaved, [this](const customerpanel::Customer& c, customerpanel::CustomerKind k) {
            heard << "saved " + c.id + " " + c.name + " " + QString::number(qint64(k));
        });
        QObject::connect(r, &FrmURec::customerDeleted, [this](qint64 id) { heard << "deleted " + QString::number(id); });
        QObject::connect(r, &FrmURec::closed, [this] { heard << "closed"; });
        return r;
    }
};

TEST_F(RegistrationOpenerTest, EachEndIsOneSignalToTheOpener)
{
    FrmURec* r = open(FrmURec::Mode::New);
    EXPECT_EQ(r->parentWidget(), owner);
    r->Text17->setText("新しいお客様");
    r->Command3[9]->click();
    forms::flushUnloaded();
    EXPECT_EQ(heard, QStringList({"registered 7 新しいお客様 0", "closed"}));
    EXPECT_FALSE(FrmURec::loaded());

    heard.clear();
    r = open(FrmURec::Mode::Edit);
    r->ShowStoredCustomer(*customers::ReadCustomer(file("SYSTEM.dat"), 2));
    r->Text17->setText("鈴木　一郎（変更）");
    r->Command3[9]->click();
    forms::flushUnloaded();
    EXPECT_EQ(heard, QStringList({"saved 2 鈴木　一郎（変更） 1", "closed"}));

    heard.clear();
    r = open(FrmURec::Mode::Edit);
    r->ShowStoredCustomer(*customers::ReadCustomer(file("SYSTEM.dat"), 5));
    msgbox::scriptAnswer(msgbox::Yes);
    r->Command1->click();
    r->Command2->click();
    forms::flushUnloaded();
    EXPECT_EQ(heard, QStringList({"deleted 5", "closed"}));
    EXPECT_EQ(lastDelete(), "0");
    EXPECT_FALSE(FrmMain::loaded());
}

} // namespace
