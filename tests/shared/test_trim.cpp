// The trimming rule for typed text: half-width and full-width spaces at
// either end go, everything else stays.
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

} // namespace
