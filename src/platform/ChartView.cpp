#include "platform/ChartView.h"
#include "platform/fitstyle.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int kPad = 6;

// A fixed palette that stays readable on white, in the order series come.
const QColor kPalette[] = {
    QColor(32, 110, 190), QColor(236, 120, 30), QColor(60, 160, 70),
    QColor(200, 50, 50),  QColor(130, 90, 180), QColor(120, 80, 60),
};

double valueAt(const ChartData::Series& s, int i)
{
    return i < s.values.size() && std::isfinite(s.values[i]) ? s.values[i] : 0;
}

// A round step (1, 2 or 5 times a power of ten, never below 1: the axis
// shows whole numbers) that cuts span into about `parts` pieces.
double niceStep(double span, int parts)
{
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return std::max(1.0, nice * power);
}

// Many or long labels stand upright so each shows in full.
bool uprightLabels(const QStringList& categories)
{
    return categories.size() > 6
           || std::any_of(categories.begin(), categories.end(), [](const QString& c) { return c.size() > 8; });
}

QString wholeNumber(double v)
{
    return QString::asprintf("%.0f", v);
}


// The value axis: from 0 (or the lowest value below it) to a round step
// above the highest, with a little room over the tallest bar.
struct ValueScale {
    double bottom = 0, top = 1, step = 1;
};

ValueScale valueScale(const ChartData& data)
{
    double lo = 0, hi = 0;
    for (const ChartData::Series& s : data.series)
        for (int i = 0; i < data.categories.size(); ++i) {
            lo = std::min(lo, valueAt(s, i));
            hi = std::max(hi, valueAt(s, i));
        }
    hi *= 1.05;
    ValueScale v;
    v.step = niceStep(hi > lo ? hi - lo : 1, 5);
    v.bottom = std::floor(lo / v.step) * v.step;
    v.top = std::max(v.bottom + v.step, std::ceil(hi / v.step) * v.step);
    return v;
}

// Draws the title across the top of area and returns the height it took.
double drawTitle(QPainter& p, const QFont& base, const QRectF& area, const QString& title)
{
    QFont font = base;
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    const int h = QFontMetrics(font).height();
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), h), Qt::AlignCenter, title);
    return h + kPad;
}

// Draws the legend, one swatch and name per series centred along the
// bottom of area, and returns the height it took.
double drawLegend(QPainter& p, const QFont& font, const QRectF& area, const QVector<ChartData::Series>& series)
{
    constexpr int gap = 16;
    const QFontMetrics fm(font);
    const int h = fm.height();
    const int swatch = h * 2 / 3;
    int width = -gap;
    for (const ChartData::Series& s : series)
        width += swatch + 4 + fm.horizontalAdvance(s.name) + gap;
    double x = area.center().x() - width / 2.0;
    const double y = area.bottom() - h;
    p.setFont(font);
    p.setPen(Qt::black);
    for (int k = 0; k < series.size(); ++k) {
        p.fillRect(QRectF(x, y + (h - swatch) / 2.0, swatch, swatch), ChartView::seriesColour(k));
        x += swatch + 4;
        const int w = fm.horizontalAdvance(series[k].name);
        p.drawText(QRectF(x, y, w, h), Qt::AlignLeft | Qt::AlignVCenter, series[k].name);
        x += w + gap;
    }
    return h + kPad;
}

// Where things stand in the plot: category i's centre and a value's height.
struct Plot {
    QRectF rect;
    ValueScale scale;
    double slot; // the width of one category
    double x(int i) const { return rect.left() + (i + 0.5) * slot; }
    double y(double v) const
    {
        return rect.bottom() - (v - scale.bottom) / (scale.top - scale.bottom) * rect.height();
    }
};

// Bars grouped per category, side by side, each at least a pixel wide; one
// call per series.
void drawBars(QPainter& p, const Plot& plot, const ChartData& data)
{
    const int n = int(data.categories.size());
    const int count = int(data.series.size());
    const double group = plot.slot * 0.8;
    const double width = group / count;
    const int zero = int(std::round(plot.y(0)));
    p.setPen(Qt::NoPen);
    for (int k = 0; k < count; ++k) {
        QVector<QRect> bars;
        bars.reserve(n);
        for (int i = 0; i < n; ++i) {
            const double v = valueAt(data.series[k], i);
            if (v == 0)
                continue;
            const double left = plot.rect.left() + i * plot.slot + (plot.slot - group) / 2;
            const int x0 = int(std::round(left + k * width));
            const int x1 = std::max(x0 + 1, int(std::round(left + (k + 1) * width)));
            const int y = int(std::round(plot.y(v)));
            bars.append(QRect(x0, std::min(y, zero), x1 - x0, std::max(1, std::abs(zero - y))));
        }
        p.setBrush(ChartView::seriesColour(k));
        p.drawRects(bars);
    }
}

