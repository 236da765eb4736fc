/*
 * Normalises telephone numbers for comparison and storage: each character first has a full-width
 * digit narrowed to half-width, then digits keeps only digits, withoutSeparators drops only
 * separators, and sameNumber compares the digit strings.
 */
#include "platform/phone.h"

#include <algorithm>

namespace phone {

namespace {

// c as a half-width digit when it is a full-width one.
QChar narrowDigit(QChar c)
{
    // The offset from full-width zero maps '３' to '0' + 3, that is '3'.
    if (c >= u'０' && c <= u'９')
        return QChar(char16_t(u'0' + (c.unicode() - u'０')));
    return c;
}

} // namespace

bool isSeparator(QChar c)
{
    return c.isSpace() || c.category() == QChar::Punctuation_Dash
           || QStringView(u"ーｰ−－()（）.．").contains(c);
}

QString digits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        c = narrowDigit(c);
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

QString withoutSeparators(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isSeparator(c))
            out += narrowDigit(c);
    return out;
}

bool onlyDigitsAndSeparators(const QString& text)
{
    // Empty text passes, as all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        c = narrowDigit(c);
        return (c >= u'0' && c <= u'9') || isSeparator(c);
    });
}

bool sameNumber(const QString& a, const QString& b)
{
    const QString digitsOfA = digits(a);
    // Two texts without digits never match: "abc" and "-" give two empty strings, and the
    // emptiness check rejects them.
    return !digitsOfA.isEmpty() && digitsOfA == digits(b);
}

} // namespace phone
