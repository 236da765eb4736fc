#include "platform/WorkbookChart.h"

#include "platform/Workbook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QSet>
#include <QValueAxis>
#include <algorithm>

namespace xl {

namespace {

QString seriesName(const Worksheet& sheet, const ChartSeries& s)
{
    if (s.nameRow > 0 && s.nameColumn > 0)
        return sheet.shownText(s.nameRow, s.nameColumn);
    return s.name;
}

double numberAt(const Worksheet& sheet, int r, int c)
{
    const Cell* cell = sheet.cell(r, c);
    return cell && (cell->kind == Cell::Kind::Number || cell->kind == Cell::Kind::Formula) ? cell->number : 0;
}

// At most this many labels under a chart; a longer run of categories (the
// days of a year) labels every n-th point, so the labels stay readable and
// the chart is drawn quickly.
constexpr int kMostLabels = 40;

// The horizontal axis over the categories, each point at its index.
QAbstractAxis* categoryAxis(const QStringList& categories)
{
    QFont small;
    small.setPointSize(7);
    // Many or long labels stand upright so each shows in full.
    const auto longest = std::max_element(categories.begin(), categories.end(),
                                          [](const QString& a, const QString& b) { return a.size() < b.size(); });
    const bool upright = categories.size() > 6 || (longest != categories.end() && longest->size() > 8);
    const qsizetype n = categories.size();
    if (n <= kMostLabels) {
        auto* axis = new QBarCategoryAxis;
        axis->append(categories);
        axis->setLabelsFont(small);
        if (upright)
            axis->setLabelsAngle(-90);
        return axis;
    }
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qsizetype step = (n + kMostLabels - 1) / kMostLabels;
    for (qsizetype i = 0; i < n; i += step)
        axis->append(categories[i], double(i));
    axis->setRange(-0.5, double(n) - 0.5);
    axis->setLabelsFont(small);
    axis->setLabelsAngle(-90);
    axis->setGridLineVisible(false);
    return axis;
}

} // namespace

QChart* toQChart(const Worksheet& sheet, const Chart& chart)
{
    auto* q = new QChart;
    q->setTitle(chart.title);
    q->legend()->setVisible(chart.legend);
    q->legend()->setAlignment(Qt::AlignBottom);
    if (chart.series.isEmpty())
        return q;

    const Area cat = chart.series.first().categories;
    const Area first = chart.series.first().values;
    const int points = first.bottom - first.top + 1;
    QStringList categories;
    for (int i = 0; i < points; ++i) {
        QStringList parts;
        if (cat.top > 0)
            for (int c = cat.left; c <= cat.right; ++c)
                parts << sheet.shownText(cat.top + i, c);
        categories << (parts.isEmpty() ? QString::number(i + 1) : parts.join(' '));
    }
    // The axis drops an empty or repeated label, which would set the bars
    // against the wrong labels: such a label gets zero-width spaces until
    // it is one of its own.
    QSet<QString> seen;
    for (QString& label : categories) {
        if (label.isEmpty())
            label = QChar(0x200B);
        while (seen.contains(label))
            label += QChar(0x200B);
        seen.insert(label);
    }

    QAbstractAxis* xAxis = categoryAxis(categories);
    auto* yAxis = new QValueAxis;
    yAxis->setLabelFormat("%.0f");
    q->addAxis(xAxis, Qt::AlignBottom);
    q->addAxis(yAxis, Qt::AlignLeft);
    double top = 0;

    const bool lines = chart.type == Chart::Type::Line || chart.type == Chart::Type::LineMarkers;
    QBarSeries* bars = lines ? nullptr : new QBarSeries;
    for (const ChartSeries& s : chart.series) {
        QVector<double> values;
        for (int r = s.values.top; r <= s.values.bottom; ++r)
            for (int c = s.values.left; c <= s.values.right; ++c)
                values << numberAt(sheet, r, c);
        for (double v : values)
            top = std::max(top, v);
        if (lines) {
            auto* line = new QLineSeries;
            line->setName(seriesName(sheet, s));
            for (int i = 0; i < values.size(); ++i)
                line->append(i, values[i]);
            line->setPointsVisible(chart.type == Chart::Type::LineMarkers);
            q->addSeries(line);
            line->attachAxis(xAxis);
            line->attachAxis(yAxis);
        } else {
            auto* set = new QBarSet(seriesName(sheet, s));
            for (double v : values)
                *set << v;
            bars->append(set);
        }
    }
    if (bars) {
        q->addSeries(bars);
        bars->attachAxis(xAxis);
        bars->attachAxis(yAxis);
    }
    yAxis->setRange(0, top > 0 ? top * 1.1 : 1);
    yAxis->applyNiceNumbers();
    return q;
}

} // namespace xl
