#pragma once

#include "common/sign/MinisignKeys.h"

#include <QByteArray>
#include <QString>

// Why a file was refused, as minisign checks it, in the order of the checks.
enum class SignatureCheck {
    Valid,
    MalformedKey,
    MalformedSignature,
    OtherKey, // signed by a key with another id
    UnreadableFile,
    BadSignature,      // the file is not what was signed
    BadTrustedComment, // the global signature does not cover this trusted comment
};

// signature is the text of the .minisig; publicKey the key line or a .pub file. fileHash, when
// given, is the file's FileHash, taken as it was written: a prehashed signature is then checked
// against it without reading the file again.
SignatureCheck VerifyFileSignature(const QString& strFile, const QByteArray& signature,
                                   const QByteArray& publicKey,
                                   const QByteArray& fileHash = QByteArray());
SignatureCheck VerifyFileSignature(const QString& strFile, const QByteArray& signature,
                                   const MinisignPublicKey& publicKey,
                                   const QByteArray& fileHash = QByteArray());
