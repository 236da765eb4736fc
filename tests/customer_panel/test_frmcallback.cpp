#include "customer_panel/CustomerStatements.h"
#include "customer_panel/FrmCallBack.h"
#include "keyboard/KeyboardRules.h"
#include "customers/CustomerStore.h"
#include "customers/FrmURec.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PaintCount.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Module1;

namespace {

// Readings are stored as customers typed them: full-width katakana,
// hiragana and half-width katakana (with separate voiced marks).
const char* const kCustomers = R"SQL(
INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO, CUSMEM, CUSC1, CUSMEM2,
                      CUSMAD, CUSTI, CUSMAI, CUSTI2, CUSTI3, CUSBIR, CUSBIRF) VALUES
 (1, '青木　太郎', 'アオキ タロウ', '0822111111', '09011112222', '広島市中区大手町1-1', 'ｶｽﾀﾑﾊｲﾂ', '101',
     '辛め', 'A', '裏口', 'aoki@example.jp', 0, '7300051', 2, 3, '1970/1/2', 1),
 (2, '加藤　花子', 'かとう はなこ', '0822222222', '', '広島市南区皆実町2-2', 'グランドコート', '202',
     '', 'B', '', '', 0, '', 0, 0, '', 0),
 (3, 'ガトー　次郎', 'ｶﾞﾄｰ ｼﾞﾛｳ', '0823333333', '0822111111', '東京都港区芝3-3', '', '',
     '', 'C', '', '', 0, '', 1, 19, '', 0),
 (4, '林　三郎', 'ハヤシ サブロウ', '0824444444', '', '呉市本通4-4', 'ﾊｲﾑ林', '4', '', '', '', '', 0, '', 0, 0, '', 0),
 (5, 'ポール', 'ﾎﾟｰﾙ', '0825555555', '', '', '', '', '', '', '', '', 0, '', 0, 0, '', 0),
 (6, '菩提　四郎', 'ぼだい しろう', '0826666666', '', '', '', '', '', '', '', '', 0, '', 0, 0, '', 0),
 (7, '和田　五郎', 'わだ ごろう', '0827777777', '', '', '', '', '', '', '', '', 0, '', 0, 0, '', 0),
 (8, '佐藤　一', 'ｻﾄｳ ﾊｼﾞﾒ', '0828888888', '', '', 'さくら荘', '', '', '', '', '', 0, '', 0, 0, '', 0),
 (9, '読みなし', NULL, '0829999999', '', '', '', '', '', '', '', '', 0, '', 0, 0, '', 0);
)SQL";

const QString kNoResult = "該当データが見当たりません。\r\n客名、住所,建物名、部屋番号を確認して下さい。";

class FrmCallBackTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomers);
        main = FrmMain::instance();
        main->show();
        // The call logged as row 5, which a hand-over for the call served
        // gives its customer.
        exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USETEL) VALUES (5, '2026/12/11', '12:00:00', '0825550000')");
        msgbox::clearShown();
    }
    // The second telephone that registration holds, "-" when registration
    // is not open; closes registration.
    static QString registrationTel2()
    {
        if (!FrmURec::loaded())
            return "-";
        const QString tel2 = FrmURec::instance()->Text34->text();
        FrmURec::unload();
        forms::flushUnloaded();
        return tel2;
    }

    // Opens the dialog through the order screen's search button.
    FrmCallBack* open()
    {
        ordertest::control<QPushButton>(main, "Command9")->click();
        EXPECT_TRUE(FrmCallBack::loaded());
        return FrmCallBack::instance();
    }
    static QStringList ids(FrmCallBack* d)
    {
        QStringList l;
        for (int r = 1; r < d->List->Rows(); ++r)
            l << d->List->TextMatrix(r, 1);
        return l;
    }
    static void typeDigits(FrmCallBack* d, const QString& digits)
    {
        for (QChar c : digits)
            d->Command1[size_t(c.digitValue())]->click();
    }
    // The phone box emptied, the digits typed on the pad, the phone search
    // pressed: the customers listed. The messages shown are those of this
    // search only.
    static QStringList searchByPhone(FrmCallBack* d, const char* digits)
    {
        msgbox::clearShown();
        while (!d->Text1->text().isEmpty())
            d->Command1[10]->click();
        typeDigits(d, QString::fromUtf8(digits));
        d->Command2[0]->click();
        return ids(d);
    }
    static void typeKana(FrmCallBack* d, const QString& kana)
    {
        for (QChar c : kana) {
            bool found = false;
            for (int i = 0; i < 50 && !found; ++i) {
                if (d->Bt[size_t(i)]->text() == QString(c)) {
                    d->Bt[size_t(i)]->click();
                    found = true;
                }
            }
            ASSERT_TRUE(found) << "no key for " << QString(c).toStdString();
        }
    }
    // Chooses a result row by its customer number.
    static void choose(FrmCallBack* d, const QString& id)
    {
        for (int r = 1; r < d->List->Rows(); ++r) {
            if (d->List->TextMatrix(r, 1) == id) {
                d->List->clickCell(r, 2);
                return;
            }
        }
        FAIL() << "customer " << id.toStdString() << " not listed";
    }
    // A previous customer filling every box of the panel.
    void fillPanelWithPreviousCustomer()
    {
        for (const fixture::TextBox& t : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(main->customerPanel(), "Text24"), ordertest::control<QLineEdit>(main->customerPanel(), "Text17"), ordertest::control<QLineEdit>(main->customerPanel(), "Text16"), ordertest::control<QLineEdit>(main->customerPanel(), "Text15"), ordertest::control<QLineEdit>(main->customerPanel(), "Text34"), ordertest::control<QLineEdit>(main->customerPanel(), "Text33"),
                             ordertest::control<QLineEdit>(main->customerPanel(), "Text18"), ordertest::control<QLineEdit>(main->customerPanel(), "Text21"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text12"), ordertest::control<QLineEdit>(main->customerPanel(), "Text10"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text27"), ordertest::control<QLineEdit>(main->customerPanel(), "Text11"),
                             ordertest::control<QLineEdit>(main->customerPanel(), "Text29"), ordertest::control<QLineEdit>(main->customerPanel(), "Text30"), ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 2)})
            t->setText("前の客");
        ordertest::control<QLineEdit>(main->customerPanel(), "Text26")->setText("35");
        ordertest::control<QLabel>(main->customerPanel(), "Label11", 0)->setText("男性");
        ordertest::control<QLabel>(main->customerPanel(), "Label11", 1)->setText("40代前半");
        ordertest::control<QLabel>(main->customerPanel(), "Label11", 2)->setText("12");
    }

    FrmMain* main = nullptr;
    // The customer number the call row 5 took, "" none.
    // A call from phone taken over from its window: the order fills the row
    // the call logged.
    void serveCall(const QString& phone)
    {
        ordertest::takeCallOver(main, phone);
        served = main->session().target().callRowId;
        ASSERT_GT(served, 0);
    }
    // The customer of the row the order fills, "" none (the call logged as
    // row 5 until a call is taken over).
    QString attached() const
    {
        return q("USE.dat", QString("SELECT CASE WHEN IFNULL(USENO, 0) = 0 THEN '' ELSE USENO END FROM USE"
                                    " WHERE USEID = %1")
                                .arg(served))
            .toString();
    }
    qint64 served = 5;
};

// ---------------------------------------------------------------- window

TEST_F(FrmCallBackTest, OpensWithRowKeysShownAndAnEmptyResultGrid)
{
    FrmCallBack* d = open();
    EXPECT_EQ(d->windowTitle(), "顧客検索");
    EXPECT_TRUE(d->Frame1->isVisible());
    EXPECT_FALSE(d->Frame2->isVisible());
    EXPECT_TRUE(d->Option1[0]->isChecked());
    EXPECT_TRUE(d->Text1->isReadOnly());
    EXPECT_EQ(d->Text1->text(), "");

    const QStringList rowKeys = {"あ行", "か行", "さ行", "た行", "な行", "は行", "ま行", "や行", "ら行", "わ行"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d->Command3[size_t(i)]->text(), rowKeys[i]);
    EXPECT_EQ(d->Command1[10]->text(), "Bs");

    ASSERT_EQ(d->List->Rows(), 1);
    ASSERT_EQ(d->List->Cols(), 13);
    const QStringList headers = {"",   "ID", "顧客名", "カナ",   "電話1", "電話2",     "住所",
                                 "建物", "号室", "メモ",   "エリア", "予備",  "配達用メモ"};
    const int widths[13] = {0, 800, 2500, 0, 0, 0, 4500, 2500, 800, 0, 0, 0, 0};
    for (int c = 0; c < 13; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(d->List->TextMatrix(0, c), headers[c]);
        EXPECT_EQ(d->List->ColWidth(c) == 0, widths[c] == 0);
    }
}

TEST_F(FrmCallBackTest, DigitPadWritesThePhoneBoxWithoutSearching)
{
    FrmCallBack* d = open();
    d->Command1[10]->click(); // Bs on an empty box
    typeDigits(d, "0823");
    d->Command1[10]->click();
    EXPECT_EQ(d->Text1->text(), "082");
    EXPECT_EQ(d->List->Rows(), 1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// ---------------------------------------------------------------- row keys

TEST_F(FrmCallBackTest, EachRowKeyListsTheReadingsBeginningInItsRow)
{
    struct Case {
        int key;
        QStringList ids;
    };
    // 1 アオキ, 2 かとう, 3 ｶﾞﾄｰ, 4 ハヤシ, 5 ﾎﾟｰﾙ, 6 ぼだい, 7 わだ, 8 ｻﾄｳ; 9 has no reading.
    const Case cases[] = {
        {0, {"1"}},      {1, {"2", "3"}}, {2, {"8"}}, {3, {}}, {4, {}},
        {5, {"4", "6"}}, // ハ to ボ; ポ belongs to no row
        {6, {}},         {7, {}},         {8, {}},    {9, {"7"}},
    };
    FrmCallBack* d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        msgbox::clearShown();
        d->Command3[size_t(c.key)]->click();
        EXPECT_EQ(ids(d), c.ids);
        EXPECT_EQ(d->mRowCount, c.ids.size());
        if (c.ids.isEmpty()) {
            ASSERT_EQ(msgbox::shown().size(), 1);
            EXPECT_EQ(msgbox::shown()[0].text, kNoResult);
            EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Information);
            EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
        } else {
            EXPECT_TRUE(msgbox::shown().isEmpty());
        }
    }
}

