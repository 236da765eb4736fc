// The order-type choice, the order-line keypad, the confirmation notice and
// the memo box: each works on its own when shown.
#include "fixtures/Installation.h"
#include "order/FrmJUB.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/HistoryWatch.h"
#include "order/FrmOC.h"
#include "order/FrmOrd.h"
#include "order/frmFlexNote.h"
#include "platform/FlexGrid.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>
#include <gtest/gtest.h>


namespace {

// The order screen is loaded with an order of twelve lines, its staff
// chosen. Each commit is seen as it begins to store, with the order type it
// has, and is then held off; each deletion with the line chosen then; the
// guests door by the day history it updates.
class UnreachedFormsTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        ordertest::nameFirstCategory();
        ordertest::registerStaff(1, "高橋　健一");
        FrmMain* main = FrmMain::instance();
        for (int n = 1; n <= 12; ++n)
            ordertest::addMenuLine(main, QString::number(n), 100);
        db::setWriteHook([](const QString& sql) {
            if (sql.startsWith("INSERT INTO ORD"))
                throw db::Error("the commit is held off");
        });
        // The staff member is chosen at a first 確定, whose store is held
        // off: the order stays on screen with its staff.
        ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(main, "高橋　健一"));
        ASSERT_TRUE(main->session().isComposing());
        ASSERT_EQ(main->session().staff(), "高橋　健一");
        msgbox::clearShown();
        seen << QObject::connect(&main->session(), &order::OrderSession::stateChanged, [this](order::OrderSession::State s) {
            if (s == order::OrderSession::State::Committing)
                commits.push_back(FrmMain::instance()->session().orderType());
        });
        seen << QObject::connect(&main->session(), &order::OrderSession::linesChanged,
                                 [this] { deletions.push_back(FrmMain::instance()->session().chosenLine()); });
        ASSERT_EQ(FrmMain::instance()->session().orderType(), 5);
        ASSERT_EQ(FrmMain::instance()->desk().history().guestEditRow(), 0);
        // No line chosen yet, and none a delete press could take for one.
        FrmMain::instance()->deleteLine(-1);
        deletions.clear();
    }

    void TearDown() override
    {
        for (const QMetaObject::Connection& c : seen)
            QObject::disconnect(c);
        db::setWriteHook({});
        InstallationTest::TearDown();
    }

    QList<QMetaObject::Connection> seen;

    std::vector<int> commits;     // FrmMain::instance()->session().orderType() at each commit
    // Whether the guests door updated the day history.
    bool guestsDoorRan() const { return history && history->historyFollowed(); }
    std::optional<ordertest::HistoryWatch> history;
    std::vector<int> deletions;   // FrmMain::instance()->session().chosenLine() at each deletion
};

} // namespace

// ---- order-type choice

TEST_F(UnreachedFormsTest, OrderTypeButtonsSitLeftToRightStaffShopTakeAwayDelivery)
{
    FrmJUB* f = FrmJUB::instance();
    EXPECT_EQ(f->windowTitle(), "出前判断");
    const int order[] = {3, 0, 1, 2};
    const char* captions[] = {"社　員", "店　頭", "持帰り", "出　前"};
    for (int k = 0; k < 4; ++k) {
        QPushButton* b = f->findChild<QPushButton*>(QStringLiteral("Command1(%1)").arg(order[k]));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(captions[k]));
        if (k > 0) {
            EXPECT_GT(b->x(), f->Command1[size_t(order[k - 1])]->x());
        }
    }
    EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
}

// No control opens the order-type dialog: it is opened for the order on
// the order screen as an opener would open it, and hands the type touched
// back with that order's serial.
TEST_F(UnreachedFormsTest, OrderTypeChoiceHandsTheTypeBackInOneTouch)
{
    FrmMain* main = FrmMain::instance();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int beeps = ui::beepCount();
        FrmJUB* dialog = FrmJUB::openFor(main, main->session().serial());
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), main);
        QSignalSpy chosen(dialog, &FrmJUB::orderTypeChosen);
        dialog->Command1[size_t(i)]->click();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen[0][0].toInt(), i);
        EXPECT_EQ(chosen[0][1].toULongLong(), main->session().serial());
        EXPECT_EQ(ui::beepCount(), beeps + 1); // the dialog's
        EXPECT_FALSE(FrmJUB::loaded());
        forms::flushUnloaded();
    }
}

