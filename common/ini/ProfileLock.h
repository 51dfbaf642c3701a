#pragma once

#include <QString>

#include <mutex>

// The one spelling of a file's path under which its lock is taken.
QString ProfileLockPath(const QString& strPath);

// Serialises read-modify-write cycles of one profile file: a mutex for this process's threads and
// an advisory lock for other processes. The lock sits on a sidecar file "<file>.lock", because an
// atomic save replaces the file itself.
class ProfileLock {
public:
    explicit ProfileLock(const QString& strPath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    std::unique_lock<std::mutex> m_lock;
    int m_nFd = -1;
};
