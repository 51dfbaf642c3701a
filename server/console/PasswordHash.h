#pragma once

#include <QByteArray>
#include <QString>

// Argon2id in libsodium's self-describing string form (crypto_pwhash_str), at its interactive
// limits: what a login that a person waits for can afford. Empty when hashing failed.
QByteArray HashPassword(const QString& strPassword);
bool VerifyPassword(const QByteArray& hash, const QString& strPassword);
