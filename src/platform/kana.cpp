/*
 * Folds hiragana and half-width katakana into full-width katakana for searching, joining a
 * half-width letter with a separate voiced or semi-voiced mark that follows it; replaceLast swaps
 * a text's last character through two tables paired by position.
 */
#include "platform/kana.h"

namespace kana {

namespace {

// Half-width katakana U+FF66..U+FF9D to full-width katakana.
const char16_t kHalfToFull[] = {
    u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', // FF66-FF6F
    u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', // FF70-FF79
    u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', // FF7A-FF83
    u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', // FF84-FF8D
    u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', // FF8E-FF97
    u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン',                         // FF98-FF9D
};

bool canVoice(char16_t c)
{
    return QStringView(u"カキクケコサシスセソタチツテトハヒフヘホウ").contains(QChar(c));
}

bool canSemiVoice(char16_t c)
{
    return QStringView(u"ハヒフヘホ").contains(QChar(c));
}

} // namespace

QString fold(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        // Hiragana and katakana lie 0x60 apart, so あ U+3042 becomes ア U+30A2.
        if (c >= 0x3041 && c <= 0x3096) { // hiragana
            out += QChar(char16_t(c + 0x60));
            continue;
        }
        if (c >= 0xFF66 && c <= 0xFF9D) {
            char16_t full = kHalfToFull[c - 0xFF66];
            // A half-width voiced mark is its own character after the letter; looking ahead lets
            // the pair become one letter, and ++i then skips the mark.
            const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
            if (next == 0xFF9E && canVoice(full)) { // ﾞ
                // A voiced katakana follows its plain letter by one code point (カ U+30AB, ガ
                // U+30AC) and a semi-voiced one by two (ハ U+30CF, パ U+30D1); the letter after ウ is
                // not ヴ, so ヴ is named.
                full = full == u'ウ' ? u'ヴ' : char16_t(full + 1);
                ++i;
            } else if (next == 0xFF9F && canSemiVoice(full)) { // ﾟ
                full = char16_t(full + 2);
                ++i;
            }
            out += QChar(full);
            continue;
        }
        // A mark after a letter that cannot take it becomes the full-width standalone mark.
        if (c == 0xFF9E) {
            out += QChar(u'゛');
            continue;
        }
        if (c == 0xFF9F) {
            out += QChar(u'゜');
            continue;
        }
        out += QChar(c);
    }
    return out;
}

QString replaceLast(const QString& text, QStringView from, QStringView to)
{
    if (text.isEmpty())
        return text;
    const qsizetype at = from.indexOf(text.back());
    // A position past the end of `to` has no partner, so the text is returned unchanged.
    if (at < 0 || at >= to.size())
        return text;
    return text.left(text.size() - 1) + to[at];
}

} // namespace kana
