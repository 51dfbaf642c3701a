#pragma once

#include <QRegion>
#include <QSize>
#include <QString>

// A tile's outline: its client rectangle with each corner cut by 2 pixels.
QRegion TileOutline(const QSize& size);

// The introduction page of an entry on the download-page host.
QString EntryIntroAddress(const QString& strDownloadHost, int nId);

// The folder of a stored program path, ending with "/"; empty when the path names no folder.
QString ProgramFolder(const QString& strProgramPath);
