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

// A coloured text keeps its hue where a shade of it can be read: red
// weekends stay red, only darker; a grey stays a grey, the other months'
// days on a calendar told from the month's black ones.
TEST(ContrastRatio, AShadeOfTheColourIsReadableAndKeepsItsHue)
{
    enum Keeps { Hue, Grey, Nothing };
    struct Case {
        QColor back, preferred;
        Keeps keeps;
    };
    const Case cases[] = {
        {Qt::white, QColor(255, 0, 0), Hue},        // weekends on a calendar, 4.0 as they are
        {QColor(255, 192, 203), QColor(255, 0, 0), Hue},
        {QColor(0, 0, 128), QColor(0, 0, 255), Hue},  // lighter on a dark background
        {Qt::white, QColor(190, 190, 190), Grey},     // other months' days, 1.9 as they are
        {QColor(128, 128, 128), QColor(100, 100, 100), Grey},
        {QColor(0, 0, 0), QColor(0, 0, 0), Nothing},  // black on the shop's black: white
    };
    for (const Case& c : cases) {
        const QColor shade = contrast::readableShadeOn(c.back, c.preferred);
        SCOPED_TRACE(c.preferred.name().toStdString() + " on " + c.back.name().toStdString() + " gives "
                     + shade.name().toStdString());
        EXPECT_GE(contrast::ratio(shade, c.back), contrast::kReadable);
        if (c.keeps == Hue) {
            EXPECT_NEAR(shade.toHsv().hsvHue(), c.preferred.toHsv().hsvHue(), 2);
        } else if (c.keeps == Grey) {
            EXPECT_TRUE(shade.red() == shade.green() && shade.green() == shade.blue());
            EXPECT_NE(shade, QColor(Qt::black));
        }
    }
    // Readable already: kept as it is.
    EXPECT_EQ(contrast::readableShadeOn(Qt::white, QColor(200, 0, 0)), QColor(200, 0, 0));
    // A higher goal: a darker shade, still of the same hue.
    const QColor blue = contrast::readableShadeOn(Qt::white, QColor(48, 140, 198), 5.5);
    EXPECT_GE(contrast::ratio(blue, Qt::white), 5.5);
    EXPECT_NEAR(blue.toHsv().hsvHue(), QColor(48, 140, 198).toHsv().hsvHue(), 2);
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51)
                for (const QColor& preferred :
                     {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), QColor(190, 190, 190)})
                    ASSERT_GE(contrast::ratio(contrast::readableShadeOn(QColor(r, g, b), preferred), QColor(r, g, b)),
                              contrast::kReadable);
}

} // namespace
