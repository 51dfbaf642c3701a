/*
 * Translates between a four-line minisign signature and its fields. Lines two and four carry the
 * signature and the global signature in base64, lines one and three the comments. Parsing checks
 * form and sizes, not whether the signatures match a key.
 */
#include "common/sign/MinisignSignature.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kSignatureSize = 2 + 8 + 64;
constexpr qsizetype kGlobalSize = 64;

} // namespace

QByteArray MinisignSignature::GlobalMessage() const {
    // The global signature covers the 64 signature bytes followed by the comment text without its
    // prefix, so the comment must be kept byte for byte.
    return ArrayBytes(signature) + trustedComment;
}

std::optional<MinisignSignature> ParseSignature(const QByteArray& text) {
    // What follows the four lines is ignored, as minisign does.
    const QByteArrayList lines = TextLines(text);
    // The count is tested first because lines up to index 3 are read below.
    if (lines.size() < 4 || !lines[0].startsWith(kUntrustedPrefix) ||
        !lines[2].startsWith(kTrustedPrefix))
        return std::nullopt;
    const std::optional<QByteArray> bytes = FromBase64(lines[1], kSignatureSize);
    const std::optional<QByteArray> global = FromBase64(lines[3], kGlobalSize);
    if (!bytes || !global)
        return std::nullopt;
    const QByteArray algorithm = bytes->left(2);
    // The marks differ only in the case of the second letter: "Ed" signs the file itself, "ED" its
    // hash.
    if (algorithm != kLegacyAlgorithm && algorithm != kPrehashedAlgorithm)
        return std::nullopt;
    MinisignSignature signature;
    signature.bPrehashed = algorithm == kPrehashedAlgorithm;
    CopyBytes(*bytes, 2, signature.keyId);
    CopyBytes(*bytes, 2 + 8, signature.signature);
    signature.trustedComment = lines[2].mid(qsizetype(std::strlen(kTrustedPrefix)));
    CopyBytes(*global, 0, signature.globalSignature);
    return signature;
}

QByteArray SignatureFile(const MinisignSignature& signature) {
    const QByteArray algorithm = signature.bPrehashed ? kPrehashedAlgorithm : kLegacyAlgorithm;
    // The trusted comment must hold no line break, or its rest would be read back as the fourth
    // line.
    return kUntrustedPrefix + "signature from minisign secret key\n"_ba +
           Base64(algorithm + ArrayBytes(signature.keyId) + ArrayBytes(signature.signature)) +
           '\n' + kTrustedPrefix + signature.trustedComment + '\n' +
           Base64(ArrayBytes(signature.globalSignature)) + '\n';
}
