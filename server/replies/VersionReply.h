#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>

#include <optional>

struct VersionReply {
    QString strText;
    bool bNewer = false;
    bool bTooLong = false; // a newer client exists but its record does not fit in a reply
};

// The reply to a version request: field 3 "1" when the catalog's client has a later sertime than
// the one sent (an empty one counts as 0), then its sertime, version and package address.
VersionReply BuildVersionReply(const std::optional<ClientRelease>& client,
                               const QString& strSentSerTime, const QString& strBase,
                               const QString& strCodePage, qsizetype nLimit);
