// The order screen's search openers: the captions of the three search keys
// open the screen keyboard for their key, and 検索メニュー opens the search
// dialog, or in the second edition the search pad with the customer list.
#include "customer_panel/FrmCallBack.h"
#include "fixtures/Installation.h"
#include "keyboard/FrmKeyB.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"

#include <QTest>
#include <gtest/gtest.h>


namespace {

class SearchOpenersTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        m = FrmMain::instance();
        m->show();
    }
    void TearDown() override
    {
        SampleShopTest::TearDown();
    }
    FrmMain* m = nullptr;
};

TEST_F(SearchOpenersTest, EachKeyCaptionOpensTheKeyboardForItsKey)
{
    struct Case {
        QLabel* caption;
        const char* code;
        QLineEdit* key;
    };
    const auto keys = ordertest::searchKeys(m);
    const Case cases[] = {{ordertest::control<QLabel>(m, "Label30"), "1", keys[0]},
                          {ordertest::control<QLabel>(m, "Label31"), "2", keys[1]},
                          {ordertest::control<QLabel>(m, "Label32"), "3", keys[2]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (QLineEdit* key : keys)
            key->setText("ｱ");
        QTest::mouseClick(c.caption, Qt::LeftButton);
        ASSERT_TRUE(FrmKeyB::loaded());
        EXPECT_TRUE(FrmKeyB::instance()->isVisible());
        EXPECT_EQ(FrmKeyB::instance()->targetCode(), QByteArray(c.code).toInt());
        for (QLineEdit* key : keys)
            EXPECT_EQ(key->text(), "");

        FrmKeyB::instance()->Text1->setText("0222");
        FrmKeyB::instance()->PressKey(keyboard::KeySend);
        EXPECT_EQ(c.key->text(), "0222");
        forms::flushUnloaded();
    }
}

TEST_F(SearchOpenersTest, TheSearchMenuOpensTheDialog)
{
    ordertest::control<QPushButton>(m, "Command10")->click(); // the history view first
    ordertest::control<QPushButton>(m, "Command9")->click();
    EXPECT_TRUE(FrmCallBack::loaded());
}

} // namespace
