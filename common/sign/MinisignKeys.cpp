/*
 * Reads, writes and makes minisign key files. Both kinds hold one base64 line whose bytes are
 * fields at fixed offsets: parsing finds that line, decodes it to the exact size, checks the
 * algorithm mark and copies the fields out, while writing joins the same fields in the same order.
 * A new pair gets one random key id in both halves, which ties signatures to their public key.
 */
#include "common/sign/MinisignKeys.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

// 42 bytes, which make 56 base64 characters without padding.
constexpr qsizetype kPublicKeySize = 2 + 8 + 32;
// Algorithm, key derivation, checksum algorithm, salt, two limits, key id, key, checksum.
constexpr qsizetype kSecretKeySize = 2 + 2 + 2 + 32 + 8 + 8 + 8 + 64 + 32;
constexpr qsizetype kKdfAt = 2;
// The key id starts at byte 54 and the key at byte 62; the whole record has 158 bytes.
constexpr qsizetype kKeyIdAt = 2 + 2 + 2 + 32 + 8 + 8;
constexpr qsizetype kSecretAt = kKeyIdAt + 8;
constexpr char kChecksumAlgorithm[] = "B2";

// The base64 line of a key file: the second line, after the untrusted comment.
std::optional<QByteArray> KeyFileLine(const QByteArray& text) {
    // Trimming first keeps a final line break from counting as another line.
    const QByteArrayList lines = TextLines(text.trimmed());
    // A single line is taken as the key itself; if it is something else, decoding refuses it.
    if (lines.size() == 1)
        return lines[0];
    if (lines.size() == 2 && lines[0].startsWith(kUntrustedPrefix))
        return lines[1].trimmed();
    return std::nullopt;
}

} // namespace

std::optional<MinisignPublicKey> ParsePublicKey(const QByteArray& text) {
    const std::optional<QByteArray> line = KeyFileLine(text);
    const std::optional<QByteArray> bytes = line ? FromBase64(*line, kPublicKeySize) : std::nullopt;
    // The comparison is case-sensitive, so "ED", the mark of prehashed signatures, is no key.
    if (!bytes || !bytes->startsWith(kLegacyAlgorithm))
        return std::nullopt;
    MinisignPublicKey key;
    CopyBytes(*bytes, 2, key.keyId);
    CopyBytes(*bytes, 2 + 8, key.key);
    return key;
}

QByteArray PublicKeyLine(const MinisignPublicKey& key) {
    return Base64(kLegacyAlgorithm + ArrayBytes(key.keyId) + ArrayBytes(key.key));
}

QByteArray PublicKeyFile(const MinisignPublicKey& key) {
    return kUntrustedPrefix + "minisign public key "_ba + KeyIdText(key.keyId) + '\n' +
           PublicKeyLine(key) + '\n';
}

std::optional<MinisignSecretKey> ParseSecretKey(const QByteArray& text, QString& strError) {
    const std::optional<QByteArray> line = KeyFileLine(text);
    const std::optional<QByteArray> bytes = line ? FromBase64(*line, kSecretKeySize) : std::nullopt;
    if (!bytes || !bytes->startsWith(kLegacyAlgorithm)) {
        strError = u"not a minisign secret key"_s;
        return std::nullopt;
    }
    // Two zero bytes mean that no key derivation was used and the key bytes are plain; otherwise
    // the bytes copied below would be ciphertext.
    if (bytes->mid(kKdfAt, 2) != QByteArray(2, '\0')) {
        strError = u"the secret key is encrypted; make an unencrypted one with "
                   "`minisign -G -W` or `jovra-server --keygen DIR`"_s;
        return std::nullopt;
    }
    MinisignSecretKey key;
    CopyBytes(*bytes, kKeyIdAt, key.keyId);
    CopyBytes(*bytes, kSecretAt, key.key);
    return key;
}

QByteArray SecretKeyFile(const MinisignSecretKey& key) {
    StartSodium();
    // The checksum covers the algorithm, key id and key, in this order, but not the derivation
    // fields.
    const QByteArray checked = kLegacyAlgorithm + ArrayBytes(key.keyId) + ArrayBytes(key.key);
    std::array<unsigned char, 32> checksum{};
    crypto_generichash(checksum.data(), checksum.size(),
                       reinterpret_cast<const unsigned char*>(checked.constData()),
                       size_t(checked.size()), nullptr, 0);
    QByteArray bytes = kLegacyAlgorithm + QByteArray(2, '\0') + kChecksumAlgorithm;
    // Fills the salt and both limits with zeros: 6 bytes are written so far, so 48 follow and the
    // key id lands at byte 54.
    bytes += QByteArray(kKeyIdAt - bytes.size(), '\0');
    bytes += ArrayBytes(key.keyId) + ArrayBytes(key.key) + ArrayBytes(checksum);
    return kUntrustedPrefix + "minisign unencrypted secret key\n"_ba + Base64(bytes) + '\n';
}

MinisignPublicKey PublicKeyOf(const MinisignSecretKey& key) {
    MinisignPublicKey publicKey;
    publicKey.keyId = key.keyId;
    // Copies the public half out of the secret key, so no random data or new derivation is
    // involved.
    crypto_sign_ed25519_sk_to_pk(publicKey.key.data(), key.key.data());
    return publicKey;
}

std::optional<MinisignKeyPair> MakeKeyPair() {
    if (!StartSodium())
        return std::nullopt;
    MinisignKeyPair pair;
    // The id is random and not computed from the key, so it has to be stored with both halves.
    randombytes_buf(pair.secretKey.keyId.data(), pair.secretKey.keyId.size());
    pair.publicKey.keyId = pair.secretKey.keyId;
    if (crypto_sign_keypair(pair.publicKey.key.data(), pair.secretKey.key.data()) != 0)
        return std::nullopt;
    return pair;
}
