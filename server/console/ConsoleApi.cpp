#include "server/console/ConsoleApi.h"

#include "server/console/CatalogPage.h"
#include "server/console/FigurePages.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QJsonArray DaysJson(const QList<DayCount>& days) {
    QJsonArray array;
    for (const DayCount& day : days)
        array.append(
            QJsonObject{{u"day"_s, day.day.toString(Qt::ISODate)}, {u"count"_s, day.nCount}});
    return array;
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
    return {{u"days"_s, nDays},
            {u"active"_s, QJsonObject{{u"today"_s, active.nToday},
                                      {u"days7"_s, active.nDays7},
                                      {u"days30"_s, active.nDays30}}},
            {u"starts"_s, DaysJson(figures.StartsPerDay(nDays))},
            {u"new_desktops"_s, DaysJson(figures.NewDesktopsPerDay(nDays))}};
}

QJsonObject VersionsJson(ConsoleFigures& figures) {
    QJsonArray versions;
    for (const VersionInField& version : figures.Versions())
        versions.append(QJsonObject{{u"version"_s, version.strVersion},
                                    {u"days7"_s, version.nDays7},
                                    {u"days30"_s, version.nDays30}});
    QJsonArray clients;
    for (const ClientAdoption& client : figures.Adoption())
        clients.append(QJsonObject{{u"version"_s, client.strVersion},
                                   {u"offered"_s, client.nOffered},
                                   {u"adopted"_s, client.nAdopted},
                                   {u"not_adopted"_s, client.nNotAdopted}});
    return {{u"versions"_s, versions}, {u"clients"_s, clients}};
}

QJsonObject ToolsJson(ConsoleFigures& figures, const CatalogSnapshot& catalog, int nDays) {
    QJsonArray top;
    for (const ToolRuns& tool : figures.TopTools(nDays, 20))
        top.append(QJsonObject{{u"tool"_s, tool.strTool},
                               {u"name"_s, ToolName(tool.strTool, catalog)},
                               {u"runs"_s, tool.nRuns}});
    return {{u"days"_s, nDays},
            {u"top"_s, top},
            {u"per_day"_s, DaysJson(figures.ToolRunsPerDay(nDays))}};
}

QJsonObject FeedbackJson(const QList<FeedbackItem>& items) {
    QJsonArray array;
    for (const FeedbackItem& item : items)
        array.append(QJsonObject{{u"at"_s, item.at.toString(Qt::ISODateWithMs)},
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
        json.insert(u"client"_s, client);
    }
    return json;
}
