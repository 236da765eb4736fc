// Numbers typed by staff into the screens' number boxes: full-width and
// grouped digits are the same numbers as plain ones; a text that is no
// number, or a number the box cannot hold, gets the box's input message and
// changes nothing that is stored.
#include "fixtures/Installation.h"
#include "menus/FrmMENRec.h"
#include "menus/FrmMatCk.h"
#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include <QStringList>
#include "startup/FrmStart.h"
#include "statistics/FrmTotal11.h"
#include "statistics/FrmTotal_stock.h"

#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

class NumberBoxesTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        // No use since the last stock update: the remaining stock is the stock.
        exec("USE.dat", "DELETE FROM ORD");
        exec("SYSTEM.dat", "UPDATE MENU SET MENCOL = -2147483633 WHERE MENCOL IS NULL");
    }
    double material(const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM MENUSTOCK WHERE STID = 1").toDouble();
    }
    // The stock book of the second stock screen, loaded, with 中華麺 (key 1)
    // selected.
    static StockBookPanel* stockBookOnNoodles()
    {
        FrmStart::instance()->Command5[0]->click();
        StockBookPanel* s = FrmTotal11::instance()->StockPage;
        s->Command7->click();
        for (int r = 1; r < s->TList6->Rows(); ++r)
            if (s->TList6->TextMatrix(r, 2) == "中華麺")
                s->TList6->clickCell(r, 2);
        EXPECT_EQ(s->mSelectedStockId, 1);
        return s;
    }
};

TEST_F(NumberBoxesTest, TypedTextsInEveryNumberBox)
{
    struct Box {
        const char* name;
        QString inputMessage;
        std::function<void(const QString&)> type; // types the text and stores it
        std::function<double()> stored;
        std::function<double(double before, double typed)> expected;
        int maxLength = 32767; // what the box takes of a text
        bool leading = false;  // takes the leading number: a sign, then a unit or a word after it
    };
    const auto replace = [](double, double typed) { return typed; };
    const Box boxes[] = {
        {"menu price", "「豚骨」の価格が数字ではない為、保存出来ませんでした。",
         [](const QString& text) {
             FrmMENRec* f = FrmMENRec::instance();
             f->Command1[0]->click();
             f->Text3[3]->setText("豚骨");
             f->Text1[3]->setText(text);
             f->Command5->click();
         },
         [this] { return q("SYSTEM.dat", "SELECT MENMON FROM MENU WHERE MENID = 3").toDouble(); }, replace, 5},
        {"stock replenishment", "補充する数量を入力して下さい。",
         [](const QString& text) {
             StockBookPanel* s = stockBookOnNoodles();
             s->Text7->setText(text);
             s->Command11->click();
             // Whatever the list shows is what the confirmation stores.
             msgbox::scriptAnswer(msgbox::Yes);
             s->Command8->click();
         },
         [this] { return material("STST"); }, [](double before, double typed) { return before + typed; }, 32767,
         true},
        {"stock book purchase price", "仕入単位と仕入金額は数値で入力して下さい。",
         [](const QString& text) {
             StockBookPanel* s = stockBookOnNoodles();
             s->Text9->setText(text);
             s->Command10->click();
         },
         [this] { return material("STMON"); }, replace},
        {"materials screen purchase price", "仕入単位と仕入金額は数値で入力して下さい。",
         [](const QString& text) {
             FrmMatCk* f = FrmMatCk::instance();
             const auto found = f->TreeView1->findItems("中華麺", Qt::MatchExactly | Qt::MatchRecursive);
             ASSERT_EQ(found.size(), 1);
             emit f->TreeView1->itemClicked(found[0], 0);
             f->Grid->setTextMatrix(2, 1, text);
             f->Command1[0]->click();
         },
         [this] { return material("STMON"); }, replace},
    };
    struct Typed {
        QString text;
        std::optional<double> number;  // nothing: refused
        std::optional<double> leading; // in a box that takes the leading number
    };
    const Typed typed[] = {
        {"10", 10, 10},     {"１０", 10, 10},  {"1,200", 1200, 1200}, {"１，２００", 1200, 1200},
        {" 7 ", 7, 7},      {"abc", {}, {}},   {"1e309", {}, 1},      {"１０ｋｇ", {}, 10},
        {"10玉", {}, 10},   {"玉10", {}, {}},  {"-3", {}, -3},        {"－３", {}, -3},
        {"9223372036854775808", {}, {}},
    };
    for (const Box& box : boxes) {
        for (const Typed& t : typed) {
            if (t.text.size() > box.maxLength)
                continue;
            SCOPED_TRACE(std::string(box.name) + " <- " + t.text.toStdString());
            const double before = box.stored();
            msgbox::clearShown();
            box.type(t.text);
            const QStringList shown = msgbox::shownTexts();
            if (const std::optional<double> number = box.leading ? t.leading : t.number) {
                EXPECT_FALSE(shown.contains(box.inputMessage));
                EXPECT_DOUBLE_EQ(box.stored(), box.expected(before, *number));
            } else {
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_EQ(shown[0], box.inputMessage);
                EXPECT_DOUBLE_EQ(box.stored(), before);
            }
        }
    }
}

} // namespace
