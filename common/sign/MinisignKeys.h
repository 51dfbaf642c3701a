#pragma once

#include "common/sign/MinisignFormat.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

struct MinisignPublicKey {
    MinisignKeyId keyId{};
    std::array<unsigned char, 32> key{};
};

// Ed25519 in libsodium's form: the seed followed by the public key.
struct MinisignSecretKey {
    MinisignKeyId keyId{};
    std::array<unsigned char, 64> key{};
};

struct MinisignKeyPair {
    MinisignPublicKey publicKey;
    MinisignSecretKey secretKey;
};

// Either the key line alone, as jovra.ini holds it, or a whole .pub file with its comment line.
std::optional<MinisignPublicKey> ParsePublicKey(const QByteArray& text);
QByteArray PublicKeyLine(const MinisignPublicKey& key);
QByteArray PublicKeyFile(const MinisignPublicKey& key);

// Only unencrypted secret keys (minisign -G -W); strError says what is wrong otherwise.
std::optional<MinisignSecretKey> ParseSecretKey(const QByteArray& text, QString& strError);
QByteArray SecretKeyFile(const MinisignSecretKey& key);
MinisignPublicKey PublicKeyOf(const MinisignSecretKey& key);

std::optional<MinisignKeyPair> MakeKeyPair();
