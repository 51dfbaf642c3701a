#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <shared_mutex>

// A reply as it goes on the wire (text in the code page and its zero byte), and what the log
// line of its request gets.
struct PreparedReply {
    QByteArray bytes;
    QJsonObject logFields;
};

// The version, catalog and order replies of one catalog snapshot, each built once for a stamp and
// looked up by it afterwards. Safe from any thread.
class PreparedReplies {
public:
    PreparedReplies(std::shared_ptr<const CatalogSnapshot> pSnapshot, QString strBase,
                    QString strCodePage);

    const std::shared_ptr<const CatalogSnapshot>& Snapshot() const { return m_pSnapshot; }
    // For the desktop with this MAC: the rollout picks the client it is offered.
    std::shared_ptr<const PreparedReply> Version(qint64 nSerTime, QStringView mac);
    std::shared_ptr<const PreparedReply> Catalog(qint64 nLastTime);
    std::shared_ptr<const PreparedReply> Order(qint64 nPxTime);

private:
    using Cache = QHash<qint64, std::shared_ptr<const PreparedReply>>;
    template <typename Build>
    std::shared_ptr<const PreparedReply> Lookup(Cache& cache, qint64 nStamp, Build build);

    const std::shared_ptr<const CatalogSnapshot> m_pSnapshot;
    const QString m_strBase;
    const QString m_strCodePage;
    std::shared_mutex m_mutex;
    Cache m_versions;         // of desktops offered the current client
    Cache m_previousVersions; // of the others, while it is rolled out in stages
    Cache m_catalogs;
    Cache m_orders;
};