// One poly-line per series, with markers where the points stand apart. A
// pen wider than a pixel strokes a long zig-zag very slowly (a tenth of a
// second for three years of days), so a run longer than the labels can
// name one by one is drawn a pixel wide.
void drawLines(QPainter& p, const Plot& plot, const ChartData& data)
{
    const int n = int(data.categories.size());
    const int penWidth = n <= ChartView::kMostLabels ? 2 : 1;
    const bool markers = data.type == ChartData::Type::LineMarkers && plot.slot >= 4;
    const double radius = std::min(6.0, plot.slot) / 2;
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int k = 0; k < data.series.size(); ++k) {
        QPolygonF line;
        line.reserve(n);
        for (int i = 0; i < n; ++i)
            line.append(QPointF(plot.x(i), plot.y(valueAt(data.series[k], i))));
        p.setPen(QPen(ChartView::seriesColour(k), penWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        if (markers) {
            p.setPen(Qt::NoPen);
            p.setBrush(ChartView::seriesColour(k));
            for (const QPointF& pt : line)
                p.drawEllipse(pt, radius, radius);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setData(ChartData data)
{
    m_data = std::move(data);
    update();
}

void ChartView::clear()
{
    setData({});
}

QColor ChartView::seriesColour(int i)
{
    constexpr int n = int(std::size(kPalette));
    return kPalette[((i % n) + n) % n];
}

QVector<std::pair<int, QString>> ChartView::axisLabels() const
{
    const int n = int(m_data.categories.size());
    const int step = (n + kMostLabels - 1) / kMostLabels;
    QVector<std::pair<int, QString>> labels;
    for (int i = 0; i < n; i += step)
        labels.append({i, m_data.categories[i]});
    return labels;
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QRectF area = QRectF(rect()).adjusted(kPad, kPad, -kPad, -kPad);
    if (!m_data.title.isEmpty())
        area.setTop(area.top() + drawTitle(p, font(), area, m_data.title));
    const int n = int(m_data.categories.size());
    if (n == 0 || m_data.series.isEmpty())
        return;
    if (m_data.legend)
        area.setBottom(area.bottom() - drawLegend(p, font(), area, m_data.series));

    // The axes' labels in the program's smallest font: the values
    // right-aligned on the left, the categories below, upright when many or
    // long.
    QFont small = font();
    small.setPointSize(fitstyle::kMinPointSize);
    const QFontMetrics sfm(small);
    const ValueScale scale = valueScale(m_data);
    int valueWidth = 0;
    for (double v = scale.bottom; v <= scale.top + scale.step / 2; v += scale.step)
        valueWidth = std::max(valueWidth, sfm.horizontalAdvance(wholeNumber(v)));
    const QVector<std::pair<int, QString>> labels = axisLabels();
    const bool upright = uprightLabels(m_data.categories);
    double labelHeight = sfm.height();
    if (upright) {
        int longest = 0;
        for (const auto& [i, text] : labels)
            longest = std::max(longest, sfm.horizontalAdvance(text));
        labelHeight = std::min<double>(longest, area.height() / 3);
    }

    QRectF rect = area;
    rect.setLeft(area.left() + valueWidth + kPad);
    rect.setTop(area.top() + sfm.height() / 2.0);
    rect.setBottom(area.bottom() - labelHeight - kPad);
    if (rect.width() < 1 || rect.height() < 1)
        return;
    const Plot plot{rect, scale, rect.width() / n};

    // Grid lines and the value labels beside them.
    p.setFont(small);
    p.setPen(Qt::black);
    QVector<QLineF> grid;
    for (double v = scale.bottom; v <= scale.top + scale.step / 2; v += scale.step) {
        const double y = std::round(plot.y(v)) + 0.5;
        grid.append(QLineF(rect.left(), y, rect.right(), y));
        p.drawText(QRectF(area.left(), y - sfm.height() / 2.0, valueWidth, sfm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, wholeNumber(v));
    }
    p.setPen(QColor(224, 224, 224));
    p.drawLines(grid);

    if (m_data.type == ChartData::Type::Bars)
        drawBars(p, plot, m_data);
    else
        drawLines(p, plot, m_data);

    // The axes, a tick at each labelled point, and the labels.
    p.setPen(QColor(96, 96, 96));
    const double axisY = std::round(plot.y(0)) + 0.5;
    QVector<QLineF> axes{QLineF(rect.left(), rect.top(), rect.left(), rect.bottom()),
                         QLineF(rect.left(), axisY, rect.right(), axisY)};
    for (const auto& [i, text] : labels)
        axes.append(QLineF(plot.x(i), rect.bottom(), plot.x(i), rect.bottom() + 3));
    p.drawLines(axes);

    p.setPen(Qt::black);
    const double labelTop = rect.bottom() + kPad;
    for (const auto& [i, text] : labels) {
        if (text.isEmpty())
            continue;
        if (upright) {
            p.save();
            p.translate(plot.x(i), labelTop);
            p.rotate(-90);
            p.drawText(QRectF(-labelHeight, -sfm.height() / 2.0, labelHeight, sfm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, sfm.elidedText(text, Qt::ElideRight, int(labelHeight)));
            p.restore();
        } else {
            p.drawText(QRectF(plot.x(i) - plot.slot / 2, labelTop, plot.slot, labelHeight),
                       Qt::AlignHCenter | Qt::AlignTop, sfm.elidedText(text, Qt::ElideRight, int(plot.slot)));
        }
    }
}