TEST_F(FrmCallBackTest, RowKeyWithBuildingSearchMatchesBuildingNamesInReadingOrder)
{
    FrmCallBack* d = open();
    d->Option1[1]->setChecked(true);
    d->Command3[1]->click(); // か行: ｶｽﾀﾑﾊｲﾂ (1), グランドコート (2)
    EXPECT_EQ(ids(d), QStringList({"1", "2"}));
    d->Command3[2]->click(); // さ行: さくら荘 (8), stored in hiragana
    EXPECT_EQ(ids(d), QStringList({"8"}));
    d->Command3[5]->click(); // は行: ﾊｲﾑ林 (4)
    EXPECT_EQ(ids(d), QStringList({"4"}));
    EXPECT_TRUE(d->Option1[1]->isChecked());
}

TEST_F(FrmCallBackTest, ResultRowsCarryTheCustomerAndShortenTheShopsCity)
{
    FrmCallBack* d = open();
    d->Command3[0]->click();
    ASSERT_EQ(d->List->Rows(), 2);
    const QStringList row = {"1",
                             "1",
                             "青木　太郎",
                             "アオキ タロウ",
                             "0822111111",
                             "09011112222",
                             "中区大手町1-1",
                             "ｶｽﾀﾑﾊｲﾂ",
                             "101",
                             "辛め",
                             "A",
                             "広島市中区大手町1-1",
                             "裏口"};
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(d->List->TextMatrix(1, c), row[c]) << c;

    d->Command3[1]->click(); // 加藤 (広島市…) and ガトー (東京都…)
    EXPECT_EQ(d->List->TextMatrix(1, 6), "南区皆実町2-2");
    EXPECT_EQ(d->List->TextMatrix(2, 6), "東京都港区芝3-3");
    EXPECT_EQ(d->List->TextMatrix(2, 0), "2");
}

// ---------------------------------------------------------------- kana keyboard

