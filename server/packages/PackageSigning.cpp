#include "server/packages/PackageSigning.h"

#include "common/sign/PackageStatement.h"
#include "common/sign/SignFile.h"
#include "common/sign/SignatureCheck.h"
#include "server/packages/ToolPackageCheck.h"
#include "server/replies/ReplyText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What each package under files/ is, by its address in the catalog: a tool's package names every
// tool that uses it. A file that is both a tool's and the client's is none, and a problem.
struct CatalogPackage {
    QString strUrl;
    PackageStatement statement;
    bool bConflict = false;
};

QList<CatalogPackage> PackagesOf(const CatalogSnapshot& snapshot) {
    QList<CatalogPackage> packages;
    const auto find = [&packages](const QString& strUrl) -> CatalogPackage& {
        for (CatalogPackage& package : packages)
            if (package.strUrl == strUrl)
                return package;
        packages.append({strUrl, {}, false});
        return packages.back();
    };
    for (const CatalogTool& tool : snapshot.tools) {
        if (IsProgramPackage(tool))
            find(tool.strUrl).statement.ids.append(tool.nId);
    }
    if (snapshot.client && IsCatalogFileAddress(snapshot.client->strPackage)) {
        CatalogPackage& package = find(snapshot.client->strPackage);
        package.bConflict = !package.statement.ids.isEmpty();
        package.statement.eKind = PackageStatement::Kind::Client;
        package.statement.strVersion = snapshot.client->strVersion;
        package.statement.strSertime = QString::number(snapshot.client->nSerTime);
    }
    return packages;
}

bool SameStatement(PackageStatement a, PackageStatement b) {
    std::sort(a.ids.begin(), a.ids.end());
    std::sort(b.ids.begin(), b.ids.end());
    return a.eKind == b.eKind && a.ids == b.ids && a.strVersion == b.strVersion &&
           a.strSertime == b.strSertime && a.nSize == b.nSize;
}

// Signed by this key, after the package last changed, and saying what the catalog says it is.
bool IsSigned(const QString& strPackage, const QString& strSignature,
              const MinisignPublicKey& publicKey, const PackageStatement& statement) {
    const QFileInfo signature(strSignature);
    QFile file(strSignature);
    if (!signature.isFile() || signature.lastModified() < QFileInfo(strPackage).lastModified() ||
        !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    const std::optional<PackageStatement> signedStatement = StatementOf(text);
    return signedStatement && SameStatement(*signedStatement, statement) &&
           VerifyFileSignature(strPackage, text, publicKey) == SignatureCheck::Valid;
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
    for (CatalogPackage& package : PackagesOf(snapshot)) {
        const QString strName = u"files/"_s + package.strUrl;
        const QString strPackage = strCatalogDir + u'/' + strName;
        const QString strSignature = strPackage + u".minisig"_s;
        const QFileInfo info(strPackage);
        if (!info.isFile()) {
            result.problems << strName + u" is missing or cannot be read"_s;
            continue;
        }
        package.statement.nSize = info.size();
        const QByteArray statement = package.statement.Format();
        if (package.bConflict) {
            result.problems << strName + u" is both a tool's package and the client's"_s;
            continue;
        }
        if (!PackageStatement::Parse(statement)) {
            result.problems
                << strName +
                       u": the client's version cannot be signed (blank or control character)"_s;
            continue;
        }
        if (IsSigned(strPackage, strSignature, publicKey, package.statement))
            continue;
        const std::optional<QByteArray> signature = SignFile(strPackage, key, statement);
        if (!signature)
            result.problems << strName + u" is missing or cannot be read"_s;
        else if (!WriteSignature(strSignature, *signature))
            result.problems << strName + u".minisig cannot be written"_s;
        else
            result.signedFiles << strName;
    }
    return result;
}

QStringList ValidlySignedPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                                  const MinisignPublicKey& publicKey) {
    QStringList valid;
    for (CatalogPackage& package : PackagesOf(snapshot)) {
        const QString strName = u"files/"_s + package.strUrl;
        const QString strPackage = strCatalogDir + u'/' + strName;
        package.statement.nSize = QFileInfo(strPackage).size();
        if (!package.bConflict &&
            IsSigned(strPackage, strPackage + u".minisig"_s, publicKey, package.statement))
            valid << strName;
    }
    return valid;
}
