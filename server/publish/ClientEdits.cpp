#include "server/publish/ClientEdits.h"

#include "server/publish/CatalogFiles.h"
#include "server/publish/PackageFiles.h"
#include "server/publish/PackageSignatures.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

const QString kClientFile = u"client.json"_s;

bool IsPlainVersion(const QString& strVersion) {
    return !strVersion.isEmpty() && std::none_of(strVersion.begin(), strVersion.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
}

int PercentOf(const QJsonObject& client) {
    return client.contains(u"rollout") ? client[u"rollout"].toInt() : 100;
}

QString Describe(const QJsonObject& client) {
    return u"%1 (sertime %2)"_s.arg(client[u"version"].toString())
        .arg(qint64(client[u"sertime"].toDouble()));
}

// What the desktops outside the new release's share are answered with: the current client when
// every desktop is offered it, else the one the current release left the others on.
QJsonObject PreviousOf(const QJsonObject& current) {
    if (PercentOf(current) >= 100 && !current[u"halted"].toBool()) {
        return {{u"version"_s, current[u"version"]},
                {u"sertime"_s, current[u"sertime"]},
                {u"package"_s, current[u"package"]}};
    }
    return current[u"previous"].toObject();
}

std::optional<QJsonObject> CurrentClient(const PublishContext& context, PublishPlan& plan) {
    std::optional<QJsonObject> client = ReadCatalogObject(context.strCatalogDir, kClientFile);
    if (!client)
        plan.strError = CatalogFileExists(context.strCatalogDir, kClientFile)
                            ? u"client.json is no JSON object"_s
                            : u"the catalog has no client: use client publish"_s;
    return client;
}

} // namespace

PublishPlan PlanClientPublish(const PublishContext& context, const QString& strPackage,
                              const QString& strVersion, int nPercent) {
    if (!IsPlainVersion(strVersion))
        return PublishPlan::Refused(u"a --version is text without blanks"_s);
    if (nPercent < 1 || nPercent > 100)
        return PublishPlan::Refused(u"a --rollout is from 1 to 100"_s);
    PublishPlan plan;
    const QJsonObject current =
        ReadCatalogObject(context.strCatalogDir, kClientFile).value_or(QJsonObject());
    const QJsonObject previous = current.isEmpty() ? QJsonObject() : PreviousOf(current);
    const QString strAddress = PackageAddress(strPackage);
    if (strAddress == current[u"package"].toString() ||
        strAddress == previous[u"package"].toString())
        return PublishPlan::Refused(u"files/%1 is what desktops update from now: give the new "
                                    "package its own name"_s.arg(strAddress));
    if (WouldReplaceOtherFile(context.strCatalogDir, strAddress, strPackage))
        return PublishPlan::Refused(u"files/%1 exists with other bytes: give the new package its "
                                    "own name"_s.arg(strAddress));
    if (!CopyIntoFiles(strPackage, strAddress, plan))
        return plan;
    PackageStatement statement;
    statement.eKind = PackageStatement::Kind::Client;
    statement.strVersion = strVersion;
    statement.strSertime = QString::number(context.nStamp);
    if (!SignIntoPlan(context, strPackage, strAddress, statement, plan))
        return plan;
    QJsonObject client{{u"version"_s, strVersion},
                       {u"sertime"_s, context.nStamp},
                       {u"package"_s, strAddress},
                       {u"rollout"_s, nPercent}};
    if (!previous.isEmpty())
        client.insert(u"previous"_s, previous);
    plan.Write(kClientFile, CatalogJson(client));
    plan.report << u"client.json: %1 offered to %2 % of the desktops%3"_s.arg(Describe(client))
                       .arg(nPercent)
                       .arg(previous.isEmpty() ? QString()
                                               : u", the others stay on "_s + Describe(previous));
    return plan;
}

PublishPlan PlanClientRollout(const PublishContext& context, int nPercent) {
    PublishPlan plan;
    std::optional<QJsonObject> client = CurrentClient(context, plan);
    if (!client)
        return plan;
    if (nPercent < 1 || nPercent > 100)
        return PublishPlan::Refused(u"a rollout is from 1 to 100 percent"_s);
    const bool bHalted = (*client)[u"halted"].toBool();
    const int nBefore = PercentOf(*client);
    if (!bHalted && nPercent < nBefore)
        return PublishPlan::Refused(u"the rollout stands at %1 % and only widens; to stop it, use "
                                    "client halt"_s.arg(nBefore));
    client->insert(u"rollout"_s, nPercent);
    client->remove(u"halted"_s);
    client->remove(u"halt_reason"_s);
    // What the desktops did before the resume no longer halts the rollout.
    if (bHalted)
        client->insert(u"resumed_at"_s, QDateTime::currentSecsSinceEpoch());
    plan.Write(kClientFile, CatalogJson(*client));
    plan.report << u"client.json: %1 offered to %2 % of the desktops (was %3 %%4)"_s
                       .arg(Describe(*client))
                       .arg(nPercent)
                       .arg(nBefore)
                       .arg(bHalted ? u", halted"_s : QString());
    return plan;
}

PublishPlan PlanClientHalt(const PublishContext& context, const QString& strReason) {
    PublishPlan plan;
    std::optional<QJsonObject> client = CurrentClient(context, plan);
    if (!client)
        return plan;
    if ((*client)[u"halted"].toBool()) {
        plan.report << u"client.json: the rollout of %1 is halted already"_s.arg(Describe(*client));
        return plan;
    }
    client->insert(u"halted"_s, true);
    client->insert(u"halt_reason"_s, strReason);
    plan.Write(kClientFile, CatalogJson(*client));
    plan.report << u"client.json: the rollout of %1 is halted: %2"_s.arg(Describe(*client),
                                                                         strReason);
    return plan;
}