TEST_F(FrmCallBackTest, ConversionKeysChangeOnlyAPlainLastKana)
{
    using M = keyboard::KanaMark;
    struct Case {
        const char* text;
        M mark;
        const char* expected;
    };
    const Case cases[] = {
        {"ハ", M::Voiced, "バ"},      {"バ", M::Voiced, "バ"},     {"バ", M::SemiVoiced, "バ"},
        {"ホ", M::SemiVoiced, "ポ"},  {"ウ", M::Voiced, "ヴ"},     {"ウ", M::Small, "ゥ"},
        {"ツ", M::Small, "ツ"},       {"ヤ", M::Small, "ャ"},      {"ョ", M::Small, "ョ"},
        {"ハナ", M::Voiced, "ハナ"},  {"ナハ", M::Voiced, "ナバ"}, {"タチ", M::Voiced, "タヂ"},
        {"", M::Voiced, ""},          {"", M::Small, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keyboard::ConvertLastKana(QString::fromUtf8(c.text), c.mark, keyboard::KanaTables::SearchDialog),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(FrmCallBackTest, KeyboardBuildsAReadingWithVoicedAndSmallKana)
{
    FrmCallBack* d = open();
    d->Bt1->click();
    EXPECT_TRUE(d->Frame2->isVisible());
    EXPECT_FALSE(d->Frame1->isVisible());

    int shown = 0;
    for (int i = 0; i < 50; ++i)
        shown += d->Bt[size_t(i)]->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 46);
    for (int i : {38, 39, 48, 49})
        EXPECT_FALSE(d->Bt[size_t(i)]->isVisible());

    d->Bt[53]->click(); // 小 on an empty box
    d->Bt[54]->click(); // 一字消去 on an empty box
    EXPECT_EQ(d->Text2->text(), "");
    typeKana(d, "キヨ");
    d->Bt[51]->click(); // ゛ on ヨ: nothing
    d->Bt[53]->click(); // 小: ョ
    typeKana(d, "ホ");
    d->Bt[52]->click(); // 。: ポ
    typeKana(d, "ハ");
    d->Bt[51]->click(); // ゛: バ
    d->Bt[52]->click(); // 。 on バ: nothing
    EXPECT_EQ(d->Text2->text(), "キョポバ");
    d->Bt[54]->click();
    EXPECT_EQ(d->Text2->text(), "キョポ");
}

TEST_F(FrmCallBackTest, KeyboardSearchFindsReadingsStoredInAnyKanaForm)
{
    struct Case {
        const char* typed; // keys, with ゛ written after the kana it voices
        QStringList ids;
    };
    const Case cases[] = {
        {"カ゛ト", {"3"}},       // ｶﾞﾄｰ, half-width with a separate voiced mark
        {"カト", {"2"}},         // かとう, hiragana
        {"ホ゛タ゛イ", {"6"}},   // ぼだい
        {"サトウ", {"8"}},       // ｻﾄｳ
        {"アオキ", {"1"}},       // アオキ, full-width
        {"", {"1", "2", "3", "8", "4", "6", "5", "7"}}, // every reading, none for 9
    };
    FrmCallBack* d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        d->Bt1->click();
        for (QChar ch : QString::fromUtf8(c.typed)) {
            if (ch == QChar(u'゛'))
                d->Bt[51]->click();
            else
                typeKana(d, QString(ch));
        }
        d->Bt[50]->click();
        EXPECT_EQ(ids(d), c.ids);
        EXPECT_TRUE(d->Frame1->isVisible());
        EXPECT_FALSE(d->Frame2->isVisible());
    }
}

TEST_F(FrmCallBackTest, KeyboardSearchKindIsCopiedInAndOnlyBackOnSearch)
{
    FrmCallBack* d = open();
    d->Option1[1]->setChecked(true);
    d->Bt1->click();
    EXPECT_TRUE(d->Option2[1]->isChecked());

    // Closing the keyboard keeps its text and leaves the row keys' choice.
    d->Option2[0]->setChecked(true);
    typeKana(d, "ハ");
    d->Bt[55]->click();
    EXPECT_TRUE(d->Frame1->isVisible());
    EXPECT_TRUE(d->Option1[1]->isChecked());
    EXPECT_EQ(d->Text2->text(), "ハ");

    // Opening it again empties the text; its search copies the choice back.
    d->Bt1->click();
    EXPECT_EQ(d->Text2->text(), "");
    d->Option2[0]->setChecked(true);
    typeKana(d, "ハヤ");
    d->Bt[50]->click();
    EXPECT_TRUE(d->Option1[0]->isChecked());
    EXPECT_EQ(ids(d), QStringList({"4"}));
    EXPECT_EQ(d->mSearchPrefix, "ハヤ");
}

TEST_F(FrmCallBackTest, KeyboardTextIsMatchedLiterally)
{
    // A typed % or _ is no wildcard.
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK) VALUES (20, '記号', 'ア%B')");
    FrmCallBack* d = open();
    d->Bt1->click();
    d->Text2->setText("ア%");
    d->Bt[50]->click();
    EXPECT_EQ(ids(d), QStringList({"20"}));
    d->Bt1->click();
    d->Text2->setText("_");
    d->Bt[50]->click();
    EXPECT_EQ(ids(d), QStringList());
}

// ---------------------------------------------------------------- telephone search

TEST_F(FrmCallBackTest, PhoneSearchMatchesByLengthOfTheTypedDigits)
{
    struct Case {
        const char* digits;
        QStringList ids;
    };
    const Case cases[] = {
        // Empty: everyone, in descending reading order (no reading last).
        {"", {"7", "5", "6", "4", "8", "3", "2", "1", "9"}},
        // Ten digits: either number exactly; 3 has it as its second number.
        {"0822111111", {"3", "1"}},
        {"082211111", {"3", "1"}},   // nine digits: anywhere in either number
        {"22111", {"3", "1"}},
        {"0901111222", {}},          // ten digits that are only part of a number
        {"901111222", {"1"}},
        {"5555", {"5"}},
    };
    FrmCallBack* d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(searchByPhone(d, c.digits), c.ids);
        EXPECT_EQ(msgbox::shownTexts(), c.ids.isEmpty() ? QStringList{kNoResult} : QStringList{});
    }
}

// Phones stored with separators or full-width digits are found by their
// digits, whole or in part.
TEST_F(FrmCallBackTest, PhoneSearchFindsPhonesStoredWithSeparators)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSTEL1 = '082-211-1111' WHERE CUSID = 1;"
                       "UPDATE CUSTOMER SET CUSTEL1 = '０８２２ ２２ ２２２２' WHERE CUSID = 2;"
                       "UPDATE CUSTOMER SET CUSTEL2 = '(082)211-1111' WHERE CUSID = 3");
    const struct {
        const char* digits;
        QStringList ids;
    } cases[] = {
        {"0822111111", {"3", "1"}},
        {"0822222222", {"2"}},
        {"2111", {"3", "1"}},
        {"22222", {"2"}},
    };
    FrmCallBack* d = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(searchByPhone(d, c.digits), c.ids);
        EXPECT_TRUE(msgbox::shownTexts().isEmpty());
    }
}

