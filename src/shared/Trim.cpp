/*
 * Trims typed spaces from both ends of a text, finds control characters in it, and words the
 * message a box shows for them.
 */
#include "shared/Trim.h"

#include "platform/textchars.h"

namespace Module1 {

namespace {

bool isTypedBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

} // namespace

QString Trim(const QString& text)
{
    // from and to close in from both ends, so an all-blank text meets in the middle and gives "".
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
        // Only "\n" is skipped, so "\r" and a tab are still caught in a multi-line box.
        if (multiLine && c == u'\n')
            continue;
        if (textchars::isControl(c))
            return true;
    }
    return false;
}

QString ControlCharacterMessage(const QString& box)
{
    return QString("%1に制御文字が含まれています。制御文字を取り除いてから、もう一度入力して下さい。").arg(box);
}

} // namespace Module1
