#include "keyboard/Parts.h"

#include <QStringEncoder>

namespace Parts {

bool InputMethodOffers(ReconversionWay)
{
    return false;
}

bool ImeReconvert(QWidget*)
{
    // The ways are tried in order and the first one offered takes the
    // request; with none offered nothing is asked and nothing changes.
    return InputMethodOffers(ReconversionWay::MessageProtocol)
        || InputMethodOffers(ReconversionWay::ReconversionString)
        || InputMethodOffers(ReconversionWay::InputMethodLibrary);
}

int AnsiByteLength(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QStringEncoder encoder("windows-31j");
    if (encoder.isValid())
        return int(QByteArray(encoder.encode(text)).size());
    // Without the code page's table: ASCII and half-width katakana take one
    // byte, everything else two.
    int bytes = 0;
    for (QChar c : text)
        bytes += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
    return bytes;
}

} // namespace Parts
