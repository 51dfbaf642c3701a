#pragma once

#include "server/console/CatalogStatus.h"
#include "server/console/ConsoleFigures.h"

#include <QJsonObject>

// The console's JSON API (documented in server/README.md), which its charts draw from.
QJsonObject OverviewJson(ConsoleFigures& figures, int nDays);
QJsonObject VersionsJson(ConsoleFigures& figures);
QJsonObject ToolsJson(ConsoleFigures& figures, const CatalogSnapshot& catalog, int nDays);
QJsonObject FeedbackJson(const QList<FeedbackItem>& items);
QJsonObject CatalogJson(const CatalogStatus& status);
