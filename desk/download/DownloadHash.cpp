#include "desk/download/DownloadHash.h"

#include "common/sign/FileHash.h"

#include <QFile>

namespace {

// Enough to ride out a slow moment of the hash without holding much of the package in memory.
constexpr qint64 kMaxQueuedBytes = 16 << 20;

} // namespace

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
    Queue({CPiece::Kind::Restart, {}, strFile, nHeld});
}

void CDownloadHash::Add(QByteArrayView block) {
    Queue({CPiece::Kind::Bytes, block.toByteArray(), {}, 0});
}

QByteArray CDownloadHash::Finish() {
    Queue({CPiece::Kind::End, {}, {}, 0});
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_bDone || m_bStopping; });
    return m_hash;
}

void CDownloadHash::Queue(CPiece piece) {
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bStopping || m_nQueuedBytes < kMaxQueuedBytes; });
        m_nQueuedBytes += piece.bytes.size();
        m_pieces.push_back(std::move(piece));
    }
    m_cv.notify_all();
}

void CDownloadHash::Work() {
    FileHash hash;
    bool bHeldUnreadable = false;
    for (;;) {
        CPiece piece;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_bStopping || !m_pieces.empty(); });
            if (m_bStopping)
                return;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            m_nQueuedBytes -= piece.bytes.size();
        }
        m_cv.notify_all();
        switch (piece.eKind) {
        case CPiece::Kind::Bytes:
            hash.Add(piece.bytes);
            break;
        case CPiece::Kind::Restart: {
            (void)hash.Final();
            QFile held(piece.strFile);
            bHeldUnreadable = piece.nHeld > 0 &&
                              (!held.open(QIODevice::ReadOnly) || !hash.AddFrom(held, piece.nHeld));
            break;
        }
        case CPiece::Kind::End: {
            const QByteArray result = bHeldUnreadable ? QByteArray() : hash.Final();
            {
                std::lock_guard lock(m_mutex);
                m_hash = result;
                m_bDone = true;
            }
            m_cv.notify_all();
            return;
        }
        }
    }
}
