#pragma once

#include <QString>

enum class VersionNews {
    Current,    // field 3 is anything but "1"
    Newer,      // field 3 is "1" and fields 4 to 6 describe the new client
    Incomplete, // field 3 is "1" but the new client's fields are missing
};

// The reply to a version request.
struct VersionReplyValues {
    VersionNews eNews = VersionNews::Current;
    // The new client's, for Newer only.
    QString strSerTime;
    QString strVersion;
    QString strClientAdd; // the address of its package
    bool operator==(const VersionReplyValues&) const = default;
};

QString WriteVersionReply(const VersionReplyValues& values);
VersionReplyValues ReadVersionReply(const QString& strReply);
