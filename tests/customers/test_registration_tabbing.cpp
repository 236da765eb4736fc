// Tab walks registration's controls on the window: the result grid, which
// lies beyond the narrow window's edge until a search widens it, is passed
// by until then.
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"

#include <QApplication>
#include <QSet>
#include <QTest>

namespace {

class RegistrationTabbingTest : public fixture::SampleShopTest {};

// The controls Tab reaches from the name box in one round.
QList<QWidget*> tabRound(FrmURec* r)
{
    QList<QWidget*> reached;
    r->Text17->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == r->Text17)
            break;
        reached << now;
    }
    return reached;
}

TEST_F(RegistrationTabbingTest, TabReachesOnlyControlsOnTheWindow)
{
    FrmURec* r = FrmURec::instance();
    r->show();
    r->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    const QList<QWidget*> narrow = tabRound(r);
    ASSERT_FALSE(narrow.isEmpty());
    for (QWidget* w : narrow) {
        const QRect on(w->mapTo(r, QPoint(0, 0)), w->size());
        EXPECT_TRUE(r->rect().intersects(on)) << w->objectName().toStdString() << " lies off the window";
    }
    EXPECT_FALSE(narrow.contains(r->List));

    // A search widens the window: the grid is in the round.
    r->Command4->click();
    EXPECT_TRUE(tabRound(r).contains(r->List));
}

} // namespace
