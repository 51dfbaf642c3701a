#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>

#include <optional>

struct VersionReply {
    QString strText;
    bool bNewer = false;
    bool bTooLong = false;      // a newer client exists but its record does not fit in a reply
    qint64 nOfferedSerTime = 0; // the sertime announced when bNewer
};

// The reply to a version request from the desktop with strMac: field 3 "1" when the client offered
// to it (the rollout decides) has a later sertime than the one sent (an empty one counts as 0),
// then its sertime, version and package address.
VersionReply BuildVersionReply(const std::optional<ClientRelease>& catalogClient,
                               const ClientRollout& rollout, const QString& strMac,
                               const QString& strSentSerTime, const QString& strBase,
                               const QString& strCodePage, qsizetype nLimit);
