#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The FileHash of a package, taken on a thread of its own while the package downloads: checking
// its signature afterwards then needs no second read of it, and the hashing overlaps the transfer.
class CDownloadHash {
public:
    CDownloadHash();
    // Stops the thread, whatever is still queued.
    ~CDownloadHash();
    CDownloadHash(const CDownloadHash&) = delete;
    CDownloadHash& operator=(const CDownloadHash&) = delete;

    // Starts over, from the first nHeld bytes of strFile that an earlier download kept.
    void Restart(const QString& strFile, qint64 nHeld);
    // Copies the block; waits while much is still to be hashed.
    void Add(QByteArrayView block);
    // Once everything is hashed: the hash, empty when the held bytes could not be read. Once.
    QByteArray Finish();

private:
    struct CPiece {
        enum class Kind { Bytes, Restart, End } eKind = Kind::Bytes;
        QByteArray bytes;
        QString strFile;
        qint64 nHeld = 0;
    };

    void Queue(CPiece piece);
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<CPiece> m_pieces;
    qint64 m_nQueuedBytes = 0;
    bool m_bStopping = false;
    bool m_bDone = false;
    QByteArray m_hash;
    std::thread m_thread;
};
