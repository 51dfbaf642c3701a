#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <future>
#include <optional>
#include <utility>

// A tile's icon, read from its file when the tile first paints, or ahead of that on a pool thread
// (ReadTileIconsAhead), so that tiles of a view that is not shown read no file. An unreadable file
// gives an empty image until the icon is forgotten.
class TileIcon {
public:
    // The icon of the file: the one read or being read, else read now.
    const QImage& Image(const QString& strPath);
    // Read again when it is next wanted, as after a change of its file.
    void Forget();
    // Read or being read.
    bool IsHeld() const { return m_optImage.has_value() || m_reading.valid(); }

private:
    friend void ReadTileIconsAhead(const QList<std::pair<TileIcon*, QString>>& icons);

    std::optional<QImage> m_optImage;
    std::future<QImage> m_reading;
};

// Reads the icons that are not held yet, in their order, on one thread of the global pool.
void ReadTileIconsAhead(const QList<std::pair<TileIcon*, QString>>& icons);
