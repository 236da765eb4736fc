/*
 * Turns stored customer codes into label captions and colours; any other code gives empty text or
 * light grey.
 */
#include "shared/CustomerCodes.h"

namespace customercodes {

QString ageBandCaption(int code)
{
    if (code < 1 || code > 18)
        return QString();
    // Code 3 gives (3 + 1) / 2 × 10 = 20 and, being odd, "20代前半"; code 4 gives "20代後半".
    return QString::number((code + 1) / 2 * 10) + (code % 2 ? "代前半" : "代後半");
}

QString sexCaption(int code)
{
    return code == 1 ? QStringLiteral("男性") : code == 2 ? QStringLiteral("女性") : QString();
}

QColor sexColour(int code)
{
    return code == 1 ? QColor(0, 0, 255) : code == 2 ? QColor(255, 128, 128) : QColor(224, 224, 224);
}

} // namespace customercodes
