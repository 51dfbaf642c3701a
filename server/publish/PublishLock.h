#pragma once

#include <QString>

// The catalog's publishing lock, DIR/.publish.lock, held from construction to destruction; a second
// publisher waits for the first to end. The kernel lets go of it when a publisher dies.
class PublishLock {
public:
    explicit PublishLock(const QString& strCatalogDir);
    ~PublishLock();
    PublishLock(const PublishLock&) = delete;
    PublishLock& operator=(const PublishLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
