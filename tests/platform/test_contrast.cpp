#include "platform/contrast.h"

#include <gtest/gtest.h>

namespace {

struct RatioCase {
    QColor a, b;
    double expected;
};

TEST(ContrastRatio, MatchesTheWorkedExamples)
{
    const RatioCase cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(255, 0, 0), QColor(255, 0, 0), 1.0},
        {QColor(64, 64, 64), QColor(255, 0, 0), 2.59},
        {QColor(64, 64, 64), QColor(0, 0, 255), 1.21},
        {QColor(0, 0, 0), QColor(255, 0, 0), 5.25},
        {QColor(255, 255, 255), QColor(0, 0, 255), 8.59},
        {QColor(118, 118, 118), Qt::white, 4.54},
    };
    for (const RatioCase& c : cases)
        EXPECT_NEAR(contrast::ratio(c.a, c.b), c.expected, 0.01) << c.a.name().toStdString() << " on "
                                                                  << c.b.name().toStdString();
}

TEST(ContrastRatio, ReadableColourKeepsThePreferredOneWhereItIsReadable)
{
    const QColor grey(64, 64, 64);
    EXPECT_EQ(contrast::readableOn(QColor(255, 255, 128), grey), grey);
    EXPECT_EQ(contrast::readableOn(QColor(255, 0, 0), grey), QColor(Qt::black));
    EXPECT_EQ(contrast::readableOn(QColor(0, 0, 255), grey), QColor(Qt::white));
}

TEST(ContrastRatio, EveryBackgroundGetsAReadableText)
{
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const QColor back(r, g, b);
                for (const QColor& preferred : {QColor(64, 64, 64), QColor(240, 240, 240), back})
                    ASSERT_GE(contrast::ratio(contrast::readableOn(back, preferred), back), contrast::kReadable)
                        << back.name().toStdString();
            }
}

} // namespace
