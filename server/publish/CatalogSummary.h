#pragma once

#include <QString>

// `publish show`: the catalog's records, its client and its rollout, and what is wrong in it (the
// server's catalog and package checks), as text for the operator.
QString SummarizeCatalog(const QString& strCatalogDir, const QString& strCodePage);
