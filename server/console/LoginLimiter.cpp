#include "server/console/LoginLimiter.h"

LoginLimiter::LoginLimiter(Clock clock) : m_clock(std::move(clock)) {}

bool LoginLimiter::Blocked(const QString& strAddress) {
    const std::lock_guard lock(m_mutex);
    Forget(m_clock());
    return m_failures.value(strAddress).size() >= kFailures;
}

void LoginLimiter::Failed(const QString& strAddress) {
    const std::lock_guard lock(m_mutex);
    const TimePoint now = m_clock();
    Forget(now);
    m_failures[strAddress] << now;
}

void LoginLimiter::Forget(TimePoint now) {
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        it->removeIf([now](TimePoint at) { return now - at >= kWindow; });
        it = it->isEmpty() ? m_failures.erase(it) : std::next(it);
    }
}
