#include "server/packages/ToolPackageCheck.h"

#include "common/platform/CodePage.h"
#include "common/zip/ExtractPackage.h"
#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipReader.h"
#include "server/replies/ReplyText.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kShownTopItems = 5;

// The names at the package's top, folders with their "/", in the archive's order; nothing when
// the package cannot be read.
std::optional<QStringList> TopItems(const QString& strPackage, const ZipNameDecoder& decodeName) {
    const std::unique_ptr<ZipReader> pReader =
        ZipReader::Open(strPackage, decodeName, PackageFormats::Tool);
    ZipEntryInfo info;
    if (!pReader || pReader->GetEntry(-1, info) != ZR_OK)
        return std::nullopt;
    const int nCount = info.m_nIndex;
    QStringList items;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        if (pReader->GetEntry(nIndex, info) != ZR_OK)
            return std::nullopt;
        const QString strBelow = StripTopFolder(info.m_strName);
        const QString strItem =
            strBelow.size() == info.m_strName.size()
                ? info.m_strName
                : info.m_strName.left(info.m_strName.size() - strBelow.size() - 1) + u'/';
        if (!items.contains(strItem))
            items << strItem;
    }
    return items;
}

QString ShownItems(const QStringList& items) {
    if (items.isEmpty())
        return u"nothing"_s;
    QString strShown = items.mid(0, kShownTopItems).join(u", "_s);
    if (items.size() > kShownTopItems)
        strShown += u", …"_s;
    return strShown;
}

// The desktop starts exe below the tool's folder, "\" counting as a separator too.
bool HoldsProgram(const QString& strFolder, const QString& strExeName) {
    QStringList parts;
    if (strExeName.isEmpty() || IsEntrySeparator(strExeName[0]) ||
        !SplitEntryPath(strExeName, parts) || parts.isEmpty())
        return false;
    return QFileInfo(strFolder + u'/' + parts.join(u'/')).isFile();
}

void CheckPackage(const QString& strCatalogDir, const QString& strUrl,
                  const QList<const CatalogTool*>& tools, const ZipNameDecoder& decodeName,
                  QStringList& problems) {
    const QString strName = u"files/"_s + strUrl;
    const QString strPackage = strCatalogDir + u'/' + strName;
    const std::optional<QStringList> items = TopItems(strPackage, decodeName);
    QTemporaryDir unpacked;
    const QString strFolder = unpacked.filePath(u"tool"_s);
    if (!items || !unpacked.isValid() ||
        !ExtractPackage(strPackage, strFolder, true, decodeName, {}, PackageFormats::Tool)) {
        problems << strName + u" is missing or cannot be unpacked"_s;
        return;
    }
    if (items->size() != 1 || !items->first().endsWith(u'/'))
        problems << strName + u" is not inside one top folder; its top holds "_s +
                        ShownItems(*items);
    for (const CatalogTool* pTool : tools) {
        if (!HoldsProgram(strFolder, pTool->strExeName))
            problems << u"tools/%1.json names exe %2, which %3 does not hold once its top folder "
                        "is stripped"_s.arg(pTool->nId)
                            .arg(pTool->strExeName, strName);
    }
}

} // namespace

bool IsProgramPackage(const CatalogTool& tool) {
    return (tool.nType == 187 || tool.nType >= 191) && IsCatalogFileAddress(tool.strUrl);
}

QStringList CatalogPackages(const CatalogSnapshot& snapshot) {
    QStringList packages;
    for (const CatalogTool& tool : snapshot.tools) {
        if (IsProgramPackage(tool))
            packages << tool.strUrl;
    }
    if (snapshot.client && IsCatalogFileAddress(snapshot.client->strPackage))
        packages << snapshot.client->strPackage;
    packages.removeDuplicates();
    return packages;
}

QStringList CheckToolPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                              const QString& strCodePage) {
    QStringList urls;
    QHash<QString, QList<const CatalogTool*>> toolsOf;
    for (const CatalogTool& tool : snapshot.tools) {
        if (!IsProgramPackage(tool))
            continue;
        if (!toolsOf.contains(tool.strUrl))
            urls << tool.strUrl;
        toolsOf[tool.strUrl] << &tool;
    }
    const ZipNameDecoder decodeName = [strCodePage](const QByteArray& name) {
        return FromCodePage(name, strCodePage);
    };
    QStringList problems;
    for (const QString& strUrl : urls)
        CheckPackage(strCatalogDir, strUrl, toolsOf[strUrl], decodeName, problems);
    return problems;
}
