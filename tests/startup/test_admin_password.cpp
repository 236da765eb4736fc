#include "startup/AdminPassword.h"

#include <gtest/gtest.h>

namespace {

TEST(AdminPassword, StoredFormMatchesOnlyTheExactPassword)
{
    const QString stored = adminpassword::Stored("Secret1");
    EXPECT_TRUE(stored.startsWith("sha256$"));
    EXPECT_FALSE(stored.contains("Secret1"));
    EXPECT_NE(stored, adminpassword::Stored("Secret1")); // salted
    struct Case {
        const char* typed;
        bool matches;
    };
    const Case cases[] = {{"Secret1", true}, {"secret1", false}, {"Secret1 ", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(adminpassword::Matches(QString::fromUtf8(c.typed), stored), c.matches) << c.typed;
}

TEST(AdminPassword, EmptyMeansNoPasswordAndPlainRowsStillWork)
{
    EXPECT_EQ(adminpassword::Stored(""), "");
    EXPECT_TRUE(adminpassword::Matches("", ""));
    EXPECT_FALSE(adminpassword::Matches("x", ""));
    EXPECT_TRUE(adminpassword::Matches("old", "old"));
    EXPECT_FALSE(adminpassword::Matches("Old", "old"));
    EXPECT_FALSE(adminpassword::Matches("x", "sha256$broken"));
}

} // namespace
