#include "server/packages/PackageSigning.h"

#include "common/sign/SignFile.h"
#include "common/sign/SignatureCheck.h"
#include "server/packages/ToolPackageCheck.h"
#include "server/replies/ReplyText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

bool IsSigned(const QString& strPackage, const QString& strSignature,
              const MinisignPublicKey& publicKey) {
    const QFileInfo signature(strSignature);
    QFile file(strSignature);
    return signature.isFile() && signature.lastModified() >= QFileInfo(strPackage).lastModified() &&
           file.open(QIODevice::ReadOnly) &&
           VerifyFileSignature(strPackage, file.readAll(), publicKey) == SignatureCheck::Valid;
}

bool WriteSignature(const QString& strPath, const QByteArray& signature) {
    QSaveFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(signature) == signature.size() &&
           file.commit();
}

} // namespace

PackageSigning SignCatalogPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                                   const MinisignSecretKey& key) {
    const MinisignPublicKey publicKey = PublicKeyOf(key);
    PackageSigning result;
    for (const QString& strUrl : CatalogPackages(snapshot)) {
        const QString strName = u"files/"_s + strUrl;
        const QString strPackage = strCatalogDir + u'/' + strName;
        const QString strSignature = strPackage + u".minisig"_s;
        if (IsSigned(strPackage, strSignature, publicKey))
            continue;
        const std::optional<QByteArray> signature =
            QFileInfo(strPackage).isFile() ? SignFile(strPackage, key) : std::nullopt;
        if (!signature)
            result.problems << strName + u" is missing or cannot be read"_s;
        else if (!WriteSignature(strSignature, *signature))
            result.problems << strName + u".minisig cannot be written"_s;
        else
            result.signedFiles << strName;
    }
    return result;
}
