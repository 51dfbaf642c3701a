/*
 * Hashes a growing file on a worker thread that trails the download. Restart names the file, Grow
 * raises the count of bytes that may be read, and Finish waits until the worker has caught up. The
 * mutex guards all state they share, and one condition variable wakes both sides. After Finish the
 * worker has ended, so no further Restart or Grow is acted on.
 */
#include "desk/download/DownloadHash.h"

#include "common/sign/FileHash.h"

#include <QFile>

namespace {

constexpr qint64 kBlockBytes = 1 << 20;

} // namespace

// m_thread is declared last, so the other members exist before Work uses them.
CDownloadHash::CDownloadHash() : m_thread([this] { Work(); }) {}

CDownloadHash::~CDownloadHash() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void CDownloadHash::Restart(const QString& strFile, qint64 nHeld) {
    // Opened here, before any later rename or truncation of the file by the download.
    auto pFile = std::make_shared<QFile>(strFile);
    if (!pFile->open(QIODevice::ReadOnly))
        pFile.reset();
    {
        std::lock_guard lock(m_mutex);
        m_pFile = std::move(pFile);
        // File, generation and count change under one lock, so the worker never applies the new
        // count to the old file.
        ++m_nGeneration;
        m_nWritten = nHeld;
    }
    m_cv.notify_all();
}

void CDownloadHash::Grow(qint64 nBytes) {
    {
        std::lock_guard lock(m_mutex);
        m_nWritten += nBytes;
    }
    m_cv.notify_all();
}

QByteArray CDownloadHash::Finish() {
    std::unique_lock lock(m_mutex);
    m_bFinishing = true;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_bDone || m_bStopping; });
    return m_hash;
}

void CDownloadHash::Work() {
    FileHash hash;
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    std::shared_ptr<QFile> pFile;
    quint64 nGeneration = 0;
    qint64 nHashed = 0;
    bool bUnreadable = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] {
            return m_bStopping || m_nGeneration != nGeneration ||
                   (!bUnreadable && m_nWritten > nHashed) || m_bFinishing;
        });
        if (m_bStopping)
            return;
        if (m_nGeneration != nGeneration) {
            (void)hash.Final();
            pFile = m_pFile;
            nGeneration = m_nGeneration;
            nHashed = 0;
            bUnreadable = !pFile;
            continue;
        }
        // Only m_bFinishing leads here, as the other wake-up reasons are handled above or leave
        // bytes to hash.
        if (bUnreadable || m_nWritten == nHashed) {
            m_hash = bUnreadable ? QByteArray() : hash.Final();
            m_bDone = true;
            m_cv.notify_all();
            return;
        }
        const qint64 nWanted = qMin(m_nWritten - nHashed, kBlockBytes);
        // Reading and hashing run unlocked, so Grow and Restart need not wait for the disk.
        lock.unlock();
        // A short read means the download cut the file for a restart the next round learns of.
        const bool bRead = pFile->read(block.data(), nWanted) == nWanted;
        if (bRead)
            hash.Add(QByteArrayView(block.constData(), nWanted));
        lock.lock();
        // If Restart came during the read, the block belonged to the old file; its result is
        // dropped and the next round starts over.
        if (nGeneration == m_nGeneration) {
            bUnreadable = !bRead;
            nHashed += nWanted;
        }
    }
}
