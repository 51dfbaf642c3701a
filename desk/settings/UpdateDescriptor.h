#pragma once

#include <QLatin1StringView>
#include <QString>

// update.ini in the program directory: what the desktop hands to the updater.
inline constexpr QLatin1StringView UPDATE_DESCRIPTOR_FILE_NAME("update.ini");
inline constexpr QLatin1StringView UPDATE_SECTION_JOVRAVER("jovraver");
inline constexpr QLatin1StringView UPDATE_KEY_VERSION("version");
inline constexpr QLatin1StringView UPDATE_KEY_SERTIME("sertime");
inline constexpr QLatin1StringView UPDATE_KEY_CLIENTADD("clientadd");

// The updater's read length, terminator included.
inline constexpr int UPDATE_DESCRIPTOR_READ_SIZE = 256;

struct CUpdateDescriptor {
    QString m_strVersion;   // of the new client
    QString m_strSerTime;   // the server's time stamp of the new client
    QString m_strClientAdd; // the address of its package
    bool operator==(const CUpdateDescriptor&) const = default;
};

// strAppDir ends with "/".
QString UpdateDescriptorPath(const QString& strAppDir);

// Version, sertime and clientadd, in that order, in one save; existing values are replaced.
bool WriteUpdateDescriptor(const QString& strAppDir, const CUpdateDescriptor& descriptor);

// Missing file or keys read as empty.
CUpdateDescriptor ReadUpdateDescriptor(const QString& strAppDir);
