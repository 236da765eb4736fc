#include "labels/CustomerBarcode.h"

#include <QStringList>

namespace labels {

namespace {

// Full-width letters, digits and signs and the ideographic space become
// their half-width forms; the Japanese punctuation and the katakana that an
// address number may hold become half-width too.
QString narrow(const QString& text)
{
    static const QString wide = QStringLiteral("。「」、・ーノ");
    static const QString half = QStringLiteral("｡｢｣､･ｰﾉ");
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            out += QChar(' ');
        else if (const qsizetype k = wide.indexOf(ch); k >= 0)
            out += half[k];
        else
            out += ch;
    }
    return out;
}

// The check-sum value of a data character; -1 for one that has none.
int charValue(QChar ch)
{
    bool ok = false;
    const int v = BarcodeCheckChar(QString(ch)).toInt(&ok);
    return ok && v >= 0 && v <= 18 ? v : -1;
}

} // namespace

QString BarcodeCheckChar(const QString& character)
{
    if (character == "-")
        return "10";
    if (character.size() == 1 && character[0] >= 'A' && character[0] <= 'H')
        return QString::number(character[0].unicode() - 'A' + 11);
    return character;
}

CustomerBarcode BuildCustomerBarcode(const QString& postalCode, const QString& addressNumber)
{
    CustomerBarcode result;
    const auto fail = [&result] {
        result = CustomerBarcode();
        result.failed = true;
        return result;
    };

    QString t = narrow(addressNumber);
    // Longer words first, where one holds another.
    for (const char* word : {"丁目", "丁", "番地", "番", "号", "地割", "線", "の", "ﾉ"})
        t.replace(QString::fromUtf8(word), "-");
    for (const char* sign : {"&", "/", ".", "・", "･", "。", "｡", "+", "*", "=", "\\", "@", "#", "!", "%"})
        t.remove(QString::fromUtf8(sign));

    if (t.isEmpty())
        return fail();
    if (t.startsWith('-'))
        t.remove(0, 1);
    if (t.isEmpty())
        return result;
    if (t.endsWith('-'))
        t.chop(1);
    if (t.isEmpty())
        return result;
    if (t.endsWith('F'))
        t.chop(1);
    if (t.isEmpty())
        return result;

    // Letters become a control code and a digit: A-J "A0".."A9", K-T
    // "B0".."B9", U-Z "C0".."C5".
    QString coded;
    for (QChar ch : t.toUpper()) {
        if (ch >= 'A' && ch <= 'Z') {
            const int n = ch.unicode() - 'A';
            coded += QChar(char16_t('A' + n / 10));
            coded += QChar(char16_t('0' + n % 10));
        } else {
            coded += ch;
        }
    }
    if (coded.size() < 13)
        coded += QString(13 - coded.size(), 'D');
    coded.truncate(13);

    const QString data = postalCode + coded;
    int sum = 0;
    for (int i = 0; i < 20; ++i) {
        if (i >= data.size())
            return fail();
        const int v = charValue(data[i]);
        if (v < 0)
            return fail();
        sum += v;
    }
    const int check = (19 - sum % 19) % 19;
    const QString checkChar = check < 10 ? QString::number(check)
                            : check == 10 ? QString("-")
                                          : QString(QChar(char16_t('A' + check - 11)));
    result.dataText = data;
    result.text = "(" + data + checkChar + ")";
    return result;
}

} // namespace labels
