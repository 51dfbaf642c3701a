#pragma once

#include "desk/settings/UpdateDescriptor.h"

#include <QString>

enum class VersionNews {
    Current,    // field 3 is anything but "1"
    Newer,      // field 3 is "1" and fields 4 to 6 describe the new client
    Incomplete, // field 3 is "1" but the new client's fields are missing
};

struct CVersionReply {
    VersionNews m_eNews = VersionNews::Current;
    CUpdateDescriptor m_newClient; // set for Newer only
};

// The reply to a version request, split at DC1.
CVersionReply ParseVersionReply(const QString& strReply);