TEST_F(FrmCallBackTest, SearchFailureShowsItsMessageAndLeavesTheKeyboardOpen)
{
    FrmCallBack* d = open();
    // A search first: the data folder then changes under the open dialog,
    // and the next search reads the new folder, not the file read before.
    ASSERT_EQ(searchByPhone(d, "2111"), (QStringList{"3", "1"}));
    gDataFolder = QDir(folder()).filePath("missing") + "/";
    d->Command2[0]->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The Part's message, then the missing file it could not read.
    EXPECT_EQ(msgbox::shown()[0].text.section("\n\n", 0, 0), "システムエラーの為、顧客情報の検索を行う事が出来ませんでした。");
    EXPECT_TRUE(msgbox::shown()[0].text.contains(gDataFolder + "SYSTEM.dat"));
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(d->mRowCount, 0);

    d->Bt1->click();
    typeKana(d, "ア");
    d->Bt[50]->click();
    EXPECT_TRUE(d->Frame2->isVisible());
    EXPECT_FALSE(d->Frame1->isVisible());
    EXPECT_EQ(msgbox::shown().size(), 2);
}

// ---------------------------------------------------------------- chosen row

TEST_F(FrmCallBackTest, DecideWithoutARowChosenInTheCurrentListDoesNothing)
{
    serveCall("0340000001");
    fillPanelWithPreviousCustomer();
    FrmCallBack* d = open();

    auto expectNothingDone = [&] {
        d->Command2[1]->click();
        EXPECT_TRUE(FrmCallBack::loaded());
        EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "前の客");
        EXPECT_EQ(attached(), "");
        EXPECT_EQ(main->session().target().callPhone, "0340000001");
        EXPECT_TRUE(msgbox::shown().isEmpty());
    };

    // Before any click.
    d->Command3[1]->click();
    expectNothingDone();

    // A row chosen, then a new search: the choice is gone.
    choose(d, "2");
    d->Command3[0]->click();
    expectNothingDone();

    // The keyboard's search forgets it too.
    choose(d, "1");
    d->Bt1->click();
    typeKana(d, "ア");
    d->Bt[50]->click();
    expectNothingDone();

    // The heading row is no customer.
    d->List->clickCell(0, 1);
    expectNothingDone();
}

TEST_F(FrmCallBackTest, ReopenedDialogHasNoChosenRow)
{
    FrmCallBack* d = open();
    d->Command3[0]->click();
    choose(d, "1");
    d->Command2[2]->click(); // 閉じる
    forms::flushUnloaded();
    EXPECT_FALSE(FrmCallBack::loaded());

    d = open();
    EXPECT_EQ(d->mChosenRow, 0);
    d->Command3[0]->click();
    d->Command2[1]->click();
    EXPECT_EQ(attached(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "");
}

// ---------------------------------------------------------------- requests

TEST_F(FrmCallBackTest, OnlyTheLastOpenerIsAnswered)
{
    // The order screen opens the dialog, then another opener takes it over.
    FrmCallBack* d = open();
    QWidget other;
    QStringList chosen;
    int decided = 0;
    d->open(&other, {}, [&](const customerpanel::Customer& c, const FrmCallBack::HandOver&) { chosen << c.id; },
            [&] { ++decided; });
    EXPECT_FALSE(d->awaits(main));
    EXPECT_EQ(d->parentWidget(), &other);
    d->Command3[0]->click(); // あ行
    choose(d, "1");
    d->Command2[1]->click();
    EXPECT_EQ(chosen, QStringList{"1"});
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "");
    EXPECT_EQ(attached(), "");
    forms::flushUnloaded();
    EXPECT_FALSE(FrmCallBack::loaded());

    // Taken over the other way round: the order screen alone gets the customer.
    d = open();
    d->open(&other, {}, [&](const customerpanel::Customer& c, const FrmCallBack::HandOver&) { chosen << c.id; },
            [&] { ++decided; });
    ordertest::control<QPushButton>(main, "Command9")->click();
    d->Command3[1]->click(); // か行
    choose(d, "2");
    d->Command2[1]->click();
    EXPECT_EQ(chosen, QStringList{"1"});
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "2");
    EXPECT_EQ(attached(), "");
}

TEST_F(FrmCallBackTest, ADialogClosedWithoutDecidingAnswersNothing)
{
    for (int closer : {0, 1}) {
        SCOPED_TRACE(closer);
        FrmCallBack* d = open();
        d->Command3[0]->click();
        choose(d, "1");
        if (closer == 0)
            d->Command2[2]->click(); // 閉じる
        else
            d->close();
        forms::flushUnloaded();
        EXPECT_FALSE(FrmCallBack::loaded());
        EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "");
        EXPECT_EQ(attached(), "");
    }
}

// ---------------------------------------------------------------- hand-over

