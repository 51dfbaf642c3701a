#include "common/net/DownloadPart.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Progress a crash may lose, against a flush to disk for every few blocks.
constexpr qint64 kCheckpointBytes = 16ll << 20;

// A missing, unreadable or non-JSON meta gives nullopt. A missing number becomes -1, which
// Resumable() rejects for held but takes as unknown for total.
std::optional<DownloadPart::Meta> ReadMeta(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.isEmpty())
        return std::nullopt;
    DownloadPart::Meta meta;
    meta.strUrl = object.value(u"url"_s).toString();
    meta.validator = object.value(u"validator"_s).toString().toLatin1();
    meta.nTotal = object.value(u"total"_s).toInteger(-1);
    meta.nHeld = object.value(u"held"_s).toInteger(-1);
    return meta;
}

} // namespace

DownloadPart::DownloadPart(const QString& strTarget, bool bSynced)
    : m_strTarget(strTarget), m_strMeta(strTarget + u".part.meta"_s), m_bSynced(bSynced),
      m_part(strTarget + u".part"_s) {}

bool DownloadPart::Flush() {
    return m_part.flush() && (!m_bSynced || ::fdatasync(m_part.handle()) == 0);
}

std::optional<DownloadPart::Meta> DownloadPart::Resumable(const QString& strUrl) const {
    const std::optional<Meta> meta = ReadMeta(m_strMeta);
    // The count is held against the file's real size: 32 MiB counted with 20 MiB present is not
    // resumed, with 40 MiB present it is.
    if (!meta || meta->strUrl != strUrl || meta->validator.isEmpty() || meta->nHeld <= 0 ||
        (meta->nTotal >= 0 && meta->nHeld > meta->nTotal) ||
        meta->nHeld > QFileInfo(m_part.fileName()).size())
        return std::nullopt;
    return meta;
}

bool DownloadPart::Open(const std::optional<Meta>& resumed) {
    m_part.close();
    m_meta = resumed;
    m_nSinceCheckpoint = 0;
    if (!resumed) {
        QFile::remove(m_strMeta);
        // The blocks are large already: a buffer would only copy them once more.
        return m_part.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
               Fail(m_part.errorString());
    }
    // ReadWrite keeps the existing bytes; WriteOnly alone would truncate them.
    return (m_part.open(QIODevice::ReadWrite | QIODevice::Unbuffered) &&
            m_part.resize(resumed->nHeld) && m_part.seek(resumed->nHeld)) ||
           Fail(m_part.errorString());
}

void DownloadPart::RemoveAll(const QString& strTarget) {
    for (const QString& strPath : {strTarget, strTarget + u".part"_s, strTarget + u".part.meta"_s})
        QFile::remove(strPath);
}

bool DownloadPart::Restart(const Meta& meta) {
    m_nSinceCheckpoint = 0;
    if (meta.validator.isEmpty()) {
        m_meta.reset();
        QFile::remove(m_strMeta);
    } else {
        m_meta = meta;
        // With nHeld 0 this meta is not resumable until a checkpoint has counted bytes of the new
        // body.
        m_meta->nHeld = 0;
        if (!WriteMeta())
            return false;
    }
    return (m_part.resize(0) && m_part.seek(0)) || Fail(m_part.errorString());
}

bool DownloadPart::Append(QByteArrayView block) {
    if (m_part.write(block.data(), block.size()) != block.size())
        return Fail(m_part.errorString());
    m_nSinceCheckpoint += block.size();
    return !m_meta || m_nSinceCheckpoint < kCheckpointBytes || Checkpoint();
}

bool DownloadPart::Checkpoint() {
    if (!Flush())
        return Fail(m_part.errorString());
    m_nSinceCheckpoint = 0;
    if (!m_meta)
        return true;
    // Blocks are written in sequence from the start or the resumed byte, so the position is the
    // number of bytes held.
    m_meta->nHeld = m_part.pos();
    return WriteMeta();
}

bool DownloadPart::Complete() {
    if (!Flush())
        return Fail(m_part.errorString());
    m_part.close();
    // rename() replaces an existing target in one step, which QFile::rename() does not.
    if (std::rename(QFile::encodeName(m_part.fileName()).constData(),
                    QFile::encodeName(m_strTarget).constData()) != 0)
        return Fail(u"cannot put %1 in place"_s.arg(m_strTarget));
    // Removed only after the rename: if that fails, the .part and its last meta remain for another
    // attempt.
    QFile::remove(m_strMeta);
    return true;
}

void DownloadPart::Keep() {
    // When Open() could not open the .part, the checkpoint is skipped and the stored meta stays as
    // it was.
    if (m_meta && m_part.isOpen())
        (void)Checkpoint();
    m_part.close();
    if (!m_meta)
        m_part.remove();
}

bool DownloadPart::WriteMeta() {
    const QJsonObject object{{u"url"_s, m_meta->strUrl},
                             {u"validator"_s, QString::fromLatin1(m_meta->validator)},
                             {u"total"_s, m_meta->nTotal},
                             {u"held"_s, m_meta->nHeld}};
    // commit() replaces the meta as a whole, so an interrupted write does not leave half a JSON
    // object.
    QSaveFile file(m_strMeta);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        return Fail(file.errorString());
    return true;
}

bool DownloadPart::Fail(const QString& strError) {
    m_strError = strError;
    return false;
}
