#include "common/ini/ProfileFileSet.h"

#include "common/ini/ProfileLock.h"
#include "common/platform/UniqueFd.h"
#include "common/platform/WriteAll.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds the descriptors held at once: each file of a round keeps its lock and its new content
// open until it is flushed.
constexpr size_t FILES_PER_ROUND = 128;
// syncfs also waits for unrelated data on the file system, such as a download: a few files are
// cheaper to flush one by one.
constexpr size_t FILES_FLUSHED_ONE_BY_ONE = 4;

struct Folder {
    UniqueFd m_fd;
    dev_t m_nDevice = 0;
};

struct SetFile {
    QString m_strPath;
    std::vector<ProfileEdit*> m_edits;
    Folder* m_pFolder = nullptr;
    QByteArray m_baTemp; // the new content, not yet renamed; empty when there is none
    UniqueFd m_tempFd;
    bool m_bSaved = false;
};

// Beside the target, with the target's permissions, not flushed.
void WriteTempFile(SetFile& file, const QByteArray& baData) {
    const QByteArray baTarget = QFile::encodeName(file.m_strPath);
    struct stat target {};
    const mode_t nMode = ::stat(baTarget.constData(), &target) == 0 ? target.st_mode & 07777 : 0666;
    static constexpr char ALPHABET[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int nTry = 0; nTry < 100; ++nTry) {
        QByteArray baTemp = baTarget + '.';
        for (int i = 0; i < 6; ++i)
            baTemp += ALPHABET[QRandomGenerator::global()->bounded(int(sizeof(ALPHABET) - 1))];
        UniqueFd fd(::open(baTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, nMode));
        if (!fd.IsValid() && errno == EEXIST)
            continue;
        if (!fd.IsValid())
            return;
        if (!WriteAll(fd.Get(), baData)) {
            ::unlink(baTemp.constData());
            return;
        }
        file.m_baTemp = std::move(baTemp);
        file.m_tempFd = std::move(fd);
        return;
    }
}

void DiscardTemp(SetFile& file) {
    file.m_tempFd.Reset();
    ::unlink(file.m_baTemp.constData());
    file.m_baTemp.clear();
}

Folder* OpenFolder(std::map<QString, Folder>& folders, const QString& strFile) {
    const QString strFolder = QFileInfo(strFile).path();
    const auto it = folders.find(strFolder);
    if (it != folders.end())
        return it->second.m_fd.IsValid() ? &it->second : nullptr;
    Folder& folder = folders[strFolder];
    // Opened before the writes, so that syncfs reports every write error from then on.
    folder.m_fd.Reset(
        ::open(QFile::encodeName(strFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder.m_fd.IsValid() || ::fstat(folder.m_fd.Get(), &info) != 0) {
        folder.m_fd.Reset();
        return nullptr;
    }
    folder.m_nDevice = info.st_dev;
    return &folder;
}

void LoadAndWrite(SetFile& file, std::map<QString, Folder>& folders) {
    ProfileFile profile(file.m_strPath);
    if (!profile.IsReadable())
        return;
    for (ProfileEdit* pEdit : file.m_edits)
        pEdit->m_fnApply(profile);
    if (!profile.IsDirty()) {
        file.m_bSaved = true;
        return;
    }
    file.m_pFolder = OpenFolder(folders, file.m_strPath);
    if (file.m_pFolder)
        WriteTempFile(file, profile.Serialise());
}

// Makes the new content of every written file durable; what cannot be flushed is discarded.
void Flush(const std::vector<SetFile*>& written) {
    if (written.size() <= FILES_FLUSHED_ONE_BY_ONE) {
        for (SetFile* pFile : written) {
            if (::fdatasync(pFile->m_tempFd.Get()) != 0)
                DiscardTemp(*pFile);
        }
        return;
    }
    std::map<dev_t, bool> flushed; // one syncfs per file system
    for (SetFile* pFile : written) {
        const dev_t nDevice = pFile->m_pFolder->m_nDevice;
        if (!flushed.contains(nDevice))
            flushed[nDevice] = ::syncfs(pFile->m_pFolder->m_fd.Get()) == 0;
        if (!flushed[nDevice])
            DiscardTemp(*pFile);
    }
}

// Every file of the round stays locked from its load until it is durable under its own name.
void SaveRound(const std::vector<SetFile*>& round) {
    std::vector<std::unique_ptr<ProfileLock>> locks;
    std::map<QString, Folder> folders;
    std::vector<SetFile*> written;
    for (SetFile* pFile : round) {
        locks.push_back(std::make_unique<ProfileLock>(pFile->m_strPath));
        LoadAndWrite(*pFile, folders);
        if (!pFile->m_baTemp.isEmpty())
            written.push_back(pFile);
    }
    Flush(written);

    std::set<Folder*> renamedIn;
    for (SetFile* pFile : written) {
        if (pFile->m_baTemp.isEmpty())
            continue;
        pFile->m_tempFd.Reset();
        if (::rename(pFile->m_baTemp.constData(),
                     QFile::encodeName(pFile->m_strPath).constData()) == 0) {
            renamedIn.insert(pFile->m_pFolder);
        } else {
            DiscardTemp(*pFile);
        }
    }
    std::set<Folder*> durable;
    for (Folder* pFolder : renamedIn) {
        if (::fsync(pFolder->m_fd.Get()) == 0)
            durable.insert(pFolder);
    }
    for (SetFile* pFile : written) {
        // A rename that may not survive a crash leaves the change pending.
        if (!pFile->m_baTemp.isEmpty())
            pFile->m_bSaved = durable.contains(pFile->m_pFolder);
    }
}

} // namespace

bool EditProfileFiles(std::vector<ProfileEdit>& edits) {
    // Sorted by the path the lock is taken under: the fixed order of taking the locks.
    std::map<QString, SetFile> files;
    for (ProfileEdit& edit : edits) {
        const QString strPath = ProfileLockPath(edit.m_strPath);
        SetFile& file = files[strPath];
        file.m_strPath = strPath;
        file.m_edits.push_back(&edit);
    }
    std::vector<SetFile*> round;
    for (auto it = files.begin(); it != files.end();) {
        round.push_back(&it->second);
        if (++it == files.end() || round.size() == FILES_PER_ROUND) {
            SaveRound(round);
            round.clear();
        }
    }
    bool bAllSaved = true;
    for (auto& [strPath, file] : files) {
        for (ProfileEdit* pEdit : file.m_edits)
            pEdit->m_bSaved = file.m_bSaved;
        bAllSaved &= file.m_bSaved;
    }
    return bAllSaved;
}
