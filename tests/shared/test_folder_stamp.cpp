// The data folder a form read its rows from: which folders the counter may
// work in for its writes to go ahead, what they are refused with otherwise,
// and where they go.
#include "shared/DataFiles.h"
#include "shared/FolderStamp.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Sets the counter's data folder for one test and puts the old one back.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_old = Module1::gDataFolder; }
    void TearDown() override { Module1::gDataFolder = m_old; }

private:
    QString m_old;
};

TEST_F(DataFolderTest, AWriteGoesAheadOnlyInTheFolderTheRowsCameFrom)
{
    struct Case {
        const char* now; // the data folder at the write
        bool current;
    } cases[] = {
        {"/srv/shopA/", true},
        {"/srv/shopA", true},      // the same folder without its final separator
        {"/srv//shopA/", true},    // or with a doubled one
        {"/srv/shopB/", false},
        {"/srv/shopA/sub/", false},
        {"/srv/shop", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        datafolder::FolderStamp stamp("メニュー登録");
        Module1::gDataFolder = "/srv/shopA/";
        stamp.stamp();
        Module1::gDataFolder = c.now;
        EXPECT_EQ(stamp.current(), c.current);
        // Wherever the counter works, the form's files are the stamped folder's.
        EXPECT_EQ(stamp.file("SYSTEM.dat"), "/srv/shopA/SYSTEM.dat");
        const std::optional<datafolder::Refusal> refused = stamp.refusal();
        ASSERT_EQ(refused.has_value(), !c.current);
        if (refused) {
            EXPECT_EQ(refused->text, "データフォルダが変更された為、保存出来ません。メニュー登録を開き直して下さい。");
            EXPECT_EQ(refused->style, msgbox::Style::Exclamation);
            EXPECT_EQ(refused->title, "操作エラー");
        }
    }
}

TEST_F(DataFolderTest, AStampTakenAgainFollowsTheFolderOfTheNewRead)
{
    datafolder::FolderStamp stamp("従業員登録");
    Module1::gDataFolder = "/srv/shopA/";
    stamp.stamp();
    Module1::gDataFolder = "/srv/shopB/";
    EXPECT_TRUE(stamp.refusal());
    stamp.stamp();
    EXPECT_FALSE(stamp.refusal());
    EXPECT_EQ(stamp.file("USE.dat"), "/srv/shopB/USE.dat");
}

// A form that never read its rows has nothing of any folder to write back.
TEST_F(DataFolderTest, BeforeAnyStampNothingIsWritten)
{
    Module1::gDataFolder = "/srv/shopA/";
    const datafolder::FolderStamp stamp("管理者設定");
    EXPECT_FALSE(stamp.current());
    ASSERT_TRUE(stamp.refusal());
    EXPECT_EQ(stamp.refusal()->text, "データフォルダが変更された為、保存出来ません。管理者設定を開き直して下さい。");
    EXPECT_THROW(stamp.file("SYSTEM.dat"), std::logic_error);
}

} // namespace
