#include "shared/Trim.h"

namespace Module1 {

namespace {

bool isTypedBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

} // namespace

QString Trim(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isTypedBlank(text[from]))
        ++from;
    while (to > from && isTypedBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace Module1

namespace Module1 {

bool HasControlCharacter(const QString& text, bool multiLine)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (multiLine && (u == u'\n' || u == u'\r' || u == u'\t'))
            continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

} // namespace Module1
