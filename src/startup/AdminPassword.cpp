/*
 * Checks a typed administrator password against its stored text and makes the text to store for a
 * new one. Matches picks the comparison from the stored prefix: PBKDF2 with rounds and salt read
 * from the text, salted SHA-256, or plain text, each compared through sameText. Stored draws a new
 * 16-byte salt and uses kRounds. Check and Change write SYSTEM.dat before gSettings, so a failed
 * write leaves the loaded text unchanged.
 */
#include "startup/AdminPassword.h"

#include "shared/Module1.h"
#include "shared/SettingsRow.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcPassword, "tarvoni.password")

namespace adminpassword {

namespace {
const QString kPbkdf2 = QStringLiteral("pbkdf2-sha256$");
const QString kSha256 = QStringLiteral("sha256$");

QString sha256(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + "$" + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// PBKDF2-HMAC-SHA256 with a key of one block: as long as a SHA-256 digest
// (32 bytes).
QString pbkdf2(const QString& password, const QByteArray& salt, int rounds)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    mac.addData(salt);
    mac.addData("\0\0\0\1", 4); // the block's number, big-endian
    QByteArray u = mac.result();
    QByteArray key = u;
    // Each further round MACs the previous round's output and XORs it into the key; with rounds 1
    // the key is the first MAC alone.
    for (int i = 1; i < rounds; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype j = 0; j < key.size(); ++j)
            key[j] = char(key[j] ^ u[j]);
    }
    return QString::fromLatin1(key.toHex());
}

// Compares without stopping at the first difference.
bool sameText(const QString& a, const QString& b)
{
    // Only texts of equal length are compared without an early stop.
    if (a.size() != b.size())
        return false;
    int diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a.at(i).unicode() ^ b.at(i).unicode();
    return diff == 0;
}
} // namespace

bool Matches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (stored.startsWith(kPbkdf2)) {
        const QStringList parts = stored.mid(kPbkdf2.size()).split('$');
        bool ok = false;
        const int rounds = parts.value(0).toInt(&ok);
        // The text after the prefix must split into exactly rounds, salt and hash; a rounds value
        // that is not a number, or is below 1, matches nothing.
        if (parts.size() != 3 || !ok || rounds < 1)
            return false;
        return sameText(pbkdf2(typed, QByteArray::fromHex(parts[1].toLatin1()), rounds), parts[2]);
    }
    if (stored.startsWith(kSha256)) {
        const QString rest = stored.mid(kSha256.size());
        const int sep = rest.indexOf('$');
        if (sep < 0)
            return false;
        return sameText(sha256(rest.left(sep), typed), rest.mid(sep + 1));
    }
    // A stored text with neither prefix is compared as plain text.
    return sameText(typed, stored);
}

QString Stored(const QString& password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(16, '\0');
    // Four 32-bit words fill all 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return kPbkdf2 + QString::number(kRounds) + "$" + QString::fromLatin1(salt.toHex()) + "$"
           + pbkdf2(password, salt, kRounds);
}

bool NeedsRehash(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    if (!stored.startsWith(kPbkdf2))
        return true;
    // Rounds that do not read as a number count as 0, which is below kRounds, so such a text is
    // rewritten.
    return stored.mid(kPbkdf2.size()).section('$', 0, 0).toInt() < kRounds;
}

bool Check(const QString& typed)
{
    using namespace Module1;
    if (!Matches(typed, gSettings.adminPassword))
        return false;
    if (!NeedsRehash(gSettings.adminPassword))
        return true;
    const QString stored = Stored(typed);
    try {
        // A throw here skips the gSettings update, and the check still succeeds.
        settingsrow::WriteAdminPassword(DataFile("SYSTEM.dat"), stored);
        gSettings.adminPassword = stored;
    } catch (const std::exception& e) {
        qCWarning(lcPassword) << "the password could not be rewritten in the current form:" << e.what();
    }
    return true;
}

void Change(const QString& password)
{
    const QString stored = Stored(password);
    settingsrow::WriteAdminPassword(Module1::DataFile("SYSTEM.dat"), stored);
    Module1::gSettings.adminPassword = stored;
}

} // namespace adminpassword
