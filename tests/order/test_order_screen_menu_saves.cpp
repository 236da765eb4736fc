// The order screen's menu board while the menu registration saves: the
// board shows the items as saved at once, a choice not yet added whose item
// was deleted or repriced goes with staff told (and its price pad with it),
// other choices and the price pad stay; a save on another counter reaches
// the board when the screen regains the keyboard.
#include "menus/FrmMENRec.h"
#include "order/FrmTen.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/dbfile.h"
#include "platform/msgbox.h"
#include "shared/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace ordertest;

namespace {

const QString kItemsSaved = "上書き保存が完了しました。";

class OrderScreenMenuSavesTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        msgbox::clearShown();
    }
    // Slot k of category c saved in the menu registration with name and price.
    static void saveSlot(int c, int k, const QString& name, const QString& price)
    {
        FrmMENRec* reg = FrmMENRec::instance();
        reg->Command1[c]->click();
        reg->Text3[k]->setText(name);
        reg->Text1[k]->setText(price);
        reg->Command5->click();
    }
    QString price(int k) const { return control<QLineEdit>(f->menuPad(), "Text25", k)->text(); }
    QString caption(int k) const { return control<QPushButton>(f->menuPad(), "Command2", k)->text(); }
    QString pending() const { return control<QLabel>(f->menuPad(), "Label3")->text(); }
};

