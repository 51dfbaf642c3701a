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
// and the client) whose signature is missing, older than the package, not one of this key that
// verifies, or whose statement no longer says what the catalog does: for a tool's package its
// kind, the ids of the tools that use it and its size; for the client's its kind, version, sertime
// and size.
PackageSigning SignCatalogPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                                   const MinisignSecretKey& key);

// The packages ("files/…") among those above whose signature is by this key, not older than the
// package, and states what the catalog says the package is: what the desktops will accept.
QStringList ValidlySignedPackages(const CatalogSnapshot& snapshot, const QString& strCatalogDir,
                                  const MinisignPublicKey& publicKey);
