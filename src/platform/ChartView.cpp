#include "platform/ChartView.h"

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

    if (!m_data.title.isEmpty()) {
        QFont titleFont = font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
        const int h = QFontMetrics(titleFont).height();
        p.setFont(titleFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), area.top(), area.width(), h), Qt::AlignCenter, m_data.title);
        area.setTop(area.top() + h + kPad);
    }
    const int n = int(m_data.categories.size());
    if (n == 0 || m_data.series.isEmpty())
        return;

    if (m_data.legend) {
        const QFontMetrics fm(font());
        const int h = fm.height();
        const int swatch = h * 2 / 3;
        int width = 0;
        for (const ChartData::Series& s : m_data.series)
            width += swatch + 4 + fm.horizontalAdvance(s.name) + 16;
        double x = area.center().x() - (width - 16) / 2.0;
        const double y = area.bottom() - h;
        p.setFont(font());
        for (int k = 0; k < m_data.series.size(); ++k) {
            p.fillRect(QRectF(x, y + (h - swatch) / 2.0, swatch, swatch), seriesColour(k));
            x += swatch + 4;
            p.setPen(Qt::black);
            const int w = fm.horizontalAdvance(m_data.series[k].name);
            p.drawText(QRectF(x, y, w, h), Qt::AlignLeft | Qt::AlignVCenter, m_data.series[k].name);
            x += w + 16;
        }
        area.setBottom(y - kPad);
    }

    // The value axis: from 0 (or the lowest value below it) to a round
    // step above the highest, with a little room over the tallest bar.
    double lo = 0, hi = 0;
    for (const ChartData::Series& s : m_data.series)
        for (int i = 0; i < n; ++i) {
            lo = std::min(lo, valueAt(s, i));
            hi = std::max(hi, valueAt(s, i));
        }
    hi = hi > 0 ? hi * 1.05 : 0;
    const double step = niceStep(hi > lo ? hi - lo : 1, 5);
    const double bottom = std::floor(lo / step) * step;
    const double top = std::max(bottom + step, std::ceil(hi / step) * step);

    QFont small = font();
    small.setPointSize(7);
    const QFontMetrics sfm(small);
    p.setFont(small);
    int valueWidth = 0;
    for (double v = bottom; v <= top + step / 2; v += step)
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

    QRectF plot = area;
    plot.setLeft(area.left() + valueWidth + kPad);
    plot.setTop(area.top() + sfm.height() / 2.0);
    plot.setBottom(area.bottom() - labelHeight - kPad);
    if (plot.width() < 1 || plot.height() < 1)
        return;
    const auto yOf = [&](double v) { return plot.bottom() - (v - bottom) / (top - bottom) * plot.height(); };
    const double slot = plot.width() / n;
    const auto xOf = [&](int i) { return plot.left() + (i + 0.5) * slot; };

    // Grid lines and the value labels beside them.
    QVector<QLineF> grid;
    for (double v = bottom; v <= top + step / 2; v += step) {
        const double y = std::round(yOf(v)) + 0.5;
        grid.append(QLineF(plot.left(), y, plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y - sfm.height() / 2.0, valueWidth, sfm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, wholeNumber(v));
    }
    p.setPen(QColor(224, 224, 224));
    p.drawLines(grid);

    const int count = int(m_data.series.size());
    if (m_data.type == ChartData::Type::Bars) {
        // Bars grouped per category, side by side; each at least a pixel wide.
        const double group = slot * 0.8;
        const double width = group / count;
        const int zero = int(std::round(yOf(0)));
        p.setPen(Qt::NoPen);
        for (int k = 0; k < count; ++k) {
            QVector<QRect> bars;
            bars.reserve(n);
            for (int i = 0; i < n; ++i) {
                const double v = valueAt(m_data.series[k], i);
                if (v == 0)
                    continue;
                const int x0 = int(std::round(plot.left() + i * slot + (slot - group) / 2 + k * width));
                const int x1 = std::max(x0 + 1, int(std::round(plot.left() + i * slot + (slot - group) / 2 + (k + 1) * width)));
                const int y = int(std::round(yOf(v)));
                bars.append(QRect(x0, std::min(y, zero), x1 - x0, std::max(1, std::abs(zero - y))));
            }
            p.setBrush(seriesColour(k));
            p.drawRects(bars);
        }
    } else {
        // One poly-line per series; markers where the points stand apart.
        // A pen wider than a pixel strokes a long zig-zag very slowly (a
        // tenth of a second for three years of days), so a run longer than
        // the labels can name one by one is drawn a pixel wide.
        p.setRenderHint(QPainter::Antialiasing, true);
        const int penWidth = n <= kMostLabels ? 2 : 1;
        const bool markers = m_data.type == ChartData::Type::LineMarkers && slot >= 4;
        const double marker = std::min(6.0, slot);
        for (int k = 0; k < count; ++k) {
            QPolygonF line;
            line.reserve(n);
            for (int i = 0; i < n; ++i)
                line.append(QPointF(xOf(i), yOf(valueAt(m_data.series[k], i))));
            p.setPen(QPen(seriesColour(k), penWidth));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(line);
            if (markers) {
                p.setPen(Qt::NoPen);
                p.setBrush(seriesColour(k));
                for (const QPointF& pt : line)
                    p.drawEllipse(pt, marker / 2, marker / 2);
            }
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // The axes, a tick at each labelled point, and the labels.
    p.setPen(QColor(96, 96, 96));
    const double axisY = std::round(yOf(0)) + 0.5;
    QVector<QLineF> axes{QLineF(plot.left(), plot.top(), plot.left(), plot.bottom()),
                         QLineF(plot.left(), axisY, plot.right(), axisY)};
    for (const auto& [i, text] : labels)
        axes.append(QLineF(xOf(i), plot.bottom(), xOf(i), plot.bottom() + 3));
    p.drawLines(axes);

    p.setPen(Qt::black);
    const double labelTop = plot.bottom() + kPad;
    for (const auto& [i, text] : labels) {
        if (text.isEmpty())
            continue;
        if (upright) {
            p.save();
            p.translate(xOf(i), labelTop);
            p.rotate(-90);
            p.drawText(QRectF(-labelHeight, -sfm.height() / 2.0, labelHeight, sfm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, sfm.elidedText(text, Qt::ElideRight, int(labelHeight)));
            p.restore();
        } else {
            p.drawText(QRectF(xOf(i) - slot / 2, labelTop, slot, labelHeight), Qt::AlignHCenter | Qt::AlignTop,
                       sfm.elidedText(text, Qt::ElideRight, int(slot)));
        }
    }
}
