// EAN-13 (JAN) check digits against worked examples, which codes the
// program takes for valid, and the product label's bars as a label printer
// prints them, read back with zbarimg.
#include "labels/product/Ean13.h"
#include "labels/product/ProductLabel.h"

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QPainter>
#include <QTemporaryDir>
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

// The label as a printer of `dpi` prints it: each dot black or white.
QImage printedLabel(int dpi, const QString& code)
{
    const QSizeF paper = productlabel::PaperPoints();
    QImage img(int(paper.width() * dpi / 72), int(paper.height() * dpi / 72), QImage::Format_Grayscale8);
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        productlabel::Paint(p, dpi / 72.0, {{3050, 4320, 6, code}, {2500, 4415, 20, code, true}});
    }
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x)
            line[x] = line[x] < 128 ? 0 : 255;
    }
    return img;
}

TEST(ProductLabelBars, EveryBarIsWholeModulesOfWholeDotsAndScansAt203And300Dpi)
{
    const QString code = "4530000000015";
    // 0.264 mm, the symbol's smallest module, is 2.11 dots at 203 dpi and
    // 3.12 at 300: 3 and 4 whole dots.
    for (const auto& [dpi, dots] : {std::pair{203, 3}, std::pair{300, 4}}) {
        const QImage img = printedLabel(dpi, code);
        // Across the bars, 1 mm below their top: 59 bars and spaces, each 1
        // to 4 modules of `dots` dots.
        const int y = int((4415 + 80) / 1440.0 * dpi + dpi / 25.4);
        QList<int> runs;
        int x = 0;
        while (x < img.width() && img.pixelColor(x, y) != Qt::black)
            ++x;
        const int firstBar = x;
        int lastBlack = x;
        for (int run = 0; x < img.width(); x += run) {
            const QColor c = img.pixelColor(x, y);
            for (run = 0; x + run < img.width() && img.pixelColor(x + run, y) == c; ++run) {
            }
            if (c == Qt::black)
                lastBlack = int(runs.size());
            runs << run;
        }
        runs = runs.mid(0, lastBlack + 1);
        ASSERT_EQ(runs.size(), 59) << dpi;
        for (int run : runs)
            EXPECT_TRUE(run % dots == 0 && run / dots >= 1 && run / dots <= 4) << dpi << " dpi: a run of " << run;
        // Tall enough for a scanner: 12 mm and more.
        int height = 0;
        const int bar = int(4415 / 1440.0 * dpi) + 1;
        for (int yy = 0; yy < img.height(); ++yy)
            height += img.pixelColor(firstBar, yy) == Qt::black && yy > bar;
        EXPECT_GE(height * 25.4 / dpi, 12) << dpi;

        QTemporaryDir dir;
        const QString png = dir.filePath("label.png");
        ASSERT_TRUE(img.save(png));
        QProcess zbar;
        zbar.start("zbarimg", {"--quiet", "--raw", "-Sdisable", "-Sean13.enable", png});
        ASSERT_TRUE(zbar.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), code) << dpi << " dpi";
    }
}

} // namespace
