#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>
#include <QStringList>

// The server's package check of one program tool before it is published: strPackage is the file
// that will lie at files/<tool.strUrl>. One text a problem, none when the desktop can start it.
QStringList CheckPackageBeforePublishing(const CatalogTool& tool, const QString& strPackage,
                                         const QString& strCodePage);
