#include "server/publish/RecordEdits.h"

#include "server/catalog/CatalogLoader.h"
#include "server/packages/ToolPackageCheck.h"
#include "server/publish/CatalogFiles.h"
#include "server/publish/PackageCheck.h"
#include "server/publish/PackageFiles.h"
#include "server/publish/PackageSignatures.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct FieldName {
    const char* pszOption;
    const char* pszKey;
};

constexpr FieldName kGameFields[] = {{"title", "title"}, {"info", "info"},
                                     {"exe", "exe"},     {"download-url", "download"},
                                     {"site", "site"},   {"intro", "showweb"}};
constexpr FieldName kToolFields[] = {{"title", "title"}, {"info", "info"}, {"exe", "exe"}};

bool IsProgramType(int nType) {
    return nType == 187 || nType == 191 || nType == 192;
}

bool IsFixedEntryId(int nId) {
    const int nRest = nId % 100;
    return nRest == 11 || nRest == 22 || nRest == 33 || nRest == 44;
}

void CopyFields(const PublishOptions& options, const auto& fields, QJsonObject& record) {
    for (const FieldName& field : fields) {
        const QString strOption = QString::fromLatin1(field.pszOption);
        if (options.contains(strOption))
            record.insert(QLatin1StringView(field.pszKey), options.value(strOption));
    }
}

// The record as it stands for an update, an empty one for an add; nothing when that is wrong.
std::optional<QJsonObject> StartRecord(const PublishContext& context, bool bAdd,
                                       const QString& strFile, PublishPlan& plan) {
    const bool bExists = CatalogFileExists(context.strCatalogDir, strFile);
    if (bAdd && bExists) {
        plan.strError = strFile + u" exists already: use update"_s;
        return std::nullopt;
    }
    if (bAdd)
        return QJsonObject();
    const std::optional<QJsonObject> record = ReadCatalogObject(context.strCatalogDir, strFile);
    if (!record)
        plan.strError =
            strFile + (bExists ? u" is no JSON object"_s : u" does not exist: use add"_s);
    return record;
}

void Finish(const PublishContext& context, bool bAdd, const QString& strFile, QJsonObject record,
            PublishPlan& plan) {
    record.insert(u"time"_s, context.nStamp);
    plan.Write(strFile, CatalogJson(record));
    plan.report << u"%1: %2 \"%3\", time %4"_s
                       .arg(strFile, bAdd ? u"added"_s : u"updated"_s, record[u"title"].toString())
                       .arg(context.nStamp);
}

std::optional<int> Number(const PublishOptions& options, const QString& strName, int nLow,
                          int nHigh, PublishPlan& plan) {
    bool bOk = false;
    const int nValue = options.value(strName).toInt(&bOk);
    if (bOk && nValue >= nLow && nValue <= nHigh)
        return nValue;
    plan.strError = u"--%1 needs a number from %2 to %3"_s.arg(strName).arg(nLow).arg(nHigh);
    return std::nullopt;
}

// Another record that already publishes a package under this name would get this one's bytes.
bool PackageNameTaken(const CatalogSnapshot& snapshot, int nToolId, const QString& strAddress) {
    for (const CatalogTool& tool : snapshot.tools) {
        if (tool.nId != nToolId && tool.strUrl == strAddress)
            return true;
    }
    return (snapshot.client && snapshot.client->strPackage == strAddress) ||
           (snapshot.rollout.previous && snapshot.rollout.previous->strPackage == strAddress);
}

