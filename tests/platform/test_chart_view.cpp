// The chart picture: what it paints for known bars, that a long run of days
// paints every point, which labels it puts under the axis, and the chart
// data read from a worksheet.
#include "platform/ChartView.h"
#include "platform/Workbook.h"
#include "platform/WorkbookChart.h"
#include "platform/fitstyle.h"

#include <QImage>
#include <QPaintEngine>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// How many pixels of each column of the picture have this colour's hue
// (a smoothed line's edge is the colour blended with the white behind it).
QVector<int> colouredPerColumn(const QImage& image, const QColor& colour)
{
    // Counts, for each column, the pixels whose hue is within 0.02 of the colour's and whose
    // saturation is above 0.2.
    QVector<int> counts(image.width(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The saturation floor drops the white background and the black or grey text and axes,
            // so only the series colour is counted; the hue window still lets the edges blended
            // with white count.
            if (c.hsvSaturationF() > 0.2 && std::abs(c.hsvHueF() - colour.hsvHueF()) < 0.02)
                ++counts[x];
        }
    return counts;
}

// The runs of neighbouring columns that hold the colour: (first, last).
QVector<std::pair<int, int>> runs(const QVector<int>& counts)
{
    // Merges neighbouring non-zero columns into runs: counts {0,3,3,0,2} give (1,2) and (4,4).
    QVector<std::pair<int, int>> found;
    for (int x = 0; x < counts.size(); ++x) {
        if (counts[x] == 0)
            continue;
        // A column only extends the last run when it directly follows it; a single empty column
        // between them starts a new run.
        if (!found.isEmpty() && found.last().second == x - 1)
            found.last().second = x;
        else
            found.append({x, x});
    }
    return found;
}

// Lays the view out at the given size and grabs it off screen, so the picture depends only on the
// data and the size (400 by 300 unless given).
QImage painted(const ChartData& data, QSize size = {400, 300})
{
    ChartView view;
    view.resize(size);
    view.setData(data);
    return view.grab().toImage();
}

// One series named 金額 over the given categories, with the title 売上 and no legend.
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
    // The coloured pixels in a bar's middle column are its height in pixels; 1000 against 500
    // should give heights two to one, within two pixels.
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
    // 1096 days in three series of 10, 20 and 30, far more points than the 900 pixel picture has
    // columns.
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
    // More than 600 of the 900 columns must hold the colour; a chart that skipped points would
    // leave gaps.
    EXPECT_GT(std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; }), 600);

    // The same data drawn as lines with markers, counted by the first series' colour.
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
    // Each case gives categories, labels and step: label k must sit at point k times step, named
    // by that category. For 365 categories the step is 10 and the labels are 0, 10, …, 360, 37 of
    // them; 1096 gives a step of 28 and 40 labels, 0 to 1092.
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
    // Labels are kept by position, not by text, so an empty label and two equal ones each keep
    // their point.
    EXPECT_EQ(view.axisLabels(), (QVector<std::pair<int, QString>>{{0, ""}, {1, "平日"}, {2, "平日"}, {3, "土"}}));
    // After clear both the labels and the series are empty.
    view.clear();
    EXPECT_TRUE(view.axisLabels().isEmpty());
    EXPECT_TRUE(view.data().series.isEmpty());
}

