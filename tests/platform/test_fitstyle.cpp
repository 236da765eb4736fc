// The program's style draws scroll bars and group boxes' frames from
// pixmaps it keeps: each must look as the base style draws it, on the first
// drawing and on the drawings from what was kept, whatever its size, slider,
// state, title and colours.
#include "platform/fitstyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Makes the protected initStyleOption callable, so the test fills a QStyleOptionSlider just as the
// bar fills it before painting itself.
class Bar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    using QScrollBar::initStyleOption;
};

QImage drawn(QStyle* style, const QStyleOptionSlider& option, const QWidget* widget)
{
    // The image has a 4-pixel margin on every side, so a 16x280 bar gives 24x288. The painter is
    // translated by 4, so the drawing never starts at the device origin, and anything that ends up
    // in the wrong place shows as a difference.
    QImage image(option.rect.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    // An opaque grey behind the bar lets two drawings be compared pixel by pixel, the background
    // included.
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.translate(4, 4);
    p.setClipRect(option.rect); // as a bar painting itself is clipped
    style->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, widget);
    return image;
}

// Counts the distinct pixel values. The test uses this to tell a real drawing from a flat fill
// before trusting an equality between two images.
int colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// The program's style, with nothing kept yet, and its base style.
class FitStyleTest : public ::testing::Test {
protected:
    // Runs before each test, so every case starts with the pixmap cache emptied after the
    // program's style is installed.
    void SetUp() override
    {
        fitstyle::install();
        QPixmapCache::clear();
        program = QApplication::style();
        // A separate instance of the proxy's base style, created by name, draws the reference
        // images, so its output does not come from anything the program's style has kept.
        base.reset(QStyleFactory::create(qobject_cast<QProxyStyle*>(program)->baseStyle()->name()));
        // Stops the test when the factory knows no style of that name, since every later
        // comparison needs the reference style.
        ASSERT_TRUE(base);
    }
    QStyle* program = nullptr;
    std::unique_ptr<QStyle> base;
};

TEST_F(FitStyleTest, ScrollBarsLookAsTheBaseStyleDrawsThem)
{

    // One scroll bar to draw. The range maximum, page step and value set the slider's length and
    // position. The active subcontrol and the extra state give hover and press. For example, a
    // page of 800 against a range of 20 leaves the slider nearly the whole groove.
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int maximum, page, value;
        QStyle::SubControls active;
        QStyle::State extra;
        bool enabled;
        const char* what;
    };
    const Case cases[] = {
        {Qt::Vertical, {16, 280}, 500, 10, 0, QStyle::SC_None, {}, true, "tall bar of a long list, at the top"},
        {Qt::Vertical, {16, 280}, 500, 10, 250, QStyle::SC_None, {}, true, "the same, half way down"},
        {Qt::Vertical, {16, 280}, 20, 10, 20, QStyle::SC_None, {}, true, "long slider at the end"},
        {Qt::Horizontal, {850, 16}, 20, 800, 0, QStyle::SC_None, {}, true, "wide slider"},
        {Qt::Horizontal, {850, 16}, 20, 800, 0, QStyle::SC_ScrollBarSlider, QStyle::State_MouseOver, true,
         "wide slider under the mouse"},
        {Qt::Horizontal, {850, 16}, 20, 800, 0, QStyle::SC_ScrollBarSlider, QStyle::State_Sunken, true,
         "wide slider held down"},
        {Qt::Vertical, {16, 280}, 500, 10, 0, QStyle::SC_ScrollBarAddLine, QStyle::State_Sunken, true,
         "down arrow pressed"},
        {Qt::Vertical, {16, 280}, 500, 10, 0, QStyle::SC_None, {}, false, "disabled"},
    };
    for (const Case& c : cases) {
        Bar bar(c.orientation);
        bar.resize(c.size);
        bar.setRange(0, c.maximum);
        bar.setPageStep(c.page);
        bar.setValue(c.value);
        bar.setEnabled(c.enabled);
        QStyleOptionSlider option;
        bar.initStyleOption(&option);
        option.subControls = QStyle::SC_All; // as the bar paints itself
        option.activeSubControls = c.active;
        option.state |= c.extra;
        const QImage expected = drawn(base.get(), option, &bar);
        // With more than 4 colours required, two blank images cannot pass the comparisons below as
        // equal.
        ASSERT_GT(colours(expected), 4) << c.what << ": the base style drew no bar";
        // The first call draws with nothing kept for this option. The identical second call can be
        // served from what the first one kept, and both must match the base style exactly.
        EXPECT_EQ(drawn(program, option, &bar), expected) << c.what << ", first drawing";
        EXPECT_EQ(drawn(program, option, &bar), expected) << c.what << ", drawn again";
    }

    // Other colours make another bar, never the one kept for the first.
    Bar bar(Qt::Vertical);
    bar.resize(16, 280);
    bar.setRange(0, 500);
    QStyleOptionSlider option;
    bar.initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    (void)drawn(program, option, &bar);
    option.palette.setColor(QPalette::Button, QColor(200, 80, 80));
    option.palette.setColor(QPalette::Window, QColor(30, 30, 90));
    // Only the Button and Window colours differ from the first drawing, so a result taken from
    // that drawing would show the old colours.
    EXPECT_EQ(drawn(program, option, &bar), drawn(base.get(), option, &bar));
}

// The largest difference of one colour channel between two images.
int largestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Every channel except alpha is compared. Both images are filled opaque, so alpha does
            // not vary.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

QImage frameDrawn(QStyle* style, const QGroupBox& box, const QColor& behind)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    // The group box frame gets the same 4-pixel margin as the scroll bars, over the case's own
    // background colour.
    QImage image(box.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    image.fill(behind);
    QPainter p(&image);
    p.translate(4, 4); // as a box inside a window is painted
    style->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &p, &box);
    return image;
}

TEST_F(FitStyleTest, GroupBoxFramesLookAsTheBaseStyleDrawsThem)
{

    // One group box: its size, title and checkable flag, and the colour behind the frame, which
    // the kept pixmap must not fix in place.
    struct Case {
        QSize size;
        const char* title;
        bool checkable;
        QColor behind;
    };
    const Case cases[] = {
        {{453, 214}, "注文", false, QColor(240, 240, 240)},
        {{453, 214}, "", false, QColor(240, 240, 240)}, // the same size without a title
        {{50, 37}, "", false, QColor(200, 215, 235)},
        {{300, 120}, "ポイント", true, QColor(30, 30, 90)},
        {{453, 164}, "注文", false, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        QGroupBox box(QString::fromUtf8(c.title));
        box.setCheckable(c.checkable);
        box.resize(c.size);
        const QImage expected = frameDrawn(base.get(), box, c.behind);
        // A frame drawn over a flat fill must add colours, or the comparison would pass on an
        // empty image.
        ASSERT_GT(colours(expected), 2) << c.size.width() << "x" << c.size.height() << ": no frame drawn";
        // Up to 1 per channel of difference is allowed for the frames, unlike the scroll bars,
        // which must match exactly.
        EXPECT_LE(largestDifference(frameDrawn(program, box, c.behind), expected), 1)
            << c.size.width() << "x" << c.size.height() << " " << c.title << ", first drawing";
        EXPECT_LE(largestDifference(frameDrawn(program, box, c.behind), expected), 1)
            << c.size.width() << "x" << c.size.height() << " " << c.title << ", drawn again";
    }
}

} // namespace
