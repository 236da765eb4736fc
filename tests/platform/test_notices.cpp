// Notices (message boxes that do not hold up their caller) on the real
// boxes, the script off: a notice shows and waits for its answer whatever
// window was active when it was posted and whatever closes afterwards.
#include "fixtures/Forms.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The notices on the screen.
QList<QMessageBox*> shownNotices()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

void answer(QMessageBox* box)
{
    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
}

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override { msgbox::scriptStop(); }
    void TearDown() override
    {
        for (QMessageBox* box : shownNotices())
            answer(box);
        fixture::closeAllForms();
        msgbox::scriptStart();
    }
};

TEST_F(NoticeTest, ANoticeOutlivesTheWindowThatWasActiveWhenItWasPosted)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> afterwards;
    };
    const Case cases[] = {
        {"the window is destroyed (a form unloaded)", [](QWidget* w) { delete w; }},
        {"the window is hidden", [](QWidget* w) { w->hide(); }},
        {"the window is closed and deleted on close",
         [](QWidget* w) {
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> busy = new QWidget;
        busy->setWindowTitle("処理中･･･");
        busy->show();
        busy->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(busy));

        msgbox::post("印刷されていません。", msgbox::Style::Exclamation);
        c.afterwards(busy);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();

        QList<QMessageBox*> boxes = shownNotices();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->text(), "印刷されていません。");
        EXPECT_EQ(boxes[0]->windowTitle(), msgbox::defaultTitle());
        EXPECT_EQ(msgbox::pendingNotices(), 1);

        // Answered, it goes, and the next notice shows.
        answer(boxes[0]);
        EXPECT_EQ(msgbox::pendingNotices(), 0);
        msgbox::post("次のお知らせ");
        boxes = shownNotices();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->text(), "次のお知らせ");
        answer(boxes[0]);
        delete busy.data();
    }
}

// A notice destroyed unanswered (the program ending, say) lets the next one
// show rather than holding the queue for ever.
TEST_F(NoticeTest, ANoticeDestroyedUnansweredLetsTheNextOneShow)
{
    msgbox::post("一つ目");
    msgbox::post("二つ目");
    QList<QMessageBox*> boxes = shownNotices();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), "一つ目");
    delete boxes[0];
    QApplication::processEvents();
    boxes = shownNotices();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), "二つ目");
}

// A notice that no longer holds is withdrawn by its key, never by its
// words: shown, its box closes and the next one shows; waiting, it never
// shows; a key no notice has, or a notice posted without one, changes
// nothing. Two holders that happen to say the same are one box, which
// stays until both have withdrawn it.
TEST_F(NoticeTest, AWithdrawnNoticeGoesByItsKeyWhetherShownOrWaiting)
{
    const msgbox::NoticeKey first{"documents 1"}, second{"documents 2"}, third{"documents 3"}, fourth{"documents 4"};
    msgbox::post(first, "一つ目");
    msgbox::post(second, "二つ目");
    msgbox::post(third, "三つ目");
    msgbox::post("三つ目");
    QPointer<QMessageBox> shown = shownNotices().value(0);
    ASSERT_TRUE(shown);
    msgbox::withdraw(second);
    msgbox::withdraw(msgbox::NoticeKey{"ない"});
    EXPECT_EQ(shownNotices(), QList<QMessageBox*>{shown.data()});
    EXPECT_EQ(msgbox::pendingNotices(), 3);

    // Posted again under its key while it is there: still one notice.
    msgbox::post(first, "一つ目");
    // The same words for another wait: the box stays while either holds.
    msgbox::post(fourth, "一つ目");
    EXPECT_EQ(msgbox::pendingNotices(), 3);
    msgbox::withdraw(first);
    QApplication::processEvents();
    EXPECT_EQ(shownNotices(), QList<QMessageBox*>{shown.data()});
    msgbox::withdraw(fourth);
    QApplication::processEvents();
    QList<QMessageBox*> boxes = shownNotices();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), "三つ目");
    EXPECT_EQ(msgbox::pendingNotices(), 2);

    // The one posted without a key is another notice: it shows next.
    msgbox::withdraw(third);
    QApplication::processEvents();
    boxes = shownNotices();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), "三つ目");
    EXPECT_EQ(msgbox::pendingNotices(), 1);
}

} // namespace
