#include "desk/download/PackageSignature.h"

namespace {

const QString TEXT_BAD_SIGNATURE = QStringLiteral("软件包签名无效，已取消安装");
const QString TEXT_BAD_KEY = QStringLiteral("安装失败：软件包公钥无效");

} // namespace

QString SignatureAddress(const QString& strPackageUrl) {
    qsizetype nPathEnd = strPackageUrl.size();
    for (const QChar ch : {u'?', u'#'}) {
        const qsizetype nAt = strPackageUrl.indexOf(ch);
        if (nAt >= 0)
            nPathEnd = qMin(nPathEnd, nAt);
    }
    QString strAddress = strPackageUrl;
    return strAddress.insert(nPathEnd, QStringLiteral(".minisig"));
}

QString SignatureFailure(SignatureCheck eCheck) {
    switch (eCheck) {
    case SignatureCheck::Valid:
        return {};
    case SignatureCheck::MalformedKey:
        return TEXT_BAD_KEY;
    default:
        return TEXT_BAD_SIGNATURE;
    }
}
