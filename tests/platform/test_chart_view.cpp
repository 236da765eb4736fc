// The chart picture: what it paints for known bars, that a long run of days
// paints every point, and which labels it puts under the axis.
#include "platform/ChartView.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// How many pixels of each column of the picture have this colour.
QVector<int> colouredPerColumn(const QImage& image, const QColor& colour)
{
    QVector<int> counts(image.width(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++counts[x];
    return counts;
}

// The runs of neighbouring columns that hold the colour: (first, last).
QVector<std::pair<int, int>> runs(const QVector<int>& counts)
{
    QVector<std::pair<int, int>> found;
    for (int x = 0; x < counts.size(); ++x) {
        if (counts[x] == 0)
            continue;
        if (!found.isEmpty() && found.last().second == x - 1)
            found.last().second = x;
        else
            found.append({x, x});
    }
    return found;
}

QImage painted(const ChartData& data, QSize size = {400, 300})
{
    ChartView view;
    view.resize(size);
    view.setData(data);
    return view.grab().toImage();
}

ChartData bars(QStringList categories, QVector<double> values)
{
    ChartData d;
    d.title = "売上";
    d.legend = false;
    d.categories = std::move(categories);
    d.series = {{"金額", std::move(values)}};
    return d;
}

TEST(ChartViewPainting, EachNonZeroValueGetsABarAsTallAsItsValue)
{
    const QImage image = painted(bars({"月", "火", "水"}, {0, 1000, 500}));
    const QVector<int> counts = colouredPerColumn(image, ChartView::seriesColour(0));
    const QVector<std::pair<int, int>> found = runs(counts);
    // The zero stands at the first third and draws nothing; the others are
    // bars in the second and last thirds, the first twice the second's height.
    ASSERT_EQ(found.size(), 2);
    EXPECT_GT(found[0].first, image.width() / 3);
    EXPECT_LT(found[0].second, image.width() * 2 / 3);
    EXPECT_GT(found[1].first, image.width() * 2 / 3);
    const int tall = counts[(found[0].first + found[0].second) / 2];
    const int half = counts[(found[1].first + found[1].second) / 2];
    EXPECT_GT(tall, image.height() / 3);
    EXPECT_NEAR(tall, 2 * half, 2);
    // The background is white.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
}

TEST(ChartViewPainting, ThreeYearsOfDaysPaintEveryDay)
{
    ChartData d;
    d.type = ChartData::Type::Bars;
    for (int i = 0; i < 1096; ++i)
        d.categories << QString("day %1").arg(i);
    for (int k = 0; k < 3; ++k) {
        QVector<double> values(1096, 10.0 * (k + 1));
        d.series.append({QString("s%1").arg(k), values});
    }
    const QImage image = painted(d, {900, 400});
    // Many days to a pixel: the last series drawn covers the plot from one
    // end to the other.
    const QVector<int> counts = colouredPerColumn(image, ChartView::seriesColour(2));
    EXPECT_GT(std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; }), 600);

    d.type = ChartData::Type::LineMarkers;
    const QImage lines = painted(d, {900, 400});
    const QVector<int> lineCounts = colouredPerColumn(lines, ChartView::seriesColour(0));
    EXPECT_GT(std::count_if(lineCounts.begin(), lineCounts.end(), [](int n) { return n > 0; }), 600);
}

TEST(ChartViewLabels, AtMostFortyEachAtItsOwnPoint)
{
    struct Case {
        int categories;
        int labels;
        int step;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{7, 7, 1}, Case{40, 40, 1}, Case{41, 21, 2}, Case{365, 37, 10},
                          Case{1096, 40, 28}}) {
        ChartView view;
        ChartData d;
        for (int i = 0; i < c.categories; ++i)
            d.categories << QString::number(i);
        view.setData(d);
        const QVector<std::pair<int, QString>> labels = view.axisLabels();
        ASSERT_EQ(labels.size(), c.labels) << c.categories;
        for (int k = 0; k < labels.size(); ++k)
            EXPECT_EQ(labels[k], std::pair(k * c.step, QString::number(k * c.step))) << c.categories;
    }
}

TEST(ChartViewLabels, EmptyAndRepeatedLabelsKeepTheirPoints)
{
    ChartView view;
    view.setData(bars({"", "平日", "平日", "土"}, {1, 2, 3, 4}));
    EXPECT_EQ(view.axisLabels(), (QVector<std::pair<int, QString>>{{0, ""}, {1, "平日"}, {2, "平日"}, {3, "土"}}));
    view.clear();
    EXPECT_TRUE(view.axisLabels().isEmpty());
    EXPECT_TRUE(view.data().series.isEmpty());
}

} // namespace
