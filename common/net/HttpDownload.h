#pragma once

#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>

struct ResponseHead;

// A blocking HTTP or HTTPS transfer for worker threads: the body streams into a sink block by
// block. Proxies come from the environment (http_proxy, https_proxy, no_proxy). One transfer runs
// at a time per object; Cancel() may be called from any thread.
class HttpDownload {
public:
    struct Options {
        int nConnectTimeoutSeconds = 15;
        // Less than this many bytes per second for this many seconds aborts the transfer.
        int nLowSpeedBytesPerSecond = 1;
        int nLowSpeedSeconds = 60;
        int nMaxRedirects = 10;
        // Certificates to trust (PEM) in place of the system's store; empty keeps the system's.
        QString strCaFile;
        // RunToFile writes into <target>.part and keeps <target>.part.meta beside it (the
        // address, the server's ETag or Last-Modified, the size); a cancelled or failed transfer
        // leaves both, and a later RunToFile of the same address to the same target (on a new
        // object after a Cancel()) asks only for the rest, with Range and If-Range. A server that
        // sends the whole body again (it ignores ranges, or the file has changed), answers 416
        // or a range that does not continue the .part starts the file from zero; so does another
        // address, or a server that gave no validator, for which nothing is kept. The target
        // changes only when the whole body has arrived, as without this option. Progress and
        // Result count the bytes already held (below), so per-mille figures stay right.
        bool bResumable = false;
        // With bResumable: the .part reaches the disk before its meta counts it and before it
        // replaces the target. Off, it is only handed to the system, which is much faster; a power
        // loss may then cost what was held (a shorter .part starts from zero) or leave a target
        // whose end never reached the disk.
        bool bSynced = true;
    };

    enum class Outcome { Done, HttpError, TransferError, WriteFailed, Cancelled };

    struct Result {
        Outcome eOutcome = Outcome::Done;
        int nStatus = 0;      // the final HTTP status, 0 when no response arrived
        qint64 nReceived = 0; // body bytes the sink accepted
        // Bytes a resumed RunToFile already held in the .part and did not fetch again; the file
        // holds nResumedFrom + nReceived bytes.
        qint64 nResumedFrom = 0;
        QString strReason; // empty on success
        bool Ok() const { return eOutcome == Outcome::Done; }
    };

    static constexpr qint64 UnknownTotal = -1;

    // Returning false refuses the block and fails the transfer.
    using Sink = std::function<bool(QByteArrayView block)>;
    // Called after each accepted block. Returning false cancels, as Cancel() does. A resumed
    // RunToFile counts the whole file: the bytes already held are in nReceived and in nTotal.
    using Progress = std::function<bool(qint64 nReceived, qint64 nTotal)>;
    // Called as a RunToFile body starts, before its first block: nResumedFrom bytes of the file
    // are held from an earlier run (0 unless resumed), nTotal as Progress counts it. A resumed
    // transfer that has to start over calls it again with 0.
    using BodyStart = std::function<void(qint64 nResumedFrom, qint64 nTotal)>;
    // Called with each block of a RunToFile body once it is in the file.
    using BlockTap = std::function<void(QByteArrayView block)>;

    HttpDownload();
    explicit HttpDownload(Options options);
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    Result Run(const QString& strUrl, const Sink& sink, const Progress& progress = {});
    // The file appears, or replaces an existing one, only once the whole body has arrived.
    Result RunToFile(const QString& strUrl, const QString& strPath, const Progress& progress = {},
                     const BodyStart& bodyStart = {}, const BlockTap& tap = {});

    // Stops the running transfer at once, and every later one on this object.
    void Cancel();
    bool IsCancelled() const { return m_bCancelled.load(); }

private:
    struct Transfer;
    // Looks at the final response as its body starts; false refuses the body.
    using HeadCheck = std::function<bool(const ResponseHead& head)>;

    Result Fetch(const QString& strUrl, const QByteArrayList& headers, const HeadCheck& headCheck,
                 const Sink& sink, const Progress& progress);
    Result RunResumable(const QString& strUrl, const QString& strPath, const Progress& progress,
                        const BodyStart& bodyStart, const BlockTap& tap);

    Options m_options;
    std::atomic<bool> m_bCancelled{false};
    std::mutex m_mutex; // keeps m_pActive alive while Cancel() wakes it
    Transfer* m_pActive = nullptr;
};
