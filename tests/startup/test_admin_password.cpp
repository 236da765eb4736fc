/*
 * Checks the admin password store. Stored turns a password into salted PBKDF2 text, with an empty
 * password staying empty. Matches tests a typed password against that form, the older one-round
 * SHA-256 form, plain text or the empty text. NeedsRehash flags the older forms, and Check, on a
 * match against one, rewrites both the KSET row with KID 1 and Module1::gSettings.adminPassword in
 * the slow form. Change writes the hashed form to both, or to neither when a write fails, leaving
 * the file's bytes unchanged.
 */
#include "fixtures/Installation.h"
#include "shared/Module1.h"
#include "startup/AdminPassword.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(AdminPassword, StoredFormMatchesOnlyTheExactPassword)
{
    const QString stored = adminpassword::Stored("Secret1");
    // The stored text names the scheme and the round count, 120000, and for this form NeedsRehash
    // is false.
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$120000$"));
    EXPECT_FALSE(adminpassword::NeedsRehash(stored));
    EXPECT_FALSE(stored.contains("Secret1"));
    // Each call draws a new salt, so the same password is stored differently each time.
    EXPECT_NE(stored, adminpassword::Stored("Secret1")); // salted
    struct Case {
        const char* typed;
        bool matches;
    };
    // A change of case, a trailing space and the empty text each fail against a stored hash.
    const Case cases[] = {{"Secret1", true}, {"secret1", false}, {"Secret1 ", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(adminpassword::Matches(QString::fromUtf8(c.typed), stored), c.matches) << c.typed;
}

// Rows stored earlier keep matching: the digest is PBKDF2-HMAC-SHA256 as
// published, checked against worked examples (salt in hex).
TEST(AdminPassword, StoredRowsOfKnownDigestsMatch)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Each text is the scheme, round count, salt and digest joined by '$'. Matches takes the count
    // from the text itself, so 1, 4096 and 3 rounds all verify.
    const Case cases[] = {
        {"password", "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "pbkdf2-sha256$4096$73616c74$c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"パスワード", "pbkdf2-sha256$3$00ff10$092edcbb4d03981d0833cea341da09da3ddc72e6eb07a4ae248359430f0673db"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(adminpassword::Matches(QString::fromUtf8(c.typed), QString::fromLatin1(c.stored))) << c.stored;
        EXPECT_FALSE(adminpassword::Matches(QString::fromUtf8(c.typed) + "x", QString::fromLatin1(c.stored)))
            << c.stored;
    }
}

TEST(AdminPassword, EmptyMeansNoPasswordAndPlainRowsStillWork)
{
    // An empty password is stored as the empty text, which matches only an empty typed password. A
    // plain stored text matches only itself, case included.
    EXPECT_EQ(adminpassword::Stored(""), "");
    EXPECT_TRUE(adminpassword::Matches("", ""));
    EXPECT_FALSE(adminpassword::Matches("x", ""));
    EXPECT_TRUE(adminpassword::Matches("old", "old"));
    EXPECT_FALSE(adminpassword::Matches("Old", "old"));
    EXPECT_FALSE(adminpassword::Matches("x", "sha256$broken"));
}

// A password stored by the earlier one-round form, or in plain text, still
// opens the screens; the first successful check stores it in the slow form.
class AdminPasswordUpgradeTest : public fixture::InstallationTest {};

TEST_F(AdminPasswordUpgradeTest, OlderFormsMatchAndAreRewrittenOnTheNextSuccessfulCheck)
{
    const QString salt = "00112233445566778899aabbccddeeff";
    // The older form is "sha256$", the salt, '$', then the hex SHA-256 of the salt, '$' and the
    // password as UTF-8.
    const QString oneRound = "sha256$" + salt + "$"
                             + QString::fromLatin1(QCryptographicHash::hash((salt + "$Secret1").toUtf8(),
                                                                            QCryptographicHash::Sha256)
                                                       .toHex());
    for (const QString& old : {oneRound, QString("Secret1")}) {
        SCOPED_TRACE(old.toStdString());
        exec("SYSTEM.dat", "UPDATE KSET SET KPAS = '" + old + "' WHERE KID = 1");
        Module1::gSettings.adminPassword = old;
        EXPECT_TRUE(adminpassword::NeedsRehash(old));
        // A wrong password changes nothing.
        EXPECT_FALSE(adminpassword::Check("secret1"));
        // A failed check leaves the older stored form in place.
        EXPECT_EQ(q("SYSTEM.dat", "SELECT KPAS FROM KSET WHERE KID = 1").toString(), old);
        // The right one is accepted and stored anew.
        EXPECT_TRUE(adminpassword::Check("Secret1"));
        const QString now = q("SYSTEM.dat", "SELECT KPAS FROM KSET WHERE KID = 1").toString();
        EXPECT_TRUE(now.startsWith("pbkdf2-sha256$")) << now.toStdString();
        EXPECT_EQ(Module1::gSettings.adminPassword, now);
        EXPECT_TRUE(adminpassword::Matches("Secret1", now));
        // A second success stores nothing new: the row keeps the same salted text, because the
        // slow form needs no rehash.
        EXPECT_TRUE(adminpassword::Check("Secret1"));
        EXPECT_EQ(q("SYSTEM.dat", "SELECT KPAS FROM KSET WHERE KID = 1").toString(), now);
    }
}

// The password store: a change writes the hashed form to the row and the
// settings together, or neither.
TEST_F(AdminPasswordUpgradeTest, ChangeStoresTheHashedFormOrNothing)
{
    const QString system = file("SYSTEM.dat");
    const QByteArray before = fixture::fileBytes(system);
    // Every write throws, so Change must fail before either the row or the setting changes.
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    EXPECT_THROW(adminpassword::Change("Neu2"), db::Error);
    db::setWriteHook({});
    EXPECT_TRUE(fixture::fileBytes(system) == before);
    // No rollback journal is left beside the file, and the setting keeps the empty password it
    // had.
    EXPECT_FALSE(QFile::exists(system + "-journal"));
    EXPECT_EQ(Module1::gSettings.adminPassword, "");

    adminpassword::Change("Neu2");
    const QString stored = q("SYSTEM.dat", "SELECT KPAS FROM KSET WHERE KID = 1").toString();
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$")) << stored.toStdString();
    EXPECT_EQ(Module1::gSettings.adminPassword, stored);
    EXPECT_TRUE(adminpassword::Check("Neu2"));
    EXPECT_FALSE(adminpassword::Check("neu2"));
}

} // namespace
