// The busy notice is painted, text and all, as soon as it shows: the work
// after it holds the event loop, so a notice left to be painted later would
// be an empty box for as long as the work runs.
#include "fixtures/PaintedTexts.h"
#include "order/OrderScreen.h"
#include "reports/FrmNIPP1.h"
#include "shared/Dialog1.h"
#include "startup/FrmStart.h"

#include <gtest/gtest.h>

namespace {

class BusyNoticeTest : public ordertest::CommitScreenTest {};

TEST_F(BusyNoticeTest, TheCommitsNoticeIsPaintedWhileTheOrderIsStored)
{
    fixture::PaintedTexts painted(Dialog1::instance()->Label1);
    addItem(ordertest::Sides, 0);
    ordertest::commitWithStaff(f, "高橋　健一");

    // The commit ran without returning to the event loop and closed the notice.
    EXPECT_FALSE(Dialog1::loaded());
    EXPECT_TRUE(painted.texts.contains("レシートと伝票を発行しています。　伝票No = ")) << painted.texts.join("|").toStdString();
    EXPECT_TRUE(painted.texts.contains("レシートと伝票を発行しています。　伝票No = 1")) << painted.texts.join("|").toStdString();
}

class BusyNoticeReportTest : public fixture::SampleShopTest {};

TEST_F(BusyNoticeReportTest, TheDailyReportsNoticeIsPaintedWhileTheReportIsCollected)
{
    FrmStart* menu = FrmStart::instance();
    menu->show();
    menu->Command3->click();
    ASSERT_TRUE(FrmNIPP1::loaded());
    fixture::PaintedTexts painted(Dialog1::instance()->Label1);
    FrmNIPP1::instance()->Command1->click();

    EXPECT_EQ(FrmNIPP1::instance()->Label1->text(), "出力完了");
    EXPECT_FALSE(Dialog1::loaded());
    EXPECT_TRUE(painted.texts.contains("集計作業中･･･")) << painted.texts.join("|").toStdString();
}

} // namespace

namespace {

// Every text a notice shows is whole: the second start's two sentences wrap
// to more lines than the commit's words, and the notice grows for them; the
// commit's notice keeps its size.
TEST_F(BusyNoticeReportTest, ANoticeShowsItsWholeText)
{
    QWidget owner;
    owner.show();
    const int usual = Dialog1::instance()->height();
    for (const QString& text : {QString("既に起動しているTarvoni!が応答しません。応答を待っています。\n"
                                        "応答が無い場合は終了させてから起動します。しばらくお待ち下さい。"),
                                QString("レシートと伝票を発行しています。　伝票No = 12")}) {
        SCOPED_TRACE(text.toStdString());
        Dialog1::showNotice(&owner, text);
        QLabel* label = Dialog1::instance()->Label1;
        EXPECT_EQ(label->text(), text);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_LE(label->geometry().bottom(), Dialog1::instance()->height());
        Dialog1::closeNotice();
    }
    Dialog1::showNotice(&owner, "レシートと伝票を発行しています。　伝票No = 12");
    EXPECT_EQ(Dialog1::instance()->height(), usual);
    Dialog1::closeNotice();
}

} // namespace
