#pragma once

#include "common/ini/ProfileFile.h"

#include <QString>

#include <functional>
#include <vector>

// One file's load-apply-save within a set saved together.
struct ProfileEdit {
    QString m_strPath;
    std::function<void(ProfileFile&)> m_fnApply;
    bool m_bSaved = false; // set by EditProfileFiles
};

// ProfileFile::Edit for several files with one flush for all of them instead of one per file.
// Each file is locked across its load, write and rename (locks taken in path order, so two sets
// cannot deadlock) and replaced atomically; a file that fails stays as it was. When the call
// returns, every saved file is durable. Edits of the same file apply in turn to one load.
// True when every file was saved; m_bSaved tells which were.
bool EditProfileFiles(std::vector<ProfileEdit>& edits);
