#pragma once

#include "common/sign/MinisignFormat.h"

#include <QByteArray>

#include <array>
#include <optional>

// A detached .minisig: the signature of the file (of its BLAKE2b-512 when prehashed) and the
// global signature over that signature followed by the trusted comment.
struct MinisignSignature {
    bool bPrehashed = true;
    MinisignKeyId keyId{};
    std::array<unsigned char, 64> signature{};
    QByteArray trustedComment;
    std::array<unsigned char, 64> globalSignature{};

    QByteArray GlobalMessage() const;
};

std::optional<MinisignSignature> ParseSignature(const QByteArray& text);
QByteArray SignatureFile(const MinisignSignature& signature);
