#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// The unfinished file of a resumable download: <target>.part holds the body's first bytes and
// <target>.part.meta says which body they belong to and how many of them are on disk. The meta
// is rewritten only after the bytes it counts have been flushed to disk, so that a crash never
// leaves it claiming more than the .part holds.
class DownloadPart {
public:
    struct Meta {
        QString strUrl;
        QByteArray validator; // ETag or Last-Modified of the body, as the server sent it
        qint64 nTotal = -1;   // the whole body's size, -1 unknown
        qint64 nHeld = 0;     // bytes of the .part known to be on disk
    };

    // Unsynced, the .part is only flushed to the system, not to the disk (see
    // HttpDownload::Options::bSynced).
    explicit DownloadPart(const QString& strTarget, bool bSynced = true);
    // Removes the target and everything a download of it keeps: its .part and .part.meta.
    static void RemoveAll(const QString& strTarget);
    DownloadPart(const DownloadPart&) = delete;
    DownloadPart& operator=(const DownloadPart&) = delete;

    // The meta of an earlier download of strUrl that can be continued: it has a validator and
    // the .part holds at least the bytes it counts.
    std::optional<Meta> Resumable(const QString& strUrl) const;

    // Opens the .part for writing: after the bytes the resumed meta counts, which are kept (a
    // tail written after the last checkpoint is cut off), or, without one, emptied with the meta
    // forgotten.
    bool Open(const std::optional<Meta>& resumed);
    // A new body from its first byte. With a validator its meta is written first, then the .part
    // emptied; without one nothing is kept to resume.
    bool Restart(const Meta& meta);
    bool Append(QByteArrayView block);
    // Flushes the .part to disk and records its size in the meta, when there is one.
    bool Checkpoint();
    // Puts the whole body in place of the target in one rename and forgets the meta.
    bool Complete();
    // An attempt that failed: what is resumable is kept for the next one, the rest removed.
    void Keep();

    const QString& ErrorString() const { return m_strError; }

private:
    bool WriteMeta();
    bool Fail(const QString& strError);

    bool Flush();

    const QString m_strTarget;
    const QString m_strMeta;
    const bool m_bSynced;
    QFile m_part;
    std::optional<Meta> m_meta;
    qint64 m_nSinceCheckpoint = 0;
    QString m_strError;
};
