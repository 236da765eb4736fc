// Where a window goes: its frame inside the screen's available area, moved as
// little as needed, made smaller only where it cannot fit otherwise.
#include "platform/screenfit.h"

#include <gtest/gtest.h>

namespace {

// 1024x768 with a 24-pixel panel on top; a 1-pixel border and a 20-pixel
// title bar.
const QRect kAvailable(0, 24, 1024, 744);
const QMargins kFrame(1, 20, 1, 5);

struct Case {
    const char* what;
    QRect client;
    QRect placed;
};

TEST(ScreenFitPlace, TheFrameEndsInsideTheAvailableArea)
{
    const Case cases[] = {
        {"fits where it is", QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},
        {"title bar above the top", QRect(4, 1, 500, 400), QRect(4, 44, 500, 400)},
        {"off the right edge", QRect(900, 100, 300, 200), QRect(723, 100, 300, 200)},
        {"off the bottom", QRect(100, 700, 300, 200), QRect(100, 563, 300, 200)},
        {"left of the screen", QRect(-50, 100, 300, 200), QRect(1, 100, 300, 200)},
        {"too wide", QRect(0, 100, 1160, 200), QRect(1, 100, 1022, 200)},
        {"too tall", QRect(4, 1, 1011, 771), QRect(4, 44, 1011, 719)},
        {"exactly the available area", QRect(1, 44, 1022, 719), QRect(1, 44, 1022, 719)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = screenfit::place(c.client, kFrame, kAvailable);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(kAvailable.contains(placed.marginsAdded(kFrame)));
    }
}

TEST(ScreenFitPlace, AFramelessWindowUsesTheWholeArea)
{
    EXPECT_EQ(screenfit::place(QRect(900, 760, 200, 100), QMargins(), QRect(0, 0, 1024, 768)),
              QRect(824, 668, 200, 100));
}

} // namespace
