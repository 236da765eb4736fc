// EAN-13 (JAN) check digits against worked examples, and which codes the
// program takes for valid.
#include "labels/product/Ean13.h"

#include <QImage>
#include <QStringList>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(Ean13, CheckDigitsOfWorkedExamples)
{
    struct Case {
        const char* digits;
        int check;
    };
    const Case cases[] = {
        {"400638133393", 1}, // 4006381333931
        {"978020137962", 4}, // ISBN 978-0-201-37962-4
        {"590123412345", 7}, // 5901234123457
        {"490123456789", 4}, // 4901234567894
        {"456995111617", 9}, // 4569951116179
        {"453000000001", 5}, // the sample shop's codes
        {"453000000002", 2},
        {"453000000003", 9},
        {"000000000000", 0}, // a sum of 0 needs no addition
        {"123456789012", 8},
    };
    for (const Case& c : cases) {
        const QString twelve = QString::fromLatin1(c.digits);
        EXPECT_EQ(ean13::CheckDigit(twelve), c.check) << c.digits;
        // The check digit of a full code is read from its first 12 digits.
        EXPECT_EQ(ean13::CheckDigit(twelve + "0"), c.check) << c.digits;
        EXPECT_TRUE(ean13::IsValid(twelve + QString::number(c.check))) << c.digits;
        EXPECT_FALSE(ean13::IsValid(twelve + QString::number((c.check + 1) % 10))) << c.digits;
    }
}

TEST(Ean13, OnlyTwelveOrThirteenDigitsHaveACheckDigit)
{
    const QStringList notCodes = {"", "40063813339", "40063813339311", "40063813339a", " 400638133393", "４００６３８１３３３９３"};
    for (const QString& bad : notCodes)
        EXPECT_FALSE(ean13::CheckDigit(bad)) << bad.toStdString();
    EXPECT_FALSE(ean13::IsValid("400638133393"));
}

TEST(Ean13, BarsAreDrawnForAValidCodeOnly)
{
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ean13::DrawBars(p, "4006381333931", QRectF(0, 0, 400, 100));
    }
    // 95 modules: the left guard (bar, space, bar) starts at the left edge.
    const int module = 400 / 95;
    EXPECT_EQ(img.pixelColor(1, 50), Qt::black);
    EXPECT_EQ(img.pixelColor(module + 1, 50), Qt::white);
    EXPECT_EQ(img.pixelColor(2 * module + 1, 50), Qt::black);
    QPainter p(&img);
    EXPECT_THROW(ean13::DrawBars(p, "4006381333932", QRectF(0, 0, 400, 100)), std::runtime_error);
}

} // namespace
