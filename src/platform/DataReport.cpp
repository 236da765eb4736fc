/*
 * Sizes and paints a banded report on one long page, placing every band's controls in twips and
 * scaling them to device units as they are drawn. paperPoints and paint read the same band heights
 * and margins, so the paper height matches the bands that paint stacks.
 */
#include "platform/DataReport.h"

#include "platform/PdfTextMap.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace datareport {

namespace {

constexpr double kTwipsPerPoint = 20;
// A CJK font's em box sits this far (in ems) above its baseline.
constexpr double kAscent = 0.88;

double paperWidthPoints()
{
    // 80 mm at 72 points per inch of 25.4 mm comes to about 226.8 points.
    return kPaperWidthMm * 72 / 25.4;
}

int bandsHeight(const Design& d, int rows)
{
    // A 600-twip report header, a 300-twip page header, four 250-twip detail bands and a 300-twip
    // report footer give 2200 twips.
    return d.reportHeader.height + d.pageHeader.height + d.detail.height * rows + d.reportFooter.height
           + d.pageFooter.height;
}

QString captionText(const QString& caption, const QDateTime& at)
{
    QString out = caption;
    out.replace("%d", at.date().toString("yyyy/MM/dd"));
    out.replace("%t", at.time().toString("H:mm:ss"));
    return out;
}

} // namespace

QSizeF paperPoints(const Design& design, int rows)
{
    // Adding 285 twips above and below gives 2200 + 570 = 2770 twips, which is 138.5 points.
    return QSizeF(paperWidthPoints(), (bandsHeight(design, rows) + 2 * kMarginTwips) / kTwipsPerPoint);
}

void paint(QPainter& p, double unitsPerPoint, const Design& design, const QVector<Row>& rows,
           const QDateTime& printedAt)
{
    const double k = unitsPerPoint / kTwipsPerPoint; // device units per twip
    // The paper is about 4535 twips wide, so a 4000-twip design starts about 268 twips in, and a
    // design wider than the paper starts at 0.
    const double left = std::max(0.0, (paperWidthPoints() * kTwipsPerPoint - design.width) / 2);
    const QPaintDevice* dev = p.device();
    const double deviceDpi = dev ? dev->logicalDpiY() : 72;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Lines are 15 twips wide, three quarters of a point, but never thinner than one device unit.
    p.setPen(QPen(Qt::black, std::max(1.0, 15 * k)));

    auto band = [&](const Section& s, double top, const Row* row) {
        for (const Control& c : s.controls) {
            const double x = left + c.twips.left();
            const double y = top + c.twips.top();
            if (c.kind == Control::Kind::Line) {
                p.drawLine(QPointF(x * k, y * k), QPointF((x + c.twips.width()) * k, y * k));
                continue;
            }
            // Header and footer bands get no row, so a field in them prints nothing.
            const QString text = c.kind == Control::Kind::Label ? captionText(c.text, printedAt)
                                                                 : (row ? row->value(c.text) : QString());
            if (text.isEmpty())
                continue;
            QFont f;
            if (c.fixedPitch)
                f.setFamilies({"Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
            else
                f.setFamilies({"Noto Sans CJK JP"});
            // A font of pointSize points on the paper, whatever the device's dpi.
            f.setPointSizeF(c.pointSize * unitsPerPoint * 72 / deviceDpi);
            f.setBold(c.bold);
            f = pdftext::printedFont(f);
            const QFontMetricsF fm(f, p.device());
            p.setFont(f);
            // The first baseline sits 0.88 em below the control's top: a 9-point text at one unit
            // per point drops 7.92 units.
            double baseline = y * k + c.pointSize * kAscent * unitsPerPoint;
            for (const QString& line : text.split('\n')) {
                double lx = x * k;
                if (c.alignRight)
                    lx = (x + c.twips.width()) * k - fm.horizontalAdvance(line);
                else if (c.alignCenter)
                    lx = (x + c.twips.width() / 2.0) * k - fm.horizontalAdvance(line) / 2;
                p.drawText(QPointF(lx, baseline), line);
                baseline += c.pointSize * unitsPerPoint; // one line of the font's size
            }
        }
    };

    // Bands stack from the top margin down, and the page footer comes after the report footer.
    double top = kMarginTwips;
    band(design.reportHeader, top, nullptr);
    top += design.reportHeader.height;
    band(design.pageHeader, top, nullptr);
    top += design.pageHeader.height;
    for (const Row& r : rows) {
        band(design.detail, top, &r);
        top += design.detail.height;
    }
    band(design.reportFooter, top, nullptr);
    top += design.reportFooter.height;
    band(design.pageFooter, top, nullptr);
    p.restore();
}

} // namespace datareport
