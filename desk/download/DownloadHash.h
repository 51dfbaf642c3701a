#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QFile;

// The FileHash of a package, taken on a thread of its own while the package downloads: checking
// its signature afterwards then needs no second read of it, and the hashing overlaps the transfer.
// The thread reads what was written back from the file, so the download never copies a block for
// it nor waits for it.
class CDownloadHash {
public:
    CDownloadHash();
    // Stops the thread, whatever is still to be hashed.
    ~CDownloadHash();
    CDownloadHash(const CDownloadHash&) = delete;
    CDownloadHash& operator=(const CDownloadHash&) = delete;

    // Starts over on strFile, whose first nHeld bytes an earlier download kept.
    void Restart(const QString& strFile, qint64 nHeld);
    // nBytes more were written to the file.
    void Grow(qint64 nBytes);
    // Once everything written is hashed: the hash, empty when the file could not be read. Once.
    QByteArray Finish();

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::shared_ptr<QFile> m_pFile;
    quint64 m_nGeneration = 0; // counts the Restart calls
    qint64 m_nWritten = 0;
    bool m_bFinishing = false;
    bool m_bStopping = false;
    bool m_bDone = false;
    QByteArray m_hash;
    std::thread m_thread;
};
