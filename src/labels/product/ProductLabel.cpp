#include "labels/product/ProductLabel.h"

#include "labels/product/Ean13.h"
#include "platform/PdfTextMap.h"
#include "shared/Module1.h"
#include "shared/Trim.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace productlabel {

namespace {

constexpr double kTwipsPerPoint = 20;
// The bars of a barcode line: 95 modules of at least 0.264 mm (80 % of the
// nominal size, the symbol's smallest), each a whole number of the
// printer's dots, so that every bar and space is printed as wide as the
// symbol has it (0.264 mm is 2.11 dots at 203 dpi: 3 dots, 0.375 mm). A
// hand scanner needs the bars taller than the line's font: they take the
// 13 mm the paper leaves below the digits.
constexpr double kModuleMm = 0.264;
// Modules of blank paper a scanner needs beside the bars (the symbol's
// quiet zones are 11 and 7 modules; the left one lies on the label).
constexpr int kRightQuietModules = 7;
constexpr double kBarsHeightMm = 13;
constexpr double kPaperWidthMm = 80;
constexpr double kPaperHeightMm = 95;
// Texts end 1 mm before the paper's right edge, twips.
constexpr double kRightEdgeTwips = (kPaperWidthMm - 1) * 72 / 25.4 * kTwipsPerPoint;
// The name's line: where it starts (after the caption 名称： in 8 points),
// its size, and the room down to the first material's line.
constexpr int kNameX = 1800, kNameY = 1470, kNameRoomTwips = 1820 - 1470;
constexpr double kNameSize = 12;
// Made smaller in half points, to this size on one line, then wrapped over
// two lines down to the size of the label's small lines.
constexpr double kNameSmallest = 8;
constexpr double kSmallLines = 6;
constexpr double kLineSpacing = 1.2;

QFont fontOf(double points)
{
    QFont f;
    f.setFamilies({"Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
    f.setPointSizeF(points);
    return pdftext::printedFont(f);
}

// Width in twips of a text drawn at `size` points, measured at 720 dpi.
double textTwips(const QString& text, double size)
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(28346);
        i.setDotsPerMeterY(28346);
        return i;
    }();
    return QFontMetricsF(fontOf(size), &device).horizontalAdvance(text) / 10 * kTwipsPerPoint;
}

// The longest start of text that fits in `room` twips at size points, in
// whole characters: a character beyond the Basic Multilingual Plane (two
// UTF-16 code units, the first measuring nothing alone) is never split.
qsizetype fittingStart(const QString& text, double size, double room)
{
    qsizetype n = 0;
    while (n < text.size()) {
        const bool pair = text[n].isHighSurrogate() && n + 1 < text.size() && text[n + 1].isLowSurrogate();
        const qsizetype next = n + (pair ? 2 : 1);
        if (textTwips(text.left(next), size) > room)
            break;
        n = next;
    }
    return n;
}

// The name's lines: one, made smaller where it is too long; else two,
// smaller still as far as the room below it allows. What two lines at the
// small lines' size cannot hold is left off (Cut names it).
QVector<Line> nameLines(const QString& name)
{
    const double room = kRightEdgeTwips - kNameX;
    for (double s = kNameSize; s >= kNameSmallest; s -= 0.5)
        if (textTwips(name, s) <= room)
            return {{kNameX, kNameY, s, name}};
    for (double s = kNameSmallest; s >= kSmallLines; s -= 0.5) {
        if (s * (1 + kLineSpacing) * kTwipsPerPoint > kNameRoomTwips + kNameSmallest * kTwipsPerPoint * 0.05 && s > kSmallLines)
            continue;
        const qsizetype first = fittingStart(name, s, room);
        const QString rest = name.mid(first);
        if (textTwips(rest, s) <= room || s == kSmallLines) {
            const int second = kNameY + int(std::lround(s * kLineSpacing * kTwipsPerPoint));
            return {{kNameX, kNameY, s, name.left(first)},
                    {kNameX, second, s, rest.left(fittingStart(rest, s, room))}};
        }
    }
    return {{kNameX, kNameY, kSmallLines, name}};
}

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
    };
    lines += nameLines(t.name);
    lines += QVector<Line>{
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

QStringList Cut(const QVector<Line>& lines, const Texts& texts)
{
    QStringList cut;
    QString name;
    for (const Line& l : lines) {
        if (l.barcode)
            continue;
        if (l.y >= kNameY && l.y < kNameY + kNameRoomTwips && l.x == kNameX)
            name += l.text;
        if (l.x + textTwips(l.text, l.size) > kRightEdgeTwips + 0.5)
            cut << l.text;
    }
    if (name != texts.name && !cut.contains(texts.name))
        cut.prepend(texts.name);
    return cut;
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
            const double module = std::max(1.0, std::ceil(kModuleMm * dotsPerMm - 1e-6));
            const double size = l.size * unitsPerPoint;
            // Moved left where the wider modules of a coarse printer would
            // leave no quiet zone on the paper.
            const double paperRight = std::floor(kPaperWidthMm * dotsPerMm);
            const double left = std::min(std::round(l.x * k), paperRight - (95 + kRightQuietModules) * module);
            ean13::DrawBars(p, l.text, QRectF(left, l.y * k + size / 5, 95 * module, kBarsHeightMm * dotsPerMm));
            continue;
        }
        if (l.text.isEmpty())
            continue;
        const QFont f = fontOf(l.size * unitsPerPoint * 72 / deviceDpi);
        const QFontMetricsF fm(f, p.device());
        p.setFont(f);
        p.drawText(QPointF(l.x * k, l.y * k + fm.ascent()), l.text);
    }
    p.restore();
}

} // namespace productlabel
