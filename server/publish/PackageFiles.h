#pragma once

#include "server/publish/PublishContext.h"
#include "server/publish/PublishPlan.h"

#include <QString>

// Where a publication puts a file the operator hands it: "packages/<name>" or "icons/<name>",
// below files/.
QString PackageAddress(const QString& strSource);
QString IconAddress(const QString& strKind, int nId, const QString& strSource);

// Whether the catalog already holds files/<strAddress> with other bytes than strSource.
bool WouldReplaceOtherFile(const QString& strCatalogDir, const QString& strAddress,
                           const QString& strSource);

// Copies strSource to files/<strAddress> in the plan; refused when it is no readable file.
bool CopyIntoFiles(const QString& strSource, const QString& strAddress, PublishPlan& plan);
