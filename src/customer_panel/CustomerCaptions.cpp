/*
 * Turns the stored sex and age-band codes into the customer panel's captions and colours; an
 * unknown code gives an empty caption or light grey.
 */
#include "customer_panel/CustomerCaptions.h"

namespace customerCaptions {

QString sexText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("男性");
    case 2:
        return QStringLiteral("女性");
    default:
        return QString();
    }
}

QColor sexColour(int code)
{
    switch (code) {
    case 1:
        return QColor(0, 0, 255);
    case 2:
        return QColor(255, 128, 128);
    default:
        return QColor(224, 224, 224);
    }
}

QString ageBandText(int code)
{
    if (code < 1 || code > 18)
        return QString();
    // Two codes share a decade: code 1 gives 10 + 0·10 = 10 and code 18 gives 10 + 8·10 = 90. An
    // odd code is the first half, an even one the second.
    const int decade = 10 + (code - 1) / 2 * 10;
    return QString::number(decade) + (code % 2 == 1 ? QStringLiteral("代前半") : QStringLiteral("代後半"));
}

} // namespace customerCaptions
