/*
 * Which characters carry no text, and text cleaned for an XML file with that test. Line breaks and
 * tabs are turned into "\n" and blanks before isControl is asked, since it would drop "\r", "\n",
 * "\t" and the separators. What is left that isControl refuses, or U+FFFE or U+FFFF, goes.
 */
#include "platform/textchars.h"

namespace textchars {

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

QString forXml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\r') {
            // A "\r" with a "\n" after it is one break, so "a\r\nb" gives "a\nb".
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u'\n';
        } else if (u == u'\n' || u == 0x85 || c.category() == QChar::Separator_Line
                   || c.category() == QChar::Separator_Paragraph) {
            out += u'\n';
        } else if (u == u'\t') {
            out += u' ';
        } else if (!isControl(c) && u != 0xFFFE && u != 0xFFFF) {
            out += c;
        }
    }
    return out;
}

} // namespace textchars
