#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One online game as the catalog directory describes it.
struct CatalogGame {
    int nId = 0;
    QString strTitle;
    QString strInfo;
    QString strExeName;
    QString strDownload; // addresses as written in the catalog, resolved when sent
    QString strShowWeb;
    QString strSite;
    QString strIcon;
    qint64 nTime = 0;
};

// A tool, link or web entry; nGameId 0 makes it a general tool.
struct CatalogTool {
    int nId = 0;
    int nType = 0;
    int nGameId = 0;
    QString strTitle;
    QString strVersion;
    int nScale = 0;
    QString strInfo;
    QString strUrl;
    QString strExeName;
    QString strIcon;
    QString strNote;
    qint64 nTime = 0;
};

struct CatalogDeletion {
    qint64 nTime = 0;
    QList<int> games;
    QList<int> tools;
};

struct OrderMove {
    int nGameId = 0;
    int nPosition = 0;
};

struct OrderChange {
    qint64 nTime = 0;
    QList<OrderMove> moves;
};

struct ClientRelease {
    QString strVersion;
    qint64 nSerTime = 0;
    QString strPackage;
};

// How far the current client is rolled out, and the client the other desktops stay on.
struct ClientRollout {
    int nPercent = 100;
    bool bHalted = false;
    QString strHaltReason;
    std::optional<ClientRelease> previous;
    qint64 nResumedAt = 0; // Unix seconds of the last resume: desktops are counted from then on
};

// The whole catalog directory as read at one moment, with what was wrong in it.
struct CatalogSnapshot {
    QList<CatalogGame> games;
    QList<CatalogTool> tools;
    QList<CatalogDeletion> deletions;
    QList<OrderChange> orders;
    std::optional<ClientRelease> client;
    ClientRollout rollout;
    QStringList problems;

    const CatalogGame* FindGame(int nId) const;
    const CatalogTool* FindTool(int nId) const;
};
