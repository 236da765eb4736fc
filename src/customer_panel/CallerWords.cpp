/*
 * Turns the caller-ID codes O, P and C into the words the screens show, and checks a text against
 * those same three words.
 */
#include "customer_panel/CallerWords.h"

namespace customerpanel {

QString codeWord(const QString& code)
{
    if (code == QLatin1String("O"))
        return QStringLiteral("非通知");
    if (code == QLatin1String("P"))
        return QStringLiteral("通知拒否");
    if (code == QLatin1String("C"))
        return QStringLiteral("公衆電話");
    return QString();
}

bool isCodeWord(const QString& text)
{
    // An empty text is never a code word, because each of the three codes gives a non-empty word.
    for (const char* code : {"O", "P", "C"})
        if (text == codeWord(QLatin1String(code)))
            return true;
    return false;
}

} // namespace customerpanel
