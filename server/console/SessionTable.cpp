#include "server/console/SessionTable.h"

#include "server/console/RandomToken.h"

#include <QCryptographicHash>

namespace {

QByteArray TokenKey(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

} // namespace

SessionTable::SessionTable(Clock clock) : m_clock(std::move(clock)) {}

QByteArray SessionTable::Open(const QString& strUser, const QByteArray& passwordHash) {
    const QByteArray token = RandomToken();
    const std::lock_guard lock(m_mutex);
    const auto now = m_clock();
    DropIdle(now);
    m_sessions.insert(TokenKey(token), {{strUser, RandomToken(), passwordHash}, now});
    return token;
}

std::optional<ConsoleSession> SessionTable::Find(const QByteArray& token) {
    if (token.isEmpty())
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    const auto now = m_clock();
    const auto it = m_sessions.find(TokenKey(token));
    if (it == m_sessions.end())
        return std::nullopt;
    if (now - it->lastUse >= kIdleLimit) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    it->lastUse = now;
    return it->session;
}

void SessionTable::Close(const QByteArray& token) {
    const std::lock_guard lock(m_mutex);
    m_sessions.remove(TokenKey(token));
}

void SessionTable::DropIdle(std::chrono::steady_clock::time_point now) {
    m_sessions.removeIf([now](const auto& it) { return now - it->lastUse >= kIdleLimit; });
}
