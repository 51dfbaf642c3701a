#pragma once

#include "common/sign/MinisignKeys.h"
#include "server/catalog/CatalogRecords.h"

#include <QString>
#include <QStringList>

struct PackageSigning {
    QStringList signedFiles; // "files/…" of each package signed now
    QStringList problems;    // one text a package that could not be signed
};

// Writes <package>.minisig beside every package under files/ that the catalog names (program tools
// and the client) whose signature is missing, older than the package, or not one of this key
// that verifies.
PackageSigning SignCatalogPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                                   const MinisignSecretKey& key);
