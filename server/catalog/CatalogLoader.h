#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>

// Reads the catalog directory (format in server/README.md). Records that break its rules are left
// out and named in problems; missing optional files are no problem.
CatalogSnapshot LoadCatalog(const QString& strDir);