TEST_F(OrderScreenMenuSavesTest, AChosenItemRepricedOrDeletedGoesWithStaffToldAndTheBoardShowsTheSave)
{
    const struct {
        const char* what;
        QString name, price;
        QString told;
    } cases[] = {
        {"repriced", "餃子", "400", "・餃子：価格が350円から400円に変わりました。"},
        {"deleted", "", "", "・餃子：メニューから削除されました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addItem(Sides, 1); // ライス, added before the save
        category(Sides);
        item(0); // 餃子 350, chosen and not added
        msgbox::clearShown();
        saveSlot(Sides, 0, c.name, c.price);

        EXPECT_EQ(msgbox::shownTexts(),
                  (QStringList{"メニュー登録でメニューが変更された為、選択中の明細（決定前）を取り消しました。\r\n" + c.told +
                                   "\r\nメニューを選び直して下さい。",
                               kItemsSaved}));
        EXPECT_EQ(caption(0), c.name);
        EXPECT_EQ(price(0), c.price.isEmpty() ? "0" : c.price);
        EXPECT_EQ(pending(), "");
        add(); // nothing is pending: nothing is added
        ASSERT_EQ(names(), QStringList{"ライス"});
        EXPECT_EQ(cell(1, 2), "150");
        saveSlot(Sides, 0, "餃子", "350");
        control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア
    }
}

TEST_F(OrderScreenMenuSavesTest, AnotherSlotSavedKeepsTheChoiceAndItsPricePad)
{
    category(Sides);
    item(7); // その他, an open price: the pad asks for it
    ASSERT_TRUE(FrmTen::awaits(f, FrmTen::Purpose::ItemPrice));
    saveSlot(Sides, 1, "大ライス", "200");

    EXPECT_EQ(msgbox::shownTexts(), QStringList{kItemsSaved});
    EXPECT_EQ(caption(1), "大ライス");
    EXPECT_EQ(price(1), "200");
    EXPECT_EQ(pending(), "その他");
    ASSERT_TRUE(FrmTen::awaits(f, FrmTen::Purpose::ItemPrice));
    FrmTen* pad = FrmTen::instance();
    pad->Command1[7]->click(); // 5
    pad->Command2->click();
    add();
    ASSERT_EQ(names(), QStringList{"その他"});
    EXPECT_EQ(cell(1, 2), "5");
}

// Another item pressed while the price pad waits: the price typed is not
// given to it, and staff are told.
TEST_F(OrderScreenMenuSavesTest, ThePricePadPricesOnlyTheItemItWasOpenedFor)
{
    category(Sides);
    item(7); // その他, an open price: the pad asks for it
    ASSERT_TRUE(FrmTen::awaits(f, FrmTen::Purpose::ItemPrice));
    item(1); // ライス 150
    msgbox::clearShown();
    FrmTen* pad = FrmTen::instance();
    pad->Command1[7]->click(); // 5
    pad->Command2->click();

    EXPECT_EQ(msgbox::shownTexts(), QStringList{"その他の価格は、選択中の明細が変わった為、入力されませんでした。"});
    EXPECT_EQ(pending(), "ライス");
    add();
    ASSERT_EQ(names(), QStringList{"ライス"});
    EXPECT_EQ(cell(1, 2), "150");
}

TEST_F(OrderScreenMenuSavesTest, TheOpenPricePadOfADeletedItemIsWithdrawn)
{
    category(Sides);
    item(7);
    ASSERT_TRUE(FrmTen::awaits(f, FrmTen::Purpose::ItemPrice));
    saveSlot(Sides, 7, "", "");
    EXPECT_FALSE(FrmTen::awaits(f, FrmTen::Purpose::ItemPrice));
    EXPECT_EQ(pending(), "");
}

const QString kChoiceDropped = "メニュー登録でメニューが変更された為、選択中の明細（決定前）を取り消しました。\r\n";
const QString kChooseAgain = "\r\nメニューを選び直して下さい。";

// Another counter saves the menu while this screen keeps the keyboard, so
// that nothing shows the save before 決定: 決定 reads the menu and adds
// nothing it no longer offers as chosen, and the board shows the save.
TEST_F(OrderScreenMenuSavesTest, ASaveOnAnotherCounterIsCaughtAtDecide)
{
    const struct {
        const char* what;
        QString save;
        QString told;
        QString caption0, price0;
    } cases[] = {
        {"repriced", "UPDATE MENU SET MENMON = 380 WHERE MENID = 75", "・餃子：価格が350円から380円に変わりました。",
         "餃子", "380"},
        {"deleted", "UPDATE MENU SET MENNAM = '', MENMON = 0 WHERE MENID = 75", "・餃子：メニューから削除されました。",
         "", "0"},
        {"moved to another button", "UPDATE MENU SET MENNAM = '', MENMON = 0 WHERE MENID = 75;"
                                    "UPDATE MENU SET MENNAM = '餃子', MENMON = 350 WHERE MENID = 83",
         "・餃子：メニューのボタンの位置が変わりました。", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addItem(Sides, 1); // ライス, added before the save
        category(Sides);
        item(0); // 餃子 350
        msgbox::clearShown();
        exec("SYSTEM.dat", c.save);
        add();

        EXPECT_EQ(msgbox::shownTexts(), QStringList{kChoiceDropped + c.told + kChooseAgain});
        EXPECT_EQ(names(), QStringList{"ライス"});
        EXPECT_EQ(pending(), "");
        EXPECT_EQ(caption(0), c.caption0);
        EXPECT_EQ(price(0), c.price0);
        exec("SYSTEM.dat", "UPDATE MENU SET MENNAM = '餃子', MENMON = 350 WHERE MENID = 75;"
                           "UPDATE MENU SET MENNAM = '', MENMON = 0 WHERE MENID = 83");
        control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア
    }
}

// A dish chosen, then its toppings pressed after another counter repriced
// it: the press reads the dish's category too, and the dish goes.
TEST_F(OrderScreenMenuSavesTest, ACategoryPressedChecksTheDishChosen)
{
    category(Ramen);
    item(1); // 味噌ラーメン 850
    exec("SYSTEM.dat", "UPDATE MENU SET MENMON = 900 WHERE MENID = 1");
    msgbox::clearShown();
    category(Toppings);

    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{kChoiceDropped + "・味噌ラーメン：価格が850円から900円に変わりました。" + kChooseAgain});
    EXPECT_EQ(pending(), "");
    EXPECT_EQ(caption(0), "味玉");
    item(0);
    add(); // a topping alone has no dish to go on
    EXPECT_TRUE(names().isEmpty());
}

// Another counter saves the menu while this one shows the board: the board
// shows the save once the order screen has the keyboard again (told as the
// window system tells it; no window manager here moves the keyboard).
TEST_F(OrderScreenMenuSavesTest, ASaveOnAnotherCounterIsShownWhenTheScreenRegainsTheKeyboard)
{
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return f->isActiveWindow(); }));
    category(Sides);
    item(0); // 餃子 350
    exec("SYSTEM.dat", "UPDATE MENU SET MENNAM = '大ライス', MENMON = 200 WHERE MENID = 76;"
                       "UPDATE MENU SET MENMON = 380 WHERE MENID = 75");

    QEvent regained(QEvent::ActivationChange);
    QCoreApplication::sendEvent(f, &regained);
    ASSERT_TRUE(QTest::qWaitFor([this] { return caption(1) == "大ライス"; }));
    EXPECT_EQ(price(1), "200");
    EXPECT_EQ(price(0), "380");
    EXPECT_EQ(pending(), "");
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"メニュー登録でメニューが変更された為、選択中の明細（決定前）を取り消しました。\r\n"
                          "・餃子：価格が350円から380円に変わりました。\r\nメニューを選び直して下さい。"});
}

