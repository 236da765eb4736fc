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
