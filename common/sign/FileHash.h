#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;

// BLAKE2b-512 of a file fed in pieces: what a prehashed minisign signature covers.
class FileHash {
public:
    FileHash();
    ~FileHash();
    FileHash(const FileHash&) = delete;
    FileHash& operator=(const FileHash&) = delete;

    void Add(QByteArrayView bytes);
    // Adds the next nBytes the device holds, or, with -1, all it holds; false when it cannot read
    // them.
    bool AddFrom(QIODevice& device, qint64 nBytes = -1);
    // The hash of everything added; the object then starts over.
    QByteArray Final();

private:
    struct State;
    std::unique_ptr<State> m_pState;
};