// Another counter saved the menu and holds SYSTEM.dat (a long write after
// the save): neither the screen used again nor 決定 waits for it. The board
// stays as it was with nothing told; 決定, which cannot read the menu saved,
// adds nothing unchecked, keeps the choice and says why (a read, not a
// write, failed); once the file is let go, 決定 adds it. A read that waited
// would take the whole busy timeout.
TEST_F(OrderScreenMenuSavesTest, AFileHeldByAnotherCounterIsNotWaitedFor)
{
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return f->isActiveWindow(); }));
    QCoreApplication::processEvents(); // the refresh of the activation itself
    category(Sides);
    item(0); // 餃子 350
    msgbox::clearShown();
    db::Database other(Module1::DataFile("SYSTEM.dat"), db::Mode::Shared);
    const qint64 busyTimeout = other.scalar("PRAGMA busy_timeout").toLongLong();
    ASSERT_GT(busyTimeout, 0);
    other.exec("UPDATE MENU SET MENNAM = '大ライス', MENMON = 200 WHERE MENID = 76");
    other.exec("BEGIN EXCLUSIVE");
    other.exec("UPDATE MENU SET MENNAM = '特大ライス', MENMON = 250 WHERE MENID = 76");

    QElapsedTimer regaining;
    regaining.start();
    QEvent regained(QEvent::ActivationChange);
    QCoreApplication::sendEvent(f, &regained);
    QCoreApplication::processEvents(); // the queued refresh
    EXPECT_LT(regaining.elapsed(), busyTimeout);
    EXPECT_EQ(caption(1), "ライス");
    EXPECT_TRUE(msgbox::shownTexts().isEmpty());

    QElapsedTimer deciding;
    deciding.start();
    add();
    EXPECT_LT(deciding.elapsed(), busyTimeout);
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"メニューを確認出来なかった為、明細を追加出来ませんでした。\r\n"
                          "選択中の明細はそのままです。もう一度決定を押して下さい。\n\n"
                          "他の端末がファイルを使用中の為、読み込めませんでした。\n"
                          + QDir::toNativeSeparators(Module1::DataFile("SYSTEM.dat"))
                          + "\nしばらく待ってから、もう一度行って下さい。"});
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(pending(), "餃子");

    other.exec("ROLLBACK");
    add();
    EXPECT_EQ(names(), QStringList{"餃子"});
    EXPECT_EQ(cell(1, 2), "350");
}

// The notes of failures no message box took (the main menu shows each as a
// notice), as they come while a test runs.
class UntakenNotes {
public:
    UntakenNotes()
    {
        QObject::connect(dbfile::notes(), &dbfile::Notes::untaken, &m_receiver,
                         [this](const QString& heading, const QString& note) { m_notes << heading + "\n\n" + note; });
    }
    // Every note left untaken so far (the event loop hands them over).
    QStringList taken()
    {
        QCoreApplication::processEvents();
        return m_notes;
    }

private:
    QObject m_receiver;
    QStringList m_notes;
};

