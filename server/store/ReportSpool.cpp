#include "server/store/ReportSpool.h"

#include "common/platform/WriteAll.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A spool made a moment ago must still be there after a power cut.
void SyncFolderOf(const QString& strPath) {
    const UniqueFd folder(::open(QFile::encodeName(QFileInfo(strPath).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsValid())
        ::fsync(folder.Get());
}

} // namespace

std::optional<ReportSpool> ReportSpool::Open(const QString& strPath, QString& strError) {
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QString strCandidate = nTry == 0 ? strPath : strPath + u".%1"_s.arg(nTry);
        UniqueFd fd(::open(QFile::encodeName(strCandidate).constData(),
                           O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        if (!fd.IsValid()) {
            strError = u"cannot open the spool "_s + strCandidate;
            return std::nullopt;
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat status {};
        ::fstat(fd.Get(), &status);
        SyncFolderOf(strCandidate);
        return ReportSpool(std::move(fd), strCandidate, status.st_size);
    }
    strError = u"every spool beside "_s + strPath + u" is in use"_s;
    return std::nullopt;
}

ReportSpool::ReportSpool(UniqueFd fd, QString strPath, qint64 nSize)
    : m_fd(std::move(fd)), m_strPath(std::move(strPath)), m_nSize(nSize) {}

bool ReportSpool::Append(const QList<ReportRow>& rows) {
    QByteArray bytes;
    for (const ReportRow& row : rows)
        bytes += row.ToLine() + '\n';
    // A write cut short leaves a torn line that ReadAll skips; the rows were not acknowledged.
    if (!WriteAll(m_fd.Get(), bytes) || ::fdatasync(m_fd.Get()) != 0)
        return false;
    m_nSize += bytes.size();
    return true;
}

QList<ReportRow> ReportSpool::ReadAll() const {
    QFile file(m_strPath);
    QList<ReportRow> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QByteArray bytes = file.readAll();
    for (const QByteArray& line : bytes.split('\n')) {
        if (std::optional<ReportRow> row = ReportRow::FromLine(line))
            rows.append(std::move(*row));
    }
    return rows;
}

bool ReportSpool::Clear() {
    if (::ftruncate(m_fd.Get(), 0) != 0 || ::fsync(m_fd.Get()) != 0)
        return false;
    m_nSize = 0;
    return true;
}
