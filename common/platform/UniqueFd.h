/*
 * Move-only holder in which a negative number means no descriptor; moving from it or releasing it
 * leaves -1 behind, so its destructor then closes nothing.
 */
#pragma once

#include <unistd.h>
#include <utility>

// Owns one file descriptor and closes it when it goes.
class UniqueFd {
public:
    explicit UniqueFd(int nFd = -1) : m_nFd(nFd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.m_nFd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return m_nFd; }
    bool IsValid() const { return m_nFd >= 0; }
    // From here on the caller must close the descriptor.
    int Release() { return std::exchange(m_nFd, -1); }
    // Closes the old descriptor before storing nFd.
    void Reset(int nFd = -1) {
        if (m_nFd >= 0)
            ::close(m_nFd);
        m_nFd = nFd;
    }

private:
    int m_nFd;
};
