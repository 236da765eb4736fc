#include "startup/AdminPassword.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace adminpassword {

namespace {
const QString kPrefix = QStringLiteral("sha256$");

QString digest(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + "$" + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

bool Matches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!stored.startsWith(kPrefix))
        return typed == stored;
    const QString rest = stored.mid(kPrefix.size());
    const int sep = rest.indexOf('$');
    if (sep < 0)
        return false;
    const QString salt = rest.left(sep);
    return digest(salt, typed) == rest.mid(sep + 1);
}

QString Stored(const QString& password)
{
    if (password.isEmpty())
        return QString();
    QByteArray saltBytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(saltBytes.data()), 4);
    const QString salt = QString::fromLatin1(saltBytes.toHex());
    return kPrefix + salt + "$" + digest(salt, password);
}

} // namespace adminpassword