TEST_F(FrmCallBackTest, HandOverFillsTheWholePanelFromTheChosenCustomer)
{
    fillPanelWithPreviousCustomer();
    FrmCallBack* d = open();
    d->Command3[0]->click();
    choose(d, "1");
    d->Command2[1]->click();

    const std::pair<fixture::TextBox, QString> boxes[] = {
        {ordertest::control<QLineEdit>(main->customerPanel(), "Text24"), "1"},           {ordertest::control<QLineEdit>(main->customerPanel(), "Text17"), "青木　太郎"},        {ordertest::control<QLineEdit>(main->customerPanel(), "Text16"), "アオキ タロウ"},
        {ordertest::control<QLineEdit>(main->customerPanel(), "Text15"), "0822111111"},  {ordertest::control<QLineEdit>(main->customerPanel(), "Text34"), "09011112222"},       {ordertest::control<QLineEdit>(main->customerPanel(), "Text33"), "広島市中区大手町1-1"},
        {ordertest::control<QLineEdit>(main->customerPanel(), "Text18"), "ｶｽﾀﾑﾊｲﾂ"},    {ordertest::control<QLineEdit>(main->customerPanel(), "Text21"), "101"},               {ordertest::control<controls::MemoBox>(main->customerPanel(), "Text12"), "辛め"},
        {ordertest::control<QLineEdit>(main->customerPanel(), "Text10"), "A"},           {ordertest::control<controls::MemoBox>(main->customerPanel(), "Text27"), "裏口"},
        {ordertest::control<QLineEdit>(main->customerPanel(), "Text11"), "aoki@example.jp"}, {ordertest::control<QLineEdit>(main->customerPanel(), "Text29"), "0"},             {ordertest::control<QLineEdit>(main->customerPanel(), "Text30"), "7300051"},
        {ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 0), "1970"},     {ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 1), "1"},              {ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 2), "2"},
    };
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLabel>(main->customerPanel(), "Label11", 0)->text(), "女性");
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(main->customerPanel(), "Label11", 0)), QColor(255, 128, 128));
    EXPECT_EQ(ordertest::control<QLabel>(main->customerPanel(), "Label11", 1)->text(), "20代前半");
    EXPECT_EQ(main->session().customer().kind, 1);
    EXPECT_TRUE(main->session().customer().birthdayDue);

    EXPECT_EQ(attached(), "");
    forms::flushUnloaded();
    EXPECT_FALSE(FrmCallBack::loaded());
}

TEST_F(FrmCallBackTest, HandOverLeavesNothingOfThePreviousCustomer)
{
    fillPanelWithPreviousCustomer();
    FrmCallBack* d = open();
    d->Command3[1]->click();
    choose(d, "3"); // no mail, birthday, sex or band; age code 19 names no band
    d->Command2[1]->click();

    for (const fixture::TextBox& box : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(main->customerPanel(), "Text18"), ordertest::control<QLineEdit>(main->customerPanel(), "Text21"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(main->customerPanel(), "Text27"), ordertest::control<QLineEdit>(main->customerPanel(), "Text11"),
                           ordertest::control<QLineEdit>(main->customerPanel(), "Text30"), ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(main->customerPanel(), "Text28", 2)})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "3");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text34")->text(), "0822111111");
    EXPECT_FALSE(main->session().customer().birthdayDue);
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text26")->text(), "0");
    EXPECT_EQ(ordertest::control<QLabel>(main->customerPanel(), "Label11", 0)->text(), "男性");
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(main->customerPanel(), "Label11", 0)), QColor(0, 0, 255));
    EXPECT_EQ(ordertest::control<QLabel>(main->customerPanel(), "Label11", 1)->text(), "");
    EXPECT_EQ(ordertest::control<QLabel>(main->customerPanel(), "Label11", 2)->text(), "");
}

TEST_F(FrmCallBackTest, DoubleClickHandsOverTheDoubleClickedRow)
{
    FrmCallBack* d = open();
    d->Command3[1]->click();
    choose(d, "2");
    d->List->clickCell(2, 1);
    d->List->doubleClickCell(2, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "3");
    EXPECT_EQ(attached(), "");
}

TEST_F(FrmCallBackTest, HandOverForAServedCallRowFollowsTheCallNumber)
{
    struct Case {
        const char* name;
        const char* callPhone;
        int answer;                // scripted answer; -1 when no question is expected
        const char* attachedTo;    // the customer the call row takes, "" none
        const char* registrationTel2; // registration's second phone after, "-" not open
        bool unloaded;
    };
    const QString question = "着信番号 [0825550000]と違うデータが表示されています。\r\n"
                             "青木　太郎の電話番号2にこの番号を設定しますか？";
    const Case cases[] = {
        {"yes", "0825550000", msgbox::Yes, "1", "0825550000", true},
        {"no", "0825550000", msgbox::No, "1", "-", true},
        {"cancel", "0825550000", msgbox::Cancel, "", "-", false},
        // Registration opens on the customer's own second phone.
        {"first phone", "0822111111", -1, "1", "09011112222", true},
        {"no number", "", -1, "1", "09011112222", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveCall(QString::fromUtf8(c.callPhone));
        fillPanelWithPreviousCustomer();
        msgbox::clearShown();
        if (c.answer >= 0)
            msgbox::scriptAnswer(c.answer);

        FrmCallBack* d = open();
        d->Command3[0]->click();
        choose(d, "1");
        d->Command2[1]->click();

        if (c.answer >= 0) {
            ASSERT_EQ(msgbox::shown().size(), 1);
            EXPECT_EQ(msgbox::shown()[0].text, question);
            EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoCancelQuestion);
            EXPECT_EQ(msgbox::shown()[0].title, msgbox::defaultTitle());
        } else {
            EXPECT_TRUE(msgbox::shown().isEmpty());
        }
        EXPECT_EQ(attached(), c.attachedTo);
        EXPECT_EQ(registrationTel2(), QString::fromUtf8(c.registrationTel2));
        // The served call keeps the number it was logged under.
        EXPECT_EQ(main->session().target().callPhone, QString::fromUtf8(c.callPhone));
        EXPECT_EQ(main->session().target().callRowId, served);
        if (c.unloaded) {
            // The second phone is the customer's own.
            EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text34")->text(), "09011112222");
            EXPECT_EQ(main->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);
        } else {
            EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "前の客");
            EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text34")->text(), "前の客");
            EXPECT_EQ(main->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);
        }
        forms::flushUnloaded();
        EXPECT_EQ(FrmCallBack::loaded(), !c.unloaded);
        if (FrmCallBack::loaded())
            FrmCallBack::unload();
        forms::flushUnloaded();
    }
}

