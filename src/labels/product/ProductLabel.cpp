#include "labels/product/ProductLabel.h"

#include "labels/product/Ean13.h"
#include "platform/PdfTextMap.h"
#include "shared/Module1.h"
#include "shared/Trim.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace productlabel {

namespace {

constexpr double kTwipsPerPoint = 20;
// The bars of a barcode line: 95 modules of about 0.26 mm (80 % of the
// nominal size), each a whole number of the printer's dots, so that every
// bar and space is printed as wide as the symbol has it (0.264 mm is 2.11
// dots at 203 dpi: bars came out a dot off). A hand scanner needs the bars
// taller than the line's font: they take the 13 mm the paper leaves below
// the digits.
constexpr double kModuleMm = 0.264;
constexpr double kBarsHeightMm = 13;
constexpr double kPaperWidthMm = 80;
constexpr double kPaperHeightMm = 95;

} // namespace

QString ShopCode(const QString& janBox, const QStringList& shopCodes)
{
    // The thirteen digits as they are: a text that only reads as the same
    // number ("04530000000015", "4530000000015.0", "4530000000015abc") is
    // no code of the shop.
    const QString typed = Module1::Trim(janBox);
    for (const QString& code : shopCodes)
        if (!typed.isEmpty() && typed == code)
            return code;
    return QString();
}

QVector<Line> Lines(const Texts& t, const labelstore::Settings& s, const QDate& today)
{
    const QString fmt = "yyyy/MM/dd";
    QVector<Line> lines{
        {1350, 1200, 6, QString()},
        {1300, 1520, 8, "名称："},
        {1700, 1470, 12, t.name},
        {1300, 1820, 6, t.materials[0]},
        {1300, 1950, 6, t.materials[1]},
        {1300, 2080, 6, t.materials[2]},
        {1300, 2210, 6, t.materials[3]},
        {1300, 2340, 6, t.materials[4]},
        {3300, 2520, 20, t.price},
        {1300, 2820, 8, "消費期限"},
        {1300, 2970, 8, t.expiryDate.toString(fmt) + " " + t.expiryHour},
        {3000, 2970, 8, "[税込価格（円）]"},
        {1300, 3220, 6, "保存温度" + t.cold},
        {1300, 3370, 6, t.info},
        {1300, 3520, 6, t.info1},
        {1300, 3700, 6, "発売元：Pardune(株）"},
        {3000, 3700, 6, "製造日：" + today.toString(fmt)},
        {1300, 3830, 6, s.sellerAddress},
        {1300, 3960, 6, "電話：" + s.sellerPhone},
        {1300, 4095, 6, "製造元：Tobrenna　Fennimar店"},
        {1300, 4210, 6, s.shopAddress},
        {1300, 4320, 6, s.shopPhone},
    };
    const QString code = ShopCode(t.jan, s.janCodes);
    if (!code.isEmpty()) {
        lines.push_back({3050, 4320, 6, code});
        lines.push_back({2500, 4415, 20, code, true});
    }
    return lines;
}

QSizeF PaperPoints()
{
    return QSizeF(kPaperWidthMm * 72 / 25.4, kPaperHeightMm * 72 / 25.4);
}

void Paint(QPainter& p, double unitsPerPoint, const QVector<Line>& lines)
{
    const double k = unitsPerPoint / kTwipsPerPoint; // device units per twip
    const QPaintDevice* dev = p.device();
    const double deviceDpi = dev ? dev->logicalDpiY() : 72;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);
    for (const Line& l : lines) {
        if (l.barcode) {
            // As a barcode font draws them: the bars start a fifth of the
            // size below the line's top, clear of the line above. The
            // device's units are the printer's dots.
            const double dotsPerMm = unitsPerPoint * 72 / 25.4;
            const double module = std::max(1.0, std::round(kModuleMm * dotsPerMm));
            const double size = l.size * unitsPerPoint;
            ean13::DrawBars(p, l.text,
                            QRectF(std::round(l.x * k), l.y * k + size / 5, 95 * module, kBarsHeightMm * dotsPerMm));
            continue;
        }
        if (l.text.isEmpty())
            continue;
        QFont f;
        f.setFamilies({"Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
        f.setPointSizeF(l.size * unitsPerPoint * 72 / deviceDpi);
        f = pdftext::printedFont(f);
        const QFontMetricsF fm(f, p.device());
        p.setFont(f);
        p.drawText(QPointF(l.x * k, l.y * k + fm.ascent()), l.text);
    }
    p.restore();
}

} // namespace productlabel