TEST_F(UnreachedFormsTest, OrderTypeChoiceBelongsToTheOpeningThatAskedForIt)
{
    FrmMain* main = FrmMain::instance();
    // A second opening drops the opener of the first: only the second hears
    // the choice, with its own serial.
    int firstHeard = 0;
    FrmJUB* dialog = FrmJUB::openFor(main, 7);
    QObject::connect(dialog, &FrmJUB::orderTypeChosen, [&firstHeard](int, quint64) { ++firstHeard; });
    dialog = FrmJUB::openFor(main, 8);
    QSignalSpy chosen(dialog, &FrmJUB::orderTypeChosen);
    dialog->Command1[2]->click();
    EXPECT_EQ(firstHeard, 0);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][1].toULongLong(), 8u);
    forms::flushUnloaded();
    // A dialog shown without an opener's request names no order, and the
    // order on screen keeps its type.
    FrmJUB::instance()->show();
    QSignalSpy unasked(FrmJUB::instance(), &FrmJUB::orderTypeChosen);
    FrmJUB::instance()->Command1[1]->click();
    ASSERT_EQ(unasked.size(), 1);
    EXPECT_EQ(unasked[0][1].toULongLong(), 0u);
    EXPECT_EQ(main->session().orderType(), 5);
    EXPECT_TRUE(commits.empty());
}

// ---- order-line keypad

namespace {
// Presses the keypad keys named by the characters ('0'-'9', 'C').
void typeKeys(FrmOrd* f, const QString& keys)
{
    for (QChar k : keys) {
        const int index = k == 'C' ? 2 : k == '0' ? 0 : k.digitValue() + 2;
        f->Command1[size_t(index)]->click();
    }
}
} // namespace

TEST_F(UnreachedFormsTest, KeypadShowsTheNumberTyped)
{
    struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"", "0"},
        {"053", "53"},
        {"00", "0"},
        {"12C", "0"},
        {"12C7", "7"},
        {"123456789", "123456789"},
        // Digits beyond the longest number are ignored.
        {"12345678901", "123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        FrmOrd* f = FrmOrd::instance();
        EXPECT_TRUE(f->Text1->isReadOnly());
        typeKeys(f, c.keys);
        EXPECT_EQ(f->Text1->text(), c.shown);
        FrmOrd::unload();
        forms::flushUnloaded();
    }
}

TEST_F(UnreachedFormsTest, KeypadShowsLeadingZerosDisappearingKeyByKey)
{
    FrmOrd* f = FrmOrd::instance();
    QStringList shown;
    for (QChar k : QString("053")) {
        typeKeys(f, k);
        shown << f->Text1->text();
    }
    EXPECT_EQ(shown, (QStringList{"0", "5", "53"}));
}

TEST_F(UnreachedFormsTest, ConfirmDeletesTheTypedLine)
{
    FrmOrd* f = FrmOrd::instance();
    const int beeps = ui::beepCount();
    typeKeys(f, "12");
    f->Command2->click();
    EXPECT_EQ(ui::beepCount(), beeps + 4); // two keys, 確定, then the deletion's
    EXPECT_EQ(deletions, std::vector<int>{12});
    EXPECT_EQ(FrmMain::instance()->session().chosenLine(), 12);
    EXPECT_EQ(FrmMain::instance()->session().lines().size(), 11);
    EXPECT_EQ(FrmMain::instance()->session().lines().at(11).name, "11");
    EXPECT_FALSE(FrmOrd::loaded());
}

TEST_F(UnreachedFormsTest, ConfirmWithoutDigitsDeletesLineZero)
{
    FrmOrd::instance()->Command2->click();
    // Line 0 is no line: 消去 asks for one to be chosen.
    EXPECT_TRUE(deletions.empty());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"消去する内容を選択してから、消去ボタンをクリックしてください。"});
    EXPECT_FALSE(FrmOrd::loaded());
}

// ---- confirmation notice

