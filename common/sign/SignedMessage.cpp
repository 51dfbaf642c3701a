#include "common/sign/SignedMessage.h"

#include "common/sign/MinisignFormat.h"

#include <QFile>

#include <sodium.h>

namespace {

constexpr qint64 kBlockSize = 1 << 20;

std::optional<QByteArray> FileHash(QFile& file) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 nRead = file.read(block.data(), kBlockSize);
        if (nRead < 0)
            return std::nullopt;
        if (nRead == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  size_t(nRead));
    }
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash.data()),
                             size_t(hash.size()));
    return hash;
}

} // namespace

std::optional<QByteArray> SignedMessage(const QString& strFile, bool bPrehashed) {
    QFile file(strFile);
    if (!StartSodium() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (bPrehashed)
        return FileHash(file);
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}
