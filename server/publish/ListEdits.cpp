#include "server/publish/ListEdits.h"

#include "server/catalog/CatalogLoader.h"
#include "server/publish/CatalogFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QString IdText(const QList<int>& ids) {
    QStringList texts;
    for (int nId : ids)
        texts << QString::number(nId);
    return texts.join(u", "_s);
}

// The tools whose files name the game, broken files aside.
QList<int> ToolsOfGame(const QString& strCatalogDir, int nGameId) {
    QList<int> ids;
    const QDir tools(strCatalogDir + u"/tools"_s);
    for (const QString& strName : tools.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        const std::optional<QJsonObject> record =
            ReadCatalogObject(strCatalogDir, u"tools/"_s + strName);
        bool bOk = false;
        const int nId = QFileInfo(strName).completeBaseName().toInt(&bOk);
        if (record && bOk && (*record)[u"game"].toInt() == nGameId)
            ids << nId;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

PublishPlan PlanWithdraw(const PublishContext& context, bool bGame, int nId) {
    const QString strFile = bGame ? GameFile(nId) : ToolFile(nId);
    if (!CatalogFileExists(context.strCatalogDir, strFile))
        return PublishPlan::Refused(strFile + u" does not exist"_s);
    std::optional<QJsonArray> deletions =
        ReadCatalogList(context.strCatalogDir, u"deletions.json"_s);
    if (!deletions)
        return PublishPlan::Refused(u"deletions.json is no JSON list"_s);
    const QList<int> tools = bGame ? ToolsOfGame(context.strCatalogDir, nId) : QList<int>{nId};
    QJsonObject deletion{{u"time"_s, context.nStamp}};
    if (bGame)
        deletion.insert(u"games"_s, QJsonArray{nId});
    if (!tools.isEmpty())
        deletion.insert(u"tools"_s,
                        QJsonArray::fromVariantList(QVariantList(tools.begin(), tools.end())));
    deletions->append(deletion);

    // The deletion goes first: a record file older than a deletion is left out.
    PublishPlan plan;
    plan.Write(u"deletions.json"_s, CatalogJson(*deletions));
    plan.report << u"deletions.json: withdraws %1 at time %2"_s
                       .arg((bGame ? u"game %1"_s.arg(nId) : QString()) +
                            (bGame && !tools.isEmpty() ? u" and "_s : QString()) +
                            (tools.isEmpty() ? QString() : u"tools "_s + IdText(tools)))
                       .arg(context.nStamp);
    if (bGame) {
        plan.Remove(strFile);
        plan.report << strFile + u": removed"_s;
    }
    for (int nTool : tools) {
        plan.Remove(ToolFile(nTool));
        plan.report << ToolFile(nTool) + u": removed"_s;
    }
    return plan;
}

PublishPlan PlanOrder(const PublishContext& context, int nGameId, int nPosition) {
    if (nPosition < 1 || nPosition > 99)
        return PublishPlan::Refused(u"a position is from 1 to 99"_s);
    if (!LoadCatalog(context.strCatalogDir).FindGame(nGameId))
        return PublishPlan::Refused(u"game %1 is not in the catalog"_s.arg(nGameId));
    std::optional<QJsonArray> orders = ReadCatalogList(context.strCatalogDir, u"order.json"_s);
    if (!orders)
        return PublishPlan::Refused(u"order.json is no JSON list"_s);
    orders->append(QJsonObject{
        {u"time"_s, context.nStamp},
        {u"moves"_s, QJsonArray{QJsonObject{{u"game"_s, nGameId}, {u"position"_s, nPosition}}}}});
    PublishPlan plan;
    plan.Write(u"order.json"_s, CatalogJson(*orders));
    plan.report
        << u"order.json: game %1 moves to position %2, time %3"_s.arg(nGameId).arg(nPosition).arg(
               context.nStamp);
    return plan;
}
