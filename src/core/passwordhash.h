#pragma once
// Salted one-way password hashes (Argon2id, libsodium's string format, salt inside).
// Operators' and member cards' passwords are stored only in this form.
#include <QString>

namespace password {
// The hash of the text exactly as given (callers trim where the rule says so).
QString hash(const QString& plain);
// Whether the text as typed matches a stored hash. An empty or malformed hash never matches.
bool verify(const QString& plain, const QString& storedHash);
// A fresh random database key: 32 random bytes as 64 hex digits.
QString randomKey();
} // namespace password