// A category pressed while another counter holds SYSTEM.dat (a long write
// under way) shows its board at once, from the menu this counter read last,
// and tells nothing: the menu unchanged since, 決定 adds the item at once as
// well; a save committed since, 決定 cannot check the choice on it and says
// so truthfully, and the next press once the file is free shows the save. A
// press that waited for the file would take the busy timeout twice over.
TEST_F(OrderScreenMenuSavesTest, ACategoryPressedWhileAnotherCounterHoldsTheFileDoesNotWait)
{
    const struct {
        const char* what;
        QString savedBefore; // committed by the other counter before it holds the file
        bool decideAdds;
        QString caption1After; // slot 1 of the side dishes once the file is free
    } cases[] = {
        {"the menu unchanged since it was read", "", true, "ライス"},
        {"a save since the last read", "UPDATE MENU SET MENNAM = '大ライス', MENMON = 200 WHERE MENID = 76", false,
         "大ライス"},
    };
    const qint64 busyTimeout = db::Database(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly)
                                   .scalar("PRAGMA busy_timeout")
                                   .toLongLong();
    ASSERT_GT(busyTimeout, 0);
    UntakenNotes notes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        category(Ramen);
        ASSERT_EQ(caption(0), "醤油ラーメン");
        msgbox::clearShown();
        if (!c.savedBefore.isEmpty())
            exec("SYSTEM.dat", c.savedBefore);
        std::optional<db::Database> other;
        other.emplace(Module1::DataFile("SYSTEM.dat"), db::Mode::Shared);
        other->exec("BEGIN EXCLUSIVE");
        other->exec("UPDATE MENU SET MENNAM = '焼餃子' WHERE MENID = 75");

        QElapsedTimer pressing;
        pressing.start();
        category(Sides);
        EXPECT_LT(pressing.elapsed(), busyTimeout / 2);
        EXPECT_EQ(caption(0), "餃子");
        EXPECT_EQ(caption(1), "ライス");
        EXPECT_EQ(price(0), "350");
        EXPECT_TRUE(msgbox::shownTexts().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        EXPECT_TRUE(notes.taken().isEmpty()) << notes.taken().join("|").toStdString();

        item(0); // 餃子 350
        add();
        if (c.decideAdds) {
            EXPECT_EQ(names(), QStringList{"餃子"});
            EXPECT_TRUE(msgbox::shownTexts().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        } else {
            EXPECT_TRUE(names().isEmpty());
            ASSERT_EQ(msgbox::shownTexts().size(), 1);
            EXPECT_TRUE(msgbox::shownTexts()[0].contains("他の端末がファイルを使用中の為、読み込めませんでした。"))
                << msgbox::shownTexts()[0].toStdString();
        }

        other.reset();
        category(Sides);
        EXPECT_EQ(caption(1), c.caption1After);
        exec("SYSTEM.dat", "UPDATE MENU SET MENNAM = 'ライス', MENMON = 150 WHERE MENID = 76");
        control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア
    }
}

// The first press of the next order, on the order just stored, starts it
// (the pads reset, as 全てクリア resets them) without waiting either.
TEST_F(CommitScreenTest, TheFirstPressOfTheNextOrderDoesNotWaitForAHeldFile)
{
    ASSERT_NO_FATAL_FAILURE(commitOneSide(f));
    ASSERT_TRUE(f->session().isStored());
    msgbox::clearShown();
    db::Database other(Module1::DataFile("SYSTEM.dat"), db::Mode::Shared);
    const qint64 busyTimeout = other.scalar("PRAGMA busy_timeout").toLongLong();
    other.exec("BEGIN EXCLUSIVE");

    QElapsedTimer pressing;
    pressing.start();
    tap(control<QPushButton>(f->menuPad(), "Command1", Drinks));
    EXPECT_LT(pressing.elapsed(), busyTimeout / 2);
    other.exec("ROLLBACK");
    EXPECT_FALSE(f->session().isStored());
    EXPECT_EQ(control<QPushButton>(f->menuPad(), "Command1", Drinks)->text(), "ドリンク");
    EXPECT_EQ(control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "生ビール");
    EXPECT_TRUE(msgbox::shownTexts().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
}

} // namespace