// Tool ids that publish this package once the edited tool is written.
QList<int> ToolsOfPackage(const CatalogSnapshot& snapshot, const CatalogTool& edited) {
    QList<int> ids{edited.nId};
    for (const CatalogTool& tool : snapshot.tools) {
        if (tool.nId != edited.nId && tool.strUrl == edited.strUrl && IsProgramPackage(tool))
            ids << tool.nId;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

CatalogTool ToolOf(int nId, const QJsonObject& record) {
    CatalogTool tool;
    tool.nId = nId;
    tool.nType = record[u"type"].toInt();
    tool.nGameId = record[u"game"].toInt();
    tool.strUrl = record[u"url"].toString();
    tool.strExeName = record[u"exe"].toString();
    return tool;
}

// The package check and the signature of a program tool's package under files/.
bool PublishPackage(const PublishContext& context, const CatalogSnapshot& snapshot,
                    const CatalogTool& tool, const QString& strNewPackage, PublishPlan& plan) {
    if (!IsProgramPackage(tool))
        return true;
    const QString strPackage = strNewPackage.isEmpty()
                                   ? context.strCatalogDir + u"/files/"_s + tool.strUrl
                                   : strNewPackage;
    const QStringList problems =
        CheckPackageBeforePublishing(tool, strPackage, context.strCodePage);
    if (!problems.isEmpty()) {
        plan.strError = u"the desktop could not start this tool: "_s + problems.join(u"; "_s);
        return false;
    }
    PackageStatement statement;
    statement.eKind = PackageStatement::Kind::Tool;
    statement.ids = ToolsOfPackage(snapshot, tool);
    return SignIntoPlan(context, strPackage, tool.strUrl, statement, plan);
}

} // namespace

PublishPlan PlanGameEdit(const PublishContext& context, bool bAdd, int nId,
                         const PublishOptions& options) {
    PublishPlan plan;
    if (nId < 1000)
        return PublishPlan::Refused(u"a game id is 1000 or more"_s);
    if (bAdd && options.value(u"title"_s).isEmpty())
        return PublishPlan::Refused(u"a new game needs a --title"_s);
    const QString strFile = GameFile(nId);
    std::optional<QJsonObject> record = StartRecord(context, bAdd, strFile, plan);
    if (!record)
        return plan;
    CopyFields(options, kGameFields, *record);
    if (options.contains(u"icon"_s)) {
        const QString strIcon = IconAddress(u"game"_s, nId, options.value(u"icon"_s));
        if (!CopyIntoFiles(options.value(u"icon"_s), strIcon, plan))
            return plan;
        record->insert(u"icon"_s, strIcon);
    }
    Finish(context, bAdd, strFile, *record, plan);
    return plan;
}

PublishPlan PlanToolEdit(const PublishContext& context, bool bAdd, int nId,
                         const PublishOptions& options) {
    PublishPlan plan;
    if (nId < 1 || nId > 100000)
        return PublishPlan::Refused(u"a tool id is from 1 to 100000"_s);
    if (IsFixedEntryId(nId))
        return PublishPlan::Refused(u"a tool id must not end in 11, 22, 33 or 44: the desktop runs "
                                    "those as a game's fixed entries"_s);
    if (bAdd && (options.value(u"title"_s).isEmpty() || !options.contains(u"type"_s)))
        return PublishPlan::Refused(u"a new tool needs a --type and a --title"_s);
    if (options.contains(u"package"_s) && options.contains(u"url"_s))
        return PublishPlan::Refused(u"a tool takes either --package or --url"_s);
    const QString strFile = ToolFile(nId);
    std::optional<QJsonObject> record = StartRecord(context, bAdd, strFile, plan);
    if (!record)
        return plan;
    const CatalogSnapshot snapshot = LoadCatalog(context.strCatalogDir);
    if (options.contains(u"type"_s)) {
        const std::optional<int> nType = Number(options, u"type"_s, 187, 192, plan);
        if (!nType)
            return plan;
        record->insert(u"type"_s, *nType);
    }
    if (options.contains(u"game"_s)) {
        const std::optional<int> nGame =
            Number(options, u"game"_s, 0, std::numeric_limits<int>::max(), plan);
        if (!nGame)
            return plan;
        if (*nGame != 0 && !snapshot.FindGame(*nGame))
            return PublishPlan::Refused(u"game %1 is not in the catalog"_s.arg(*nGame));
        record->insert(u"game"_s, *nGame);
    } else if (bAdd) {
        record->insert(u"game"_s, 0);
    }
    CopyFields(options, kToolFields, *record);
    const int nType = (*record)[u"type"].toInt();
    const QString strPackage = options.value(u"package"_s);
    if (!strPackage.isEmpty()) {
        if (!IsProgramType(nType))
            return PublishPlan::Refused(u"only programs (types 187, 191, 192) have a --package"_s);
        const QString strAddress = PackageAddress(strPackage);
        if (PackageNameTaken(snapshot, nId, strAddress) &&
            WouldReplaceOtherFile(context.strCatalogDir, strAddress, strPackage))
            return PublishPlan::Refused(
                u"files/%1 belongs to another record and holds other bytes: rename the package"_s
                    .arg(strAddress));
        if (!CopyIntoFiles(strPackage, strAddress, plan))
            return plan;
        record->insert(u"url"_s, strAddress);
    } else if (options.contains(u"url"_s)) {
        record->insert(u"url"_s, options.value(u"url"_s));
    }
    if ((*record)[u"url"].toString().isEmpty())
        return PublishPlan::Refused(u"a tool needs a --package or a --url"_s);
    if (IsProgramType(nType) && (*record)[u"exe"].toString().isEmpty())
        return PublishPlan::Refused(u"a program tool needs an --exe"_s);
    if (options.contains(u"icon"_s)) {
        const QString strIcon = IconAddress(u"tool"_s, nId, options.value(u"icon"_s));
        if (!CopyIntoFiles(options.value(u"icon"_s), strIcon, plan))
            return plan;
        record->insert(u"icon"_s, strIcon);
    }
    const CatalogTool tool = ToolOf(nId, *record);
    if (!PublishPackage(context, snapshot, tool, strPackage, plan))
        return plan;
    Finish(context, bAdd, strFile, *record, plan);
    return plan;
}
