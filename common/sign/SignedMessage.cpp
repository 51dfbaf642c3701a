/*
 * Produces the bytes a signature is made or checked over, after starting libsodium.
 */
#include "common/sign/SignedMessage.h"

#include "common/sign/FileHash.h"
#include "common/sign/MinisignFormat.h"

#include <QFile>

std::optional<QByteArray> SignedMessage(const QString& strFile, bool bPrehashed) {
    QFile file(strFile);
    if (!StartSodium() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (bPrehashed) {
        FileHash hash;
        return hash.AddFrom(file) ? std::optional(hash.Final()) : std::nullopt;
    }
    QByteArray content = file.readAll();
    // readAll() also returns what it got before an error; without this test a partial file would
    // pass as the message.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}
