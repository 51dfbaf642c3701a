#include "server/log/LimitedLog.h"

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::minutes kInterval(1);
// Past this many kinds and peers under watch, the ones quiet for a minute are forgotten.
constexpr qsizetype kMaxWatched = 65536;

QString PeerAddress(const QJsonObject& entry) {
    const QString strPeer = entry.value(u"peer"_s).toString();
    return strPeer.left(strPeer.lastIndexOf(u':'));
}

} // namespace

LimitedLog::LimitedLog(ReportLog& log, Clock clock) : m_log(log), m_clock(std::move(clock)) {}

void LimitedLog::Write(const QString& strKind, QJsonObject entry) {
    const auto now = m_clock();
    const QString strKey = strKind + u' ' + PeerAddress(entry);
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.size() >= kMaxWatched) {
            m_pending.removeIf([&](const auto& item) {
                return item.value().nCount == 0 && now - item.value().written >= kInterval;
            });
        }
        Pending& pending = m_pending[strKey];
        ++pending.nCount;
        if (pending.bWritten && now - pending.written < kInterval) {
            pending.lastEntry = std::move(entry);
            return;
        }
        entry.insert(u"count"_s, pending.nCount);
        pending.bWritten = true;
        pending.written = now;
        pending.nCount = 0;
        pending.lastEntry = {};
    }
    m_log.Write(std::move(entry));
}

void LimitedLog::Flush() {
    QList<QJsonObject> lines;
    {
        std::lock_guard lock(m_mutex);
        for (Pending& pending : m_pending) {
            if (pending.nCount == 0)
                continue;
            pending.lastEntry.insert(u"count"_s, pending.nCount);
            lines << std::move(pending.lastEntry);
        }
        m_pending.clear();
    }
    for (QJsonObject& line : lines)
        m_log.Write(std::move(line));
}
