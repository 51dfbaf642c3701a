#pragma once

#include "server/catalog/CatalogRecords.h"
#include "server/console/ConsoleFigures.h"

#include <QString>

// The content of 概览, 版本 and 工具: figures as text, charts drawn by console.js from the API.
QString OverviewContent(const ActiveDesktops& active, int nDays);
QString VersionsContent(const QList<ClientOffer>& offers, const CatalogSnapshot& catalog);
QString ToolsContent(const QList<ToolFigures>& top, const CatalogSnapshot& catalog, int nDays);

// "标题 (id)" when the catalog knows the tool, the id alone otherwise.
QString ToolName(const QString& strToolId, const CatalogSnapshot& catalog);
