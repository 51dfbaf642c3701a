#include "server/console/CatalogStatus.h"

#include "server/packages/PackageSigning.h"
#include "server/packages/ToolPackageCheck.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Whatever would change what the package check finds.
QString Fingerprint(const CatalogSnapshot& snapshot, const QString& strCatalogDir) {
    QString strPrint;
    for (const CatalogTool& tool : snapshot.tools) {
        if (!IsProgramPackage(tool))
            continue;
        const QFileInfo file(strCatalogDir + u"/files/"_s + tool.strUrl);
        strPrint += u"%1|%2|%3|%4|%5\n"_s.arg(tool.nId)
                        .arg(tool.strUrl, tool.strExeName)
                        .arg(file.size())
                        .arg(file.lastModified().toMSecsSinceEpoch());
    }
    return strPrint;
}

SignatureState SignatureOf(const QString& strFile, const QString& strCatalogDir,
                           const std::optional<QStringList>& validlySigned) {
    if (!QFileInfo(strCatalogDir + u'/' + strFile + u".minisig"_s).isFile())
        return SignatureState::Unsigned;
    if (!validlySigned)
        return SignatureState::Unchecked;
    return validlySigned->contains(strFile) ? SignatureState::Valid : SignatureState::Invalid;
}

} // namespace

const PackageStatus* CatalogStatus::PackageOf(const QString& strUrl) const {
    const QString strFile = u"files/"_s + strUrl;
    for (const PackageStatus& package : packages) {
        if (package.strFile == strFile)
            return &package;
    }
    return nullptr;
}

CatalogInspector::CatalogInspector(Snapshots snapshots, QString strCatalogDir, QString strCodePage,
                                   std::optional<MinisignPublicKey> signKey)
    : m_snapshots(std::move(snapshots)), m_strCatalogDir(std::move(strCatalogDir)),
      m_strCodePage(std::move(strCodePage)), m_signKey(signKey) {}

CatalogStatus CatalogInspector::Inspect() {
    CatalogStatus status;
    status.snapshot = *m_snapshots();
    QStringList problems;
    {
        const std::lock_guard lock(m_mutex);
        const QString strPrint = Fingerprint(status.snapshot, m_strCatalogDir);
        if (strPrint != m_strLastFingerprint || m_strLastFingerprint.isEmpty()) {
            m_lastProblems = CheckToolPackages(status.snapshot, m_strCatalogDir, m_strCodePage);
            m_strLastFingerprint = strPrint;
        }
        problems = m_lastProblems;
    }
    const std::optional<QStringList> validlySigned =
        m_signKey
            ? std::optional(ValidlySignedPackages(status.snapshot, m_strCatalogDir, *m_signKey))
            : std::nullopt;
    for (const QString& strUrl : CatalogPackages(status.snapshot)) {
        PackageStatus package;
        package.strFile = u"files/"_s + strUrl;
        package.eSignature = SignatureOf(package.strFile, m_strCatalogDir, validlySigned);
        status.packages << package;
    }
    // A problem names its package first, or the tool file whose exe the package lacks.
    for (const QString& strProblem : problems) {
        for (PackageStatus& package : status.packages) {
            if (strProblem.startsWith(package.strFile + u' ')) {
                package.problems << strProblem;
                continue;
            }
            for (const CatalogTool& tool : status.snapshot.tools) {
                if (u"files/"_s + tool.strUrl == package.strFile &&
                    strProblem.startsWith(u"tools/%1.json "_s.arg(tool.nId)))
                    package.problems << strProblem;
            }
        }
    }
    return status;
}