// A paint device that keeps the point size of every text drawn on it.
class TextSizes : public QPaintDevice {
public:
    // A paint device that draws nothing and only collects the point size of each text item in
    // drawing order.
    explicit TextSizes(QSize size) : m_size(size) {}
    // paintEngine is const, so the engine is mutable to let it record sizes.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<qreal>& sizes() const { return m_engine.sizes; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // A fixed 96 dpi and a pixel ratio of 1 keep the laid-out sizes from depending on the
        // screen the test runs on.
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Only text is recorded; pixmaps and polygons are dropped.
        void drawTextItem(const QPointF&, const QTextItem& item) override { sizes << item.font().pointSizeF(); }
        Type type() const override { return User; }
        QList<qreal> sizes;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// Title, legend, values and categories, lying and upright: no text is
// smaller than the program's smallest.
TEST(ChartViewLabels, EveryTextAtLeastTheSmallestSize)
{
    ChartData few = bars({"月", "火", "水"}, {0, 1000, 500});
    few.legend = true;
    ChartData many;
    many.type = ChartData::Type::Lines;
    for (int i = 0; i < 60; ++i)
        many.categories << QString("2026/11/%1").arg(i % 30 + 1, 2, 10, QChar('0'));
    many.series = {{"金額", QVector<double>(60, 12345)}};
    for (const ChartData& d : {few, many}) {
        ChartView view;
        view.resize(400, 300);
        view.setData(d);
        TextSizes device(view.size());
        view.render(&device);
        // More than three sizes shows the render reached the device, so the minimum below is not
        // taken over an empty list.
        ASSERT_GT(device.sizes().size(), 3); // the texts reached the device
        EXPECT_GE(*std::min_element(device.sizes().begin(), device.sizes().end()), fitstyle::kMinPointSize)
            << d.categories.size() << " categories";
    }
}

TEST(ChartFromSheet, ReadsNamesJoinedCategoriesAndNumbersWithTextAsZero)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    ws.cells(1, 3).setText("金額");
    ws.cells(1, 4).setText("来店");
    const char* const days[][2] = {{"2026/11/28", "土"}, {"2026/11/29", "日"}, {"2026/11/30", ""}};
    for (int r = 0; r < 3; ++r) {
        ws.cells(r + 2, 1).setText(days[r][0]);
        ws.cells(r + 2, 2).setText(days[r][1]);
    }
    ws.cells(2, 3).setNumber(1000);
    ws.cells(3, 3).setText("x");
    ws.cells(4, 3).setNumber(500);
    ws.cells(2, 4).setNumber(1);
    ws.cells(3, 4).setFormula("=1+1", 2);
    xl::Chart chart;
    chart.title = "日別";
    chart.legend = false;
    for (int c : {3, 4})
        chart.series << xl::ChartSeries{{}, 1, c, {2, 1, 4, 2}, {2, c, 4, c}};

    const ChartData d = xl::toChartData(ws, chart);
    EXPECT_EQ(d.title, "日別");
    EXPECT_FALSE(d.legend);
    // The two category columns are joined with a space, kept even when the second is empty.
    EXPECT_EQ(d.categories, QStringList({"2026/11/28 土", "2026/11/29 日", "2026/11/30 "}));
    ASSERT_EQ(d.series.size(), 2);
    EXPECT_EQ(d.series[0].name, "金額");
    // The text x in a value cell counts as 0.
    EXPECT_EQ(d.series[0].values, QVector<double>({1000, 0, 500}));
    EXPECT_EQ(d.series[1].name, "来店");
    // The formula counts as its value 2, and the empty cell in row 4 counts as 0.
    EXPECT_EQ(d.series[1].values, QVector<double>({1, 2, 0}));

    // Without a category area the points are numbered; a fixed name stays.
    chart.series = {xl::ChartSeries{"件数", 0, 0, {0, 0, 0, 0}, {2, 3, 4, 3}}};
    const ChartData numbered = xl::toChartData(ws, chart);
    EXPECT_EQ(numbered.categories, QStringList({"1", "2", "3"}));
    EXPECT_EQ(numbered.series[0].name, "件数");
    // A chart with no series gives no categories.
    EXPECT_TRUE(xl::toChartData(ws, xl::Chart()).categories.isEmpty());
}

TEST(ChartFromSheet, LineChartsStayLinesAndEveryOtherTypeIsBars)
{
    using T = xl::Chart::Type;
    using S = ChartData::Type;
    // Column, bar and pie charts are all drawn as bars; both line types are kept as they are.
    const std::pair<T, S> cases[] = {{T::Column, S::Bars}, {T::Bar, S::Bars},           {T::Pie, S::Bars},
                                     {T::Line, S::Lines},  {T::LineMarkers, S::LineMarkers}};
    xl::Workbook book;
    for (const auto& [type, shown] : cases) {
        xl::Chart chart;
        chart.type = type;
        // Each case reads from a new, empty worksheet of the same book.
        EXPECT_EQ(xl::toChartData(book.addWorksheet(), chart).type, shown) << int(type);
    }
}

} // namespace
