/*
 * Turns colours into relative luminance through the sRGB curve and channel weights, then into a
 * contrast ratio; readableOn falls straight to black or white, while readableShadeOn first steps
 * the preferred colour darker or lighter until the goal ratio is met.
 */
#include "platform/contrast.h"

#include <QtGlobal>
#include <cmath>

namespace contrast {

namespace {

double linear(double channel)
{
    // Undoes the sRGB encoding of one channel in 0 to 1: a straight line near black, the power
    // curve above it.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the ratio finite on black: black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& preferred)
{
    if (ratio(preferred, background) >= kReadable)
        return preferred;
    const QColor black(0, 0, 0), white(255, 255, 255);
    return ratio(black, background) >= ratio(white, background) ? black : white;
}

QColor readableShadeOn(const QColor& background, const QColor& preferred, double goal)
{
    if (ratio(preferred, background) >= goal)
        return preferred;
    const QColor black(0, 0, 0), white(255, 255, 255);
    const bool darken = ratio(black, background) >= ratio(white, background);
    // A grey's shades are greys: a grey text (the days of the months around
    // a calendar's) stays grey, and so stays told from black text.
    QColor shade = preferred.toRgb();
    for (int step = 0; step < 64; ++step) {
        shade = darken ? shade.darker(106) : shade.lighter(106);
        if (ratio(shade, background) >= goal)
            return shade.toRgb();
    }
    return darken ? black : white;
}

} // namespace contrast
