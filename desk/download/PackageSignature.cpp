/*
 * Turns the outcome of a signature check into the user's text.
 */
#include "desk/download/PackageSignature.h"

namespace {

const QString TEXT_BAD_SIGNATURE = QStringLiteral("软件包签名无效，已取消安装");
const QString TEXT_BAD_KEY = QStringLiteral("安装失败：软件包公钥无效");

} // namespace

QString SignatureFailure(SignatureCheck eCheck) {
    switch (eCheck) {
    case SignatureCheck::Valid:
        return {};
    case SignatureCheck::MalformedKey:
        return TEXT_BAD_KEY;
    // A malformed signature, for one, ends here and reads as invalid.
    default:
        return TEXT_BAD_SIGNATURE;
    }
}
