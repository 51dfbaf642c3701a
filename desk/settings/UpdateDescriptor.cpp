/*
 * Stores the new client's description in an ini file and reads it back through the same section
 * and keys, so a written descriptor can be picked up by another program.
 */
#include "desk/settings/UpdateDescriptor.h"

#include "common/ini/ProfileFile.h"

QString UpdateDescriptorPath(const QString& strAppDir) {
    return strAppDir + UPDATE_DESCRIPTOR_FILE_NAME;
}

bool WriteUpdateDescriptor(const QString& strAppDir, const CUpdateDescriptor& descriptor) {
    // The result is that of the whole edit; a caller cannot tell which key failed.
    return ProfileFile::Edit(UpdateDescriptorPath(strAppDir), [&](ProfileFile& file) {
        file.SetString(UPDATE_SECTION_JOVRAVER, UPDATE_KEY_VERSION, descriptor.m_strVersion);
        file.SetString(UPDATE_SECTION_JOVRAVER, UPDATE_KEY_SERTIME, descriptor.m_strSerTime);
        file.SetString(UPDATE_SECTION_JOVRAVER, UPDATE_KEY_CLIENTADD, descriptor.m_strClientAdd);
    });
}

CUpdateDescriptor ReadUpdateDescriptor(const QString& strAppDir) {
    const ProfileFile file(UpdateDescriptorPath(strAppDir));
    auto strValue = [&](QLatin1StringView key) {
        // The size includes the terminator, so at most 255 characters of a value come back.
        return file.GetString(UPDATE_SECTION_JOVRAVER, key, QString(), UPDATE_DESCRIPTOR_READ_SIZE);
    };
    return {strValue(UPDATE_KEY_VERSION), strValue(UPDATE_KEY_SERTIME),
            strValue(UPDATE_KEY_CLIENTADD)};
}
