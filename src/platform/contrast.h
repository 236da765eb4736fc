// How well text stands out from its background: the contrast ratio of two
// colours from their relative luminance (sRGB), from 1:1 (the same colour)
// to 21:1 (black on white), as readability guidelines measure it.
#pragma once

#include <QColor>

namespace contrast {

// The ratio a text needs to be read at normal sizes.
constexpr double kReadable = 4.5;

// The relative luminance of a colour, 0 (black) to 1 (white).
double luminance(const QColor& c);
// The contrast ratio of two colours, 1 to 21, whichever is lighter.
double ratio(const QColor& a, const QColor& b);
// The text colour to use on the background: the preferred one when it is
// readable there, else black or white, whichever stands out more.
QColor readableOn(const QColor& background, const QColor& preferred);
// The same for a text whose colour tells something (red weekends, a red
// caption, grey days of other months): the preferred colour where it is
// readable, else a darker (on a light background) or lighter shade of it
// that is (a grey's shades are greys), black or white where no shade of it
// will do. `goal` is the ratio to reach, kReadable or more.
QColor readableShadeOn(const QColor& background, const QColor& preferred, double goal = kReadable);

} // namespace contrast
