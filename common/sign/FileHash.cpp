/*
 * Wraps libsodium's incremental generic hash, unkeyed and at its full 64-byte length. Data goes in
 * through Add, directly or in blocks from a device, and Final returns the hash and prepares the
 * state for the next file.
 */
#include "common/sign/FileHash.h"

#include "common/sign/MinisignFormat.h"

#include <QIODevice>

#include <sodium.h>

struct FileHash::State {
    crypto_generichash_state hash;
};

FileHash::FileHash() : m_pState(std::make_unique<State>()) {
    StartSodium();
    crypto_generichash_init(&m_pState->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

FileHash::~FileHash() = default;

void FileHash::Add(QByteArrayView bytes) {
    crypto_generichash_update(&m_pState->hash, reinterpret_cast<const unsigned char*>(bytes.data()),
                              size_t(bytes.size()));
}

bool FileHash::AddFrom(QIODevice& device, qint64 nBytes) {
    constexpr qint64 kBlockSize = 1 << 20;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    while (nBytes != 0) {
        // 2.5 MiB is asked for as 1 MiB, 1 MiB and 512 KiB; a short read just leads to another
        // round.
        const qint64 nWanted = nBytes < 0 ? kBlockSize : qMin(nBytes, kBlockSize);
        const qint64 nRead = device.read(block.data(), nWanted);
        // Reading nothing is the normal end without a fixed size, but a failure while counted
        // bytes are still due.
        if (nRead < 0 || (nRead == 0 && nBytes > 0))
            return false;
        if (nRead == 0)
            return true;
        Add(QByteArrayView(block.constData(), nRead));
        if (nBytes > 0)
            nBytes -= nRead;
    }
    return true;
}

QByteArray FileHash::Final() {
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&m_pState->hash, reinterpret_cast<unsigned char*>(hash.data()),
                             size_t(hash.size()));
    // A finished state takes no more data until it is initialised again.
    crypto_generichash_init(&m_pState->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
    return hash;
}
