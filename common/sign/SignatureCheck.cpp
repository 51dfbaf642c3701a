/*
 * Decides whether a file, a signature text and a public key belong together, stopping at the first
 * check that fails. Parsing and the key id comparison come before the file is read, so a mismatch
 * there costs no disk access. The two signature verifications come last.
 */
#include "common/sign/SignatureCheck.h"

#include "common/sign/MinisignSignature.h"
#include "common/sign/SignedMessage.h"

#include <sodium.h>

namespace {

bool Verifies(const std::array<unsigned char, 64>& signature, const QByteArray& message,
              const MinisignPublicKey& publicKey) {
    return crypto_sign_verify_detached(signature.data(),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       size_t(message.size()), publicKey.key.data()) == 0;
}

} // namespace

SignatureCheck VerifyFileSignature(const QString& strFile, const QByteArray& signature,
                                   const QByteArray& publicKey, const QByteArray& fileHash) {
    const std::optional<MinisignPublicKey> key = ParsePublicKey(publicKey);
    return key ? VerifyFileSignature(strFile, signature, *key, fileHash)
               : SignatureCheck::MalformedKey;
}

SignatureCheck VerifyFileSignature(const QString& strFile, const QByteArray& signature,
                                   const MinisignPublicKey& publicKey, const QByteArray& fileHash) {
    const std::optional<MinisignSignature> parsed = ParseSignature(signature);
    if (!parsed)
        return SignatureCheck::MalformedSignature;
    if (parsed->keyId != publicKey.keyId)
        return SignatureCheck::OtherKey;
    // A given hash stands in for the file only when the signature is prehashed. A legacy signature
    // covers the whole content, so the file is then read even with a hash at hand.
    const std::optional<QByteArray> message = parsed->bPrehashed && !fileHash.isEmpty()
                                                  ? std::optional(fileHash)
                                                  : SignedMessage(strFile, parsed->bPrehashed);
    if (!message)
        return SignatureCheck::UnreadableFile;
    if (!Verifies(parsed->signature, *message, publicKey))
        return SignatureCheck::BadSignature;
    // The trusted comment is outside the first signature; only this second check ties it to the
    // file's signature.
    if (!Verifies(parsed->globalSignature, parsed->GlobalMessage(), publicKey))
        return SignatureCheck::BadTrustedComment;
    return SignatureCheck::Valid;
}