TEST_F(UnreachedFormsTest, NoticeAsksThreeQuestionsAndOkClosesIt)
{
    FrmOC* f = FrmOC::instance();
    EXPECT_EQ(f->windowTitle(), "確認事項！");
    EXPECT_EQ(f->Label1[0]->text(), "名前は確認しましたか？");
    EXPECT_EQ(f->Label1[1]->text(), "住所は確認しましたか？");
    EXPECT_EQ(f->Label1[2]->text(), "電話番号は確認しましたか？");
    EXPECT_LT(f->Label1[0]->y(), f->Label1[1]->y());
    EXPECT_LT(f->Label1[2]->y(), f->Bt1->y());
    history.emplace(FrmMain::instance(), 99);
    f->show();
    f->Bt1->click();
    EXPECT_FALSE(FrmOC::loaded());
    EXPECT_TRUE(commits.empty() && !guestsDoorRan() && deletions.empty());
}

// ---- memo box

namespace {
struct GridHost {
    QWidget form;
    FlexGrid* grid;
    GridHost()
    {
        form.setGeometry(ui::tw(1500), ui::tw(1200), ui::tw(9000), ui::tw(6000));
        grid = new FlexGrid(&form);
        grid->setGeometry(ui::twRect(600, 900, 6000, 3000));
        grid->setRows(5);
        grid->setCols(4);
        for (int c = 0; c < 4; ++c)
            grid->setColWidth(c, 1200);
        for (int r = 0; r < 5; ++r)
            grid->setRowHeight(r, 300);
        QFont f = grid->font();
        f.setPointSize(15);
        grid->setFont(f);
    }
};
} // namespace

TEST_F(UnreachedFormsTest, MemoOpensBesideTheCell)
{
    GridHost host;
    frmFlexNote* note = frmFlexNote::instance();
    note->ShowNote(host.grid, 2, 1);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->noteGrid(), host.grid);
    EXPECT_EQ(note->noteRow(), 2);
    EXPECT_EQ(note->noteCol(), 1);
    EXPECT_EQ(note->txtNote->font().pointSize(), 15);
    EXPECT_EQ(note->lblNote->font().pointSize(), 15);

    const QPoint origin = host.grid->viewport()->geometry().topLeft();
    const int colPos = (origin.x() + host.grid->columnViewportPosition(1)) * 15;
    const int rowPos = (origin.y() + host.grid->rowViewportPosition(2)) * 15;
    EXPECT_EQ(note->x(), ui::tw(host.form.x() * 15 + 600 + colPos + 1200 + 500));
    EXPECT_EQ(note->y(), ui::tw(host.form.y() * 15 + 900 + rowPos + 4700));
    // Column 1 starts one column width in.
    EXPECT_EQ(colPos, (origin.x() + ui::tw(1200)) * 15);
}

TEST_F(UnreachedFormsTest, MemoGrowsAndShrinksWithItsTextAndEscClosesIt)
{
    GridHost host;
    frmFlexNote* note = frmFlexNote::instance();
    note->ShowNote(host.grid, 1, 0);
    const QPoint pos = note->pos();
    const QSize empty = note->size();

    QTest::keyClicks(note->txtNote, "first line of the memo");
    const QSize oneLine = note->size();
    EXPECT_GT(oneLine.width(), empty.width());

    QTest::keyClick(note->txtNote, Qt::Key_Return);
    QTest::keyClicks(note->txtNote, "second");
    QTest::keyClick(note->txtNote, Qt::Key_Return);
    QTest::keyClicks(note->txtNote, "third");
    const QSize threeLines = note->size();
    EXPECT_GT(threeLines.height(), oneLine.height());
    EXPECT_EQ(note->pos(), pos);
    EXPECT_EQ(note->size(), QSize(note->lblNote->width() + ui::tw(300), note->lblNote->height() + ui::tw(150)));
    // The text box fills the form but for 40 twips.
    EXPECT_EQ(note->txtNote->geometry(), QRect(0, 0, note->width() - ui::tw(40), note->height() - ui::tw(40)));

    note->txtNote->setPlainText("x");
    EXPECT_LT(note->size().height(), threeLines.height());
    EXPECT_LT(note->size().width(), threeLines.width());

    QTest::keyClick(note->txtNote, Qt::Key_Escape);
    EXPECT_FALSE(frmFlexNote::loaded());
}

TEST_F(UnreachedFormsTest, MemoHoldsAtMost32000Characters)
{
    GridHost host;
    frmFlexNote* note = frmFlexNote::instance();
    note->ShowNote(host.grid, 1, 0);
    QString text;
    while (text.size() < 32005)
        text += QString(39, 'a') + '\n';
    note->txtNote->setPlainText(text.left(32005));
    EXPECT_EQ(note->txtNote->toPlainText().size(), 32000);
}
