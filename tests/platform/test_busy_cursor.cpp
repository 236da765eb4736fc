#include "platform/ui.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>

namespace {

Qt::CursorShape shown()
{
    const QCursor* c = QApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

// The hourglass shows while any busy scope lives, nested or not, and the
// pointer someone else set is back once they have all ended.
TEST(BusyCursor, ShowsUntilTheOutermostScopeEnds)
{
    {
        ui::BusyCursor outer;
        EXPECT_EQ(shown(), Qt::WaitCursor);
        {
            ui::BusyCursor inner;
            EXPECT_EQ(shown(), Qt::WaitCursor);
        }
        EXPECT_EQ(shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        ui::BusyCursor busy;
        EXPECT_EQ(shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(shown(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
