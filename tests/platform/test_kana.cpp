/*
 * Folds hiragana and half-width katakana to full-width katakana, joining a half-width voicing mark
 * to the kana before it. The SQL search folds both sides of a LIKE, so a hiragana pattern finds a
 * half-width name, and escaped wildcards match only themselves.
 */
#include "fixtures/Installation.h"
#include "platform/kana.h"
#include "shared/DataFiles.h"
#include "platform/db.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char* in;
    const char* out;
};

TEST(KanaFold, HiraganaAndHalfWidthFoldToFullWidthKatakana)
{
    // A half-width voicing mark after a kana with no voiced form stays a separate full-width mark.
    // Text that is not kana passes through unchanged.
    const FoldCase cases[] = {
        {"やまだ", "ヤマダ"},     {"ﾔﾏﾀﾞ", "ヤマダ"},     {"ヤマダ", "ヤマダ"},   {"ﾊﾟﾝ", "パン"},
        {"ﾂﾞﾃﾞﾄﾞ", "ヅデド"},   {"ｳﾞｨ", "ヴィ"},       {"ｱﾞ", "ア゛"},         {"ｰ", "ー"},
        {"abc 123", "abc 123"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kana::fold(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

class KanaSqlTest : public fixture::InstallationTest {};

TEST_F(KanaSqlTest, SqlSearchFindsEitherWidthAndTakesWildcardsLiterally)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK) VALUES (1, '山田', 'ﾔﾏﾀﾞ ﾀﾛｳ'),"
                       " (2, '100%', '100%'), (3, '1000', '1000')");
    db::Database d(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    EXPECT_EQ(d.scalar("SELECT CUSID FROM CUSTOMER WHERE KANAFOLD(CUSNAK) LIKE KANAFOLD(?) ESCAPE '\\'",
                       {db::likePattern("やまだ", false, true)})
                  .toInt(),
              1);
    // The escaped % matches itself, so '100%' is found and '1000' is not.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM CUSTOMER WHERE CUSNAM LIKE ? ESCAPE '\\'",
                       {db::likePattern("100%", false, false)})
                  .toInt(),
              1);
}

} // namespace
