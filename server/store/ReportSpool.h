#pragma once

#include "common/platform/UniqueFd.h"
#include "server/store/ReportRow.h"

#include <QList>
#include <QString>

#include <optional>

// The file that keeps reports while the store cannot be reached: rows appended and synced before
// they are acknowledged, read back in order, emptied once they are in the store. One server at a
// time holds a spool (a lock on the file).
class ReportSpool {
public:
    // Opens or makes strPath (mode 0600); when another process holds it, the first free of
    // strPath.1, strPath.2, ….
    static std::optional<ReportSpool> Open(const QString& strPath, QString& strError);

    const QString& Path() const { return m_strPath; }
    bool IsEmpty() const { return m_nSize == 0; }
    // False when the rows could not be written and synced.
    bool Append(const QList<ReportRow>& rows);
    // Every whole row, oldest first; a torn last line (never acknowledged) is left out.
    QList<ReportRow> ReadAll() const;
    bool Clear();

private:
    ReportSpool(UniqueFd fd, QString strPath, qint64 nSize);

    UniqueFd m_fd;
    QString m_strPath;
    qint64 m_nSize = 0;
};
