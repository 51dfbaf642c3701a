#pragma once

#include <QString>

// Settings of this implementation, from jovra.ini in the program directory. The defaults point at
// the reference server on this machine.
struct CDeskSettings {
    QString m_strServerAddress = QStringLiteral("127.0.0.1");
    int m_nServerPort = 3130;
    int m_nConnectTimeout = 15; // seconds
    int m_nReceiveTimeout = 60; // seconds
    // How long a reply may pause before it counts as complete.
    int m_nReplyQuietMs = 1000;
    // Base addresses: a page's address is the host followed by its path.
    QString m_strProductHost = QStringLiteral("http://127.0.0.1:8130");
    QString m_strDownloadHost = QStringLiteral("http://127.0.0.1:8130");
    QString m_strForumHost = QStringLiteral("http://127.0.0.1:8130");
    QString m_strCodePage = QStringLiteral("GBK"); // of the report protocol, by its iconv name
    // The publisher's minisign public key line; empty: packages are installed unsigned. A key that
    // does not parse must refuse every package, never turn verification off.
    QString m_strPackageKey;
    // The Wine program that runs Windows programs; empty: "wine" on the PATH.
    QString m_strWineProgram;

    bool operator==(const CDeskSettings&) const = default;
};

// strAppDir ends with "/". A missing file or key, an empty value, a number that is no valid port
// or time-out and a code page iconv does not know all take the default.
CDeskSettings LoadDeskSettings(const QString& strAppDir);
