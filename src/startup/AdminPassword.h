// The administrator password. KSET.KPAS holds it hashed ("sha256$salt$hash",
// salted SHA-256); gAdminPassword holds the stored text as loaded. An empty
// KPAS means no password has been set, and then only the empty entry
// matches. A KPAS that is not in the hashed form (a row written before
// passwords were hashed) is compared as plain text.
#pragma once

#include <QString>

namespace adminpassword {

// True when the typed text is the password stored as `stored`.
bool Matches(const QString& typed, const QString& stored);
// The text to store in KPAS for a new password ("" stays "").
QString Stored(const QString& password);

} // namespace adminpassword
