#include "server/store/ReportSpool.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool WriteAll(int nFd, const QByteArray& bytes) {
    qsizetype nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t nWritten = ::write(nFd, bytes.constData() + nDone, bytes.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += nWritten;
    }
    return true;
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
