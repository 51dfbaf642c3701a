#pragma once

#include "common/sign/MinisignKeys.h"
#include "server/catalog/CatalogRecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

enum class SignatureState {
    Unsigned,  // no .minisig beside the package
    Unchecked, // a .minisig, but the server has no key to check it with
    Valid,     // by the server's key, not older than the package, stating what the catalog says
    Invalid,   // another key's, broken, older than the package, or stating something else
};

struct PackageStatus {
    QString strFile; // "files/…"
    QStringList problems;
    SignatureState eSignature = SignatureState::Unsigned;
};

// The catalog as this server serves it, with what it sees wrong in each package.
struct CatalogStatus {
    CatalogSnapshot snapshot;
    QList<PackageStatus> packages; // the program tools' packages and the client's, once each

    const PackageStatus* PackageOf(const QString& strUrl) const;
};

// The catalog for the console. Packages are unpacked to look at them only when a package or
// the tools that name it changed since the last look.
class CatalogInspector {
public:
    using Snapshots = std::function<std::shared_ptr<const CatalogSnapshot>()>;
    // snapshots gives the catalog as the server currently serves it.
    CatalogInspector(Snapshots snapshots, QString strCatalogDir, QString strCodePage,
                     std::optional<MinisignPublicKey> signKey);
    CatalogStatus Inspect();

private:
    const Snapshots m_snapshots;
    const QString m_strCatalogDir;
    const QString m_strCodePage;
    const std::optional<MinisignPublicKey> m_signKey;
    std::mutex m_mutex;
    QString m_strLastFingerprint;
    QStringList m_lastProblems;
};
