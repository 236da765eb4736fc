// The administrator password. KSET.KPAS holds it hashed with PBKDF2-HMAC-
// SHA256 ("pbkdf2-sha256$rounds$salt$hash", salt and hash in hex);
// gSettings.adminPassword holds the stored text as loaded. An empty KPAS means no
// password has been set, and then only the empty entry matches. Older rows
// still match: one round of salted SHA-256 ("sha256$salt$hash") and plain
// text (a row written before passwords were hashed); a successful check
// rewrites them in the current form.
#pragma once

#include <QString>

namespace adminpassword {

// PBKDF2 rounds of a newly stored password.
constexpr int kRounds = 120000;

// True when the typed text is the password stored as `stored`.
bool Matches(const QString& typed, const QString& stored);
// The text to store in KPAS for a new password ("" stays "").
QString Stored(const QString& password);
// True when `stored` is a password in an older or weaker form than Stored makes.
bool NeedsRehash(const QString& stored);
// Checks the typed text against gSettings.adminPassword; on a match with a stored
// form that needs it, rewrites KPAS of the data folder's SYSTEM.dat (and
// gSettings.adminPassword) in the current form. A failed rewrite is logged and the
// check still succeeds.
bool Check(const QString& typed);
// Stores a new password: KPAS of the data folder's SYSTEM.dat and
// gSettings.adminPassword get Stored(password). Throws db::Error on a failure,
// with both left as they were.
void Change(const QString& password);

} // namespace adminpassword
