// The trimming rule for typed text: half-width and full-width spaces at
// either end go, everything else stays; and the rule that refuses control
// characters in typed text.
#include "shared/Trim.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, TypedSpacesOfBothWidthsGoFromBothEnds)
{
    struct Case {
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {
        {u"", u""},
        {u"   ", u""},
        {u"　　", u""},
        {u" 　高橋 健一　 ", u"高橋 健一"},
        {u"高橋　健一", u"高橋　健一"},     // blanks inside stay
        {u"\t高橋\n", u"\t高橋\n"},       // other white space is text
        {u"\u00A0高橋\u00A0", u"\u00A0高橋\u00A0"},
        {u"ｱｲｳ ", u"ｱｲｳ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Module1::Trim(QString::fromUtf16(c.typed)), QString::fromUtf16(c.kept))
            << QString::fromUtf16(c.typed).toStdString();
}

// Walked over every character of the basic plane: the control characters
// (C0, DEL, C1) and the line and paragraph separators are refused wherever
// they stand; a box of several lines takes "\n" and nothing else of them.
TEST(HasControlCharacter, ControlsAndLineSeparatorsAnywhereInTheText)
{
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QChar c{char16_t(u)};
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        for (const QString& text : {QString(c), "高橋" + QString(c) + "健一", "健一" + QString(c)}) {
            EXPECT_EQ(Module1::HasControlCharacter(text), control) << int(u);
            EXPECT_EQ(Module1::HasControlCharacter(text, true), control && u != u'\n') << int(u);
        }
    }
}

} // namespace
