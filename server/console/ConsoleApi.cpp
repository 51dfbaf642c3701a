#include "server/console/ConsoleApi.h"

#include "server/console/CatalogPage.h"
#include "server/console/FigurePages.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QString IsoDate(qint64 nDay) {
    return QDate(1970, 1, 1).addDays(nDay).toString(Qt::ISODate);
}

QJsonObject PackageJson(const PackageStatus* pPackage) {
    if (!pPackage)
        return {};
    static const char* const kStates[] = {"unsigned", "unchecked", "valid", "invalid"};
    return {{u"file"_s, pPackage->strFile},
            {u"problems"_s, QJsonArray::fromStringList(pPackage->problems)},
            {u"signature"_s, QString::fromLatin1(kStates[int(pPackage->eSignature)])}};
}

} // namespace

QJsonObject OverviewJson(ConsoleFigures& figures, int nDays) {
    const ActiveDesktops active = figures.Active();
    QJsonArray starts;
    QJsonArray fresh;
    QJsonArray activeDays;
    for (const DayFigures& day : figures.Days(nDays)) {
        const QString strDay = IsoDate(day.nDay);
        starts.append(QJsonObject{{u"day"_s, strDay}, {u"count"_s, day.nStarts}});
        fresh.append(QJsonObject{{u"day"_s, strDay}, {u"count"_s, day.nNew}});
        activeDays.append(QJsonObject{{u"day"_s, strDay}, {u"count"_s, day.nActive}});
    }
    return {{u"days"_s, nDays},
            {u"active"_s, QJsonObject{{u"today"_s, active.nToday},
                                      {u"days7"_s, active.nDays7},
                                      {u"days30"_s, active.nDays30}}},
            {u"starts"_s, starts},
            {u"new_desktops"_s, fresh},
            {u"active_per_day"_s, activeDays}};
}

QJsonObject VersionsJson(ConsoleFigures& figures) {
    QJsonArray versions;
    for (const VersionFigures& version : figures.Versions())
        versions.append(QJsonObject{{u"version"_s, version.strVersion},
                                    {u"days7"_s, version.nLast7Days},
                                    {u"days30"_s, version.nLast30Days}});
    QJsonArray clients;
    for (const ClientOffer& offer : figures.Offers())
        clients.append(QJsonObject{
            {u"version"_s, offer.strVersion},
            {u"sertime"_s, offer.strSerTime},
            {u"first_offered"_s, QDateTime::fromMSecsSinceEpoch(offer.nFirstOfferedAt, Qt::UTC)
                                     .toString(Qt::ISODateWithMs)},
            {u"offered"_s, offer.nOffered},
            {u"adopted"_s, offer.nAdopted},
            {u"not_adopted_after_24h"_s, offer.nNotAdoptedAfter24h}});
    return {{u"versions"_s, versions}, {u"clients"_s, clients}};
}

QJsonObject ToolsJson(ConsoleFigures& figures, const CatalogSnapshot& catalog, int nDays) {
    QJsonArray top;
    for (const ToolFigures& tool : figures.TopTools(nDays, 20)) {
        const QString strTool = QString::number(tool.nTool);
        top.append(QJsonObject{{u"tool"_s, strTool},
                               {u"name"_s, ToolName(strTool, catalog)},
                               {u"runs"_s, tool.nRuns}});
    }
    QJsonArray perDay;
    for (const DayRuns& day : figures.ToolRunsPerDay(nDays))
        perDay.append(QJsonObject{{u"day"_s, IsoDate(day.nDay)}, {u"count"_s, day.nRuns}});
    return {{u"days"_s, nDays}, {u"top"_s, top}, {u"per_day"_s, perDay}};
}

QJsonObject FeedbackJson(const QList<FeedbackItem>& items) {
    QJsonArray array;
    for (const FeedbackItem& item : items)
        array.append(QJsonObject{
            {u"at"_s,
             QDateTime::fromMSecsSinceEpoch(item.nAt, Qt::UTC).toString(Qt::ISODateWithMs)},
            {u"mac"_s, item.strMac},
            {u"game"_s, item.strGame},
            {u"entry"_s, item.strEntry},
            {u"text"_s, item.strText}});
    return {{u"feedback"_s, array}};
}

QJsonObject CatalogJson(const CatalogStatus& status) {
    const CatalogSnapshot& catalog = status.snapshot;
    QJsonArray games;
    for (const CatalogGame& game : catalog.games)
        games.append(
            QJsonObject{{u"id"_s, game.nId}, {u"title"_s, game.strTitle}, {u"time"_s, game.nTime}});
    QJsonArray tools;
    for (const CatalogTool& tool : catalog.tools) {
        QJsonObject json{
            {u"id"_s, tool.nId},         {u"type"_s, tool.nType},         {u"game"_s, tool.nGameId},
            {u"title"_s, tool.strTitle}, {u"version"_s, tool.strVersion}, {u"url"_s, tool.strUrl},
            {u"time"_s, tool.nTime}};
        if (const PackageStatus* pPackage = status.PackageOf(tool.strUrl))
            json.insert(u"package"_s, PackageJson(pPackage));
        tools.append(json);
    }
    QJsonObject json{{u"games"_s, games},
                     {u"tools"_s, tools},
                     {u"problems"_s, QJsonArray::fromStringList(catalog.problems)}};
    if (catalog.client) {
        QJsonObject client{{u"version"_s, catalog.client->strVersion},
                           {u"sertime"_s, catalog.client->nSerTime},
                           {u"package"_s, catalog.client->strPackage}};
        if (const PackageStatus* pPackage = status.PackageOf(catalog.client->strPackage))
            client.insert(u"package_status"_s, PackageJson(pPackage));
        const ClientRollout& rollout = catalog.rollout;
        client.insert(u"rollout"_s, rollout.nPercent);
        client.insert(u"halted"_s, rollout.bHalted);
        if (!rollout.strHaltReason.isEmpty())
            client.insert(u"halt_reason"_s, rollout.strHaltReason);
        if (rollout.previous)
            client.insert(u"previous"_s, QJsonObject{{u"version"_s, rollout.previous->strVersion},
                                                     {u"sertime"_s, rollout.previous->nSerTime}});
        json.insert(u"client"_s, client);
    }
    return json;
}
