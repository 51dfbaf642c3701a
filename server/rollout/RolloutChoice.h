#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QStringView>

#include <optional>

// Where a desktop falls in a release's rollout: 0 to 9999, from its MAC and the release's
// sertime, so that a desktop keeps its place while a rollout widens and each release picks its
// own share.
int RolloutBucket(QStringView mac, qint64 nSerTime);

// The client a desktop is answered with: the current one when its bucket lies below the rollout
// percentage and the rollout is not halted, else the previous client as if it were current
// (nothing when there is none).
std::optional<ClientRelease> ClientOffered(const std::optional<ClientRelease>& client,
                                           const ClientRollout& rollout, QStringView mac);
