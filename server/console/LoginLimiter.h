#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

// At most kFailures failed logins a minute from one address. Blocked is asked before the password
// is looked at, so that guessing is slow and its Argon2id cost stays bounded.
class LoginLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kFailures = 10;
    static constexpr std::chrono::minutes kWindow{1};

    explicit LoginLimiter(Clock clock = std::chrono::steady_clock::now);

    bool Blocked(const QString& strAddress);
    void Failed(const QString& strAddress);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Attempts that aged out are dropped, and with them addresses that have none left.
    void Forget(TimePoint now);

    const Clock m_clock;
    std::mutex m_mutex;
    QHash<QString, QList<TimePoint>> m_failures;
};
