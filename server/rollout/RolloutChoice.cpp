#include "server/rollout/RolloutChoice.h"

#include <QCryptographicHash>

int RolloutBucket(QStringView mac, qint64 nSerTime) {
    const QByteArray key =
        mac.trimmed().toString().toLower().toUtf8() + ':' + QByteArray::number(nSerTime);
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    quint64 nValue = 0;
    for (int i = 0; i < 8; ++i)
        nValue = (nValue << 8) | quint8(digest[i]);
    return int(nValue % 10000);
}

std::optional<ClientRelease> ClientOffered(const std::optional<ClientRelease>& client,
                                           const ClientRollout& rollout, QStringView mac) {
    if (!client)
        return std::nullopt;
    if (!rollout.bHalted && RolloutBucket(mac, client->nSerTime) < rollout.nPercent * 100)
        return client;
    return rollout.previous;
}
