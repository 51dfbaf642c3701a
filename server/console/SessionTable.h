#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

struct ConsoleSession {
    QString strUser;
    QByteArray csrfToken;    // what every form and action of this session must carry
    QByteArray passwordHash; // the account's at login: a new password or a removal ends it
};

// The console's signed-in sessions, in memory: a restart signs everyone out. A session ends after
// 12 hours without a request, or when its user signs out.
class SessionTable {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::hours kIdleLimit{12};

    explicit SessionTable(Clock clock = std::chrono::steady_clock::now);

    // The new session's token, for its cookie.
    QByteArray Open(const QString& strUser, const QByteArray& passwordHash);
    // The session of this token while it lives; each lookup counts as use.
    std::optional<ConsoleSession> Find(const QByteArray& token);
    void Close(const QByteArray& token);

private:
    struct Entry {
        ConsoleSession session;
        std::chrono::steady_clock::time_point lastUse;
    };
    void DropIdle(std::chrono::steady_clock::time_point now);

    const Clock m_clock;
    std::mutex m_mutex;
    // Keyed by a hash of the token, so that a lookup's time says nothing about stored tokens.
    QHash<QByteArray, Entry> m_sessions;
};