// The call's number is the chosen customer's first phone when their
// digits agree, however the phone was stored: nothing is asked.
TEST_F(FrmCallBackTest, ACallNumberIsTheFirstPhoneWhenTheirDigitsAgree)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSTEL1 = '082-211-1111' WHERE CUSID = 1");
    serveCall("0822111111");
    FrmCallBack* d = open();
    d->Command3[0]->click();
    choose(d, "1");
    d->Command2[1]->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(attached(), "1");
    EXPECT_EQ(registrationTel2(), "09011112222");
}

TEST_F(FrmCallBackTest, DecideAgainAfterCancelAsksAgain)
{
    serveCall("0825550000");
    msgbox::scriptAnswer(msgbox::Cancel);
    FrmCallBack* d = open();
    d->Command3[0]->click();
    choose(d, "1");
    d->Command2[1]->click();
    ASSERT_TRUE(FrmCallBack::loaded());
    EXPECT_EQ(ids(d), QStringList({"1"}));

    msgbox::scriptAnswer(msgbox::Yes);
    d->Command2[1]->click();
    EXPECT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(attached(), "1");
    EXPECT_EQ(registrationTel2(), "0825550000");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "1");
}

// A call taken over while the dialog is open starts another order: the
// customer chosen for the order before is not handed to it.
TEST_F(FrmCallBackTest, ACallTakenOverWhileTheDialogIsOpenKeepsItsOwnCaller)
{
    FrmCallBack* d = open();
    serveCall("0340000001");
    d->Command3[0]->click();
    choose(d, "1");
    d->Command2[1]->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"検索中に別の注文に切り替わった為、選んだ顧客は表示しませんでした。"});
    EXPECT_EQ(attached(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text15")->text(), "0340000001");
    EXPECT_EQ(main->session().customer().number, 0);
}

// ---------------------------------------------------------------- the list as read and painted

// Every search replaces the list on the screen in one step, and the list
// paints its new rows once: not emptied, filled and painted again, nor
// painted before it was laid out for them.
TEST_F(FrmCallBackTest, EachSearchFillsItsListOnceAndPaintsItOnce)
{
    FrmCallBack* d = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    // The order screen builds the first commit's forms a moment after it
    // shows; that is done before any search is counted.
    QTest::qWait(150);
    fixture::untilIdle();
    const auto phone = [d](const char* digits) {
        return [d, digits] {
            while (!d->Text1->text().isEmpty())
                d->Command1[10]->click();
            typeDigits(d, QString::fromUtf8(digits));
            return d->Command2[0];
        };
    };
    const auto keyboard = [d](const char* kana) {
        return [d, kana] {
            d->Bt1->click();
            d->Text2->setText(QString::fromUtf8(kana));
            return d->Bt[50];
        };
    };
    struct Case {
        const char* search;
        std::function<QPushButton*()> typeThenSearch; // gives the button that searches
        int rows;
    };
    const Case cases[] = {
        {"whole number", phone("0822111111"), 2},
        {"the same whole number again", phone("0822111111"), 2},
        {"part of a number", phone("2111"), 2},
        {"every customer", phone(""), 9},
        {"kana on the keyboard", keyboard("ハヤ"), 1},
        {"row key", [d] { return d->Command3[1]; }, 2},
        {"no hit", phone("0900000000"), 0},
        {"no hit on the keyboard", keyboard("ン"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        QPushButton* search = c.typeThenSearch();
        fixture::untilIdle();
        fixture::PaintCount painted(d->List->viewport());
        QSignalSpy resets(d->List->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(d->List->model(), &QAbstractItemModel::rowsInserted);
        search->click();
        fixture::untilIdle();
        EXPECT_EQ(d->mRowCount, c.rows);
        EXPECT_EQ(resets.count() + inserted.count(), 1);
        EXPECT_EQ(painted.paints, 1);
    }
}

// The stored field each column of the list shows: column 0 numbers the
// rows, column 6 is the address as the list shows it.
QString customerpanel::Customer::* const kListed[13] = {
    nullptr,                          &customerpanel::Customer::id,       &customerpanel::Customer::name,
    &customerpanel::Customer::kana,   &customerpanel::Customer::tel1,     &customerpanel::Customer::tel2,
    nullptr,                          &customerpanel::Customer::building, &customerpanel::Customer::room,
    &customerpanel::Customer::memo,   &customerpanel::Customer::area,     &customerpanel::Customer::address,
    &customerpanel::Customer::deliveryMemo,
};

// The kana search lists each customer found with the texts stored for them,
// read with no field the list does not show: small kana, the long-vowel
// mark, no hit and many hits of one reading.
TEST_F(FrmCallBackTest, KanaSearchListsTheStoredTextsAndReadsOnlyTheListedFields)
{
    exec("SYSTEM.dat", R"SQL(
INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSADD, CUSBIL, CUSROO, CUSMEM, CUSC1, CUSMEM2, CUSMAD, CUSTI2)
VALUES (10, 'キャット　花', 'ｷｬｯﾄ ﾊﾅ', '0821010101', '広島市西区己斐本町1', 'ﾒｿﾞﾝ己斐', '3', '猫', 'D', '門の前', 'c@example.jp', 2),
       (11, '木谷　勉', 'きやつ つとむ', '', '呉市中央1', '', '', '', '', '', '', 1);
INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSADD)
WITH RECURSIVE n(i) AS (SELECT 40 UNION ALL SELECT i - 1 FROM n WHERE i > 12)
SELECT i, '山田　' || i, 'ﾔﾏﾀﾞ', '08250000' || i, '広島市安佐南区' || i FROM n;
)SQL");
    QStringList many;
    for (int id = 12; id <= 40; ++id)
        many << QString::number(id);
    QStringList listed;
    for (const customerpanel::CustomerColumn& column : customerpanel::CustomerColumns())
        if (std::find(std::begin(kListed), std::end(kListed), column.field) != std::end(kListed))
            listed << column.name;

    struct Case {
        const char* typed;
        QStringList ids;
    };
    const Case cases[] = {
        {"キャッ", {"10"}},  // small kana, stored half-width
        {"キヤ", {"11"}},    // the large kana are other letters
        {"ガトー", {"3"}},   // the long-vowel mark, stored half-width
        {"ポー", {"5"}},
        {"ン", {}},
        {"ヤマダ", many},    // one reading: in customer number order
    };
    fixture::CustomerStatements traced;
    FrmCallBack* d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        traced.take();
        d->Bt1->click();
        d->Text2->setText(QString::fromUtf8(c.typed));
        d->Bt[50]->click();
        const QStringList statements = traced.take();
        ASSERT_EQ(ids(d), c.ids);
        for (int r = 1; r < d->List->Rows(); ++r) {
            const std::optional<customerpanel::Customer> stored =
                customers::ReadCustomer(file("SYSTEM.dat"), d->List->TextMatrix(r, 1).toLongLong());
            ASSERT_TRUE(stored);
            for (int col = 0; col < 13; ++col) {
                const QString expected = col == 0   ? QString::number(r)
                                         : col == 6 ? customerpanel::ShortAddress(stored->address)
                                                    : (*stored).*kListed[col];
                EXPECT_EQ(d->List->TextMatrix(r, col), expected) << r << "," << col;
            }
        }
        ASSERT_FALSE(statements.isEmpty());
        for (const QString& sql : statements) {
            const QString fields = sql.section(" FROM CUSTOMER", 0, 0).mid(QString("SELECT ").size());
            for (const QString& field : fields.split(", "))
                EXPECT_TRUE(listed.contains(field)) << sql.toStdString();
        }
    }
}

// A customer deleted at another counter after the search is not handed
// over: staff are told and may search again; the dialog stays.
TEST_F(FrmCallBackTest, ACustomerDeletedSinceTheSearchIsNotHandedOver)
{
    for (const char* call : {"", "0825550000"}) {
        SCOPED_TRACE(call);
        if (*call)
            serveCall(QString::fromUtf8(call));
        fillPanelWithPreviousCustomer();
        FrmCallBack* d = open();
        d->Command3[0]->click();
        choose(d, "1");
        exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 1");
        msgbox::clearShown();
        d->Command2[1]->click();
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "選択された顧客のデータが見つかりません。他の端末で削除された可能性があります。"
                                           "もう一度検索して下さい。");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
        EXPECT_EQ(ordertest::control<QLineEdit>(main->customerPanel(), "Text24")->text(), "前の客");
        EXPECT_EQ(attached(), "");
        forms::flushUnloaded();
        EXPECT_TRUE(FrmCallBack::loaded());
        FrmCallBack::unload();
        forms::flushUnloaded();
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK) VALUES (1, '青木　太郎', 'アオキ タロウ')");
    }
}

} // namespace
