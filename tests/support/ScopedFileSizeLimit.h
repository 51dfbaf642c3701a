#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, writes of this process past nBytes in one file fail with EFBIG, as on a full
// disk, instead of killing the process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t nBytes) : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limit{nBytes, m_previous.rlim_max};
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    void (*m_previousHandler)(int);
    rlimit m_previous{};
    bool m_bSet = false;
};
