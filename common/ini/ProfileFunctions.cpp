/*
 * Every call here builds its own ProfileFile for strPath and keeps nothing between calls, so a
 * read sees what the last finished save left. Reading several keys of one file costs one load per
 * key.
 */
#include "common/ini/ProfileFunctions.h"

QString ReadProfileString(const QString& strPath, const QString& strSection, const QString& strKey,
                          const QString& strDefault, int nSize) {
    return ProfileFile(strPath).GetString(strSection, strKey, strDefault, nSize);
}

int ReadProfileInt(const QString& strPath, const QString& strSection, const QString& strKey,
                   int nDefault) {
    return ProfileFile(strPath).GetInt(strSection, strKey, nDefault);
}

bool WriteProfileString(const QString& strPath, const QString& strSection, const QString& strKey,
                        const QString& strValue) {
    // Changing the key inside the callback keeps load, change and save within the one locked cycle
    // of ProfileFile::Edit.
    return ProfileFile::Edit(
        strPath, [&](ProfileFile& file) { file.SetString(strSection, strKey, strValue); });
}
