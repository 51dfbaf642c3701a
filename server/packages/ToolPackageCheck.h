#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>
#include <QStringList>

// A program tool (types 187, 191 and 192) whose package is a file under files/.
bool IsProgramPackage(const CatalogTool& tool);

// The packages under files/ that the catalog names (program tools and the client), once each.
QStringList CatalogPackages(const CatalogSnapshot& snapshot);

// What a publisher got wrong in the packages of the catalog's program tools, looked at as the
// desktop unpacks them: all entries must lie inside one top folder, which the desktop strips, and
// each tool's exe must be in the package once it is stripped. Each package under files/ is unpacked
// once into a temporary folder; packages on other servers are not looked at. One text a problem,
// starting with the file it is about; entry names are read in the code page.
QStringList CheckToolPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                              const QString& strCodePage);
