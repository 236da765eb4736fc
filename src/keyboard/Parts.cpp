#include "keyboard/Parts.h"

#include <QStringEncoder>
#include <QtEndian>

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

namespace {

QByteArray ansiBytes(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    if (encoder.isValid())
        return encoder.encode(text);
    // Without the code page's table the length is still right; the bytes
    // stand in for the characters.
    return QByteArray(AnsiByteLength(text), '?');
}

void putField(QByteArray& block, int index, quint32 value)
{
    qToLittleEndian(value, block.data() + 4 * index);
}

} // namespace

QByteArray ReconversionRecord(const QString& selection, RecordForm form)
{
    constexpr int kHeader = 32;
    const QString s = selection + QChar(0);
    QByteArray block(kHeader + 2 * int(s.size()) + 1, '\0');
    QByteArray text;
    quint32 strLen = 0, compLen = 0;
    if (form == RecordForm::Ansi) {
        text = ansiBytes(selection) + QByteArray(1, '\0');
        strLen = quint32(AnsiByteLength(selection) + 1);
        compLen = quint32(AnsiByteLength(selection));
    } else {
        for (QChar c : s) {
            char unit[2];
            qToLittleEndian(c.unicode(), unit);
            text.append(unit, 2);
        }
        strLen = quint32(s.size());
        compLen = quint32(selection.size());
    }
    putField(block, 0, kHeader); // dwSize: the header alone
    putField(block, 1, 0);       // dwVersion
    putField(block, 2, strLen);
    putField(block, 3, kHeader); // dwStrOffset
    putField(block, 4, compLen);
    putField(block, 5, 0);       // dwCompStrOffset
    putField(block, 6, compLen); // dwTargetStrLen
    putField(block, 7, 0);       // dwTargetStrOffset
    block.replace(kHeader, qMin(text.size(), block.size() - kHeader), text.left(block.size() - kHeader));
    return block;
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
