#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One generated file, its path relative to the repository root.
struct ArtFile {
    QString strPath;
    QImage image;
};

// Every picture of the skin at 1x and 2x, the theme icons and the installed files, in a fixed
// order.
QList<ArtFile> BuildArtSet();

// Writes the files under the root, creating folders; false with a message on the first failure.
bool WriteArtSet(const QString& strRoot, const QList<ArtFile>& files, QString& strError);
