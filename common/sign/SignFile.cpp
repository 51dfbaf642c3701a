#include "common/sign/SignFile.h"

#include "common/sign/MinisignSignature.h"
#include "common/sign/SignedMessage.h"

#include <QDateTime>
#include <QFileInfo>

#include <sodium.h>

namespace {

void Sign(const QByteArray& message, const MinisignSecretKey& key,
          std::array<unsigned char, 64>& signature) {
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         size_t(message.size()), key.key.data());
}

} // namespace

std::optional<QByteArray> SignFile(const QString& strFile, const MinisignSecretKey& key,
                                   const QByteArray& trustedComment) {
    const std::optional<QByteArray> message = SignedMessage(strFile, true);
    if (!message)
        return std::nullopt;
    MinisignSignature signature;
    signature.keyId = key.keyId;
    Sign(*message, key, signature.signature);
    signature.trustedComment =
        !trustedComment.isEmpty()
            ? trustedComment
            : "timestamp:" + QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
                  "\tfile:" + QFileInfo(strFile).fileName().toUtf8() + "\thashed";
    Sign(signature.GlobalMessage(), key, signature.globalSignature);
    return SignatureFile(signature);
}
