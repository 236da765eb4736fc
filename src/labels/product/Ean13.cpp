/*
 * Computes the EAN-13 check digit, checks whole codes against it, and draws a valid code's bars
 * through zint, which is bound at run time on first use. DrawBars checks the code first, then has
 * zint encode it into a list of vector rectangles. It measures the bars' own bounding box, so
 * zint's margins drop out, and scales each rectangle into the caller's area, snapping horizontal
 * edges to whole modules. Every failure, from a bad code to an unusable library or an empty
 * symbol, throws std::runtime_error.
 */
#include "labels/product/Ean13.h"

#include "platform/lazylib.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <zint.h>

namespace ean13 {

// Example: "400638133393" weighs 4·1+0·3+0·1+6·3+3·1+8·3+1·1+3·3+3·1+3·3+9·1+3·3 = 89, which gives
// a check digit of 1.
std::optional<int> CheckDigit(const QString& digits)
{
    if (digits.size() != 12 && digits.size() != 13)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c < QChar('0') || c > QChar('9'))
            return std::nullopt;
        // Even indexes (0-based) weigh 1 and odd ones 3. A 13th character must still be a digit,
        // but it is left out of the sum.
        if (i < 12)
            sum += (c.unicode() - '0') * (i % 2 ? 3 : 1);
    }
    // The outer % 10 turns a sum that is already a multiple of 10 into 0 rather than 10: a sum of
    // 90 gives 0, a sum of 89 gives 1.
    return (10 - sum % 10) % 10;
}

bool IsValid(const QString& code)
{
    const auto check = CheckDigit(code);
    // CheckDigit also accepts 12 digits, so the size test is what demands the 13th digit that is
    // compared.
    return code.size() == 13 && check && code.at(12).unicode() - '0' == *check;
}

namespace {

// zint, loaded when bars are first drawn rather than linked (see
// platform/lazylib.h): the entry points the drawing uses.
struct Zint {
    decltype(&ZBarcode_Create) create = nullptr;
    decltype(&ZBarcode_Delete) destroy = nullptr;
    decltype(&ZBarcode_Encode_and_Buffer_Vector) encodeVector = nullptr;
};

// The zint the program is built against, bound once; throws when it cannot
// be loaded.
const Zint& zint()
{
    // Both statics are built on the first call only. lib.ok() is tested on every call, so a
    // library that failed to load makes each later call throw as well.
    static lazylib::Library lib(TARVONI_ZINT_SONAME);
    static const Zint api = [] {
        Zint z;
        lib.bind(z.create, "ZBarcode_Create");
        lib.bind(z.destroy, "ZBarcode_Delete");
        lib.bind(z.encodeVector, "ZBarcode_Encode_and_Buffer_Vector");
        return z;
    }();
    if (!lib.ok())
        throw std::runtime_error("the barcode library cannot be used: " + lib.error().toStdString());
    return api;
}

} // namespace

void DrawBars(QPainter& painter, const QString& code, const QRectF& area)
{
    if (!IsValid(code))
        throw std::runtime_error("not an EAN-13 code: " + code.toStdString());
    const Zint& z = zint();
    // The deleter is zint's own delete, so the symbol is freed on every exit, including each throw
    // below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(z.create(), z.destroy);
    if (!symbol)
        throw std::runtime_error("zint: out of memory");
    symbol->symbology = BARCODE_EANX;
    // No digits under the bars and no side whitespace, so only bar rectangles come back.
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const QByteArray data = code.toLatin1();
    // Results below ZINT_ERROR are warnings and are let through; only errors abort.
    if (z.encodeVector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                          int(data.size()), 0)
        >= ZINT_ERROR)
        throw std::runtime_error(std::string("zint: ") + symbol->errtxt);
    const zint_vector* v = symbol->vector;
    if (!v || v->width <= 0 || v->height <= 0)
        throw std::runtime_error("zint: no bars for " + code.toStdString());
    // The bars alone fill the area: zint's quiet zones are left out.
    double left = v->width, right = 0, top = v->height, bottom = 0;
    // Bounding box of the bars in zint's units; it starts inverted, so any rectangle narrows it.
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        left = std::min<double>(left, r->x);
        right = std::max<double>(right, r->x + r->width);
        top = std::min<double>(top, r->y);
        bottom = std::max<double>(bottom, r->y + r->height);
    }
    if (right <= left || bottom <= top)
        throw std::runtime_error("zint: no bars for " + code.toStdString());
    // Bars and spaces are whole modules: each edge is placed by its module.
    const double modules = 95;
    // perModule is zint units per module and module is area units per module. With an area 190
    // wide, module is 2, and a bar edge three modules from the left guard lands at area.left()+6.
    const double perModule = (right - left) / modules;
    const double module = area.width() / modules;
    // Rounding to whole modules keeps bar widths equal even when zint's scale does not divide the
    // area evenly.
    const auto edge = [&](double x) { return area.left() + std::round((x - left) / perModule) * module; };
    // Vertically there is no snapping: the bars' height is simply stretched to fill the area.
    const double sy = area.height() / (bottom - top);
    // save/restore leaves the caller's pen and brush as they were.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        const double x = edge(r->x);
        painter.drawRect(QRectF(x, area.top() + (r->y - top) * sy, edge(r->x + r->width) - x, r->height * sy));
    }
    painter.restore();
}

} // namespace ean13
