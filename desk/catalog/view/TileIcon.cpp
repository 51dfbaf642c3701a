#include "desk/catalog/view/TileIcon.h"

#include "desk/skin/PngResource.h"

#include <QThreadPool>

#include <memory>
#include <vector>

namespace {

// Decoded into memory of its own: the file is closed once it is read.
QImage ReadIcon(const QString& strPath) {
    if (strPath.isEmpty())
        return {};
    // Icons are PNGs; any other picture still loads, by the slower way.
    QImage loaded = ReadPng(strPath);
    if (loaded.isNull())
        loaded = QImage(strPath);
    return loaded;
}

} // namespace

const QImage& TileIcon::Image(const QString& strPath) {
    if (!m_optImage)
        m_optImage = m_reading.valid() ? m_reading.get() : ReadIcon(strPath);
    return *m_optImage;
}

void TileIcon::Forget() {
    m_optImage.reset();
    // A reading under way delivers to nobody.
    m_reading = {};
}

void ReadTileIconsAhead(const QList<std::pair<TileIcon*, QString>>& icons) {
    auto pReadings = std::make_shared<std::vector<std::pair<QString, std::promise<QImage>>>>();
    for (const auto& [pIcon, strPath] : icons) {
        if (pIcon->IsHeld())
            continue;
        std::promise<QImage> reading;
        pIcon->m_reading = reading.get_future();
        pReadings->emplace_back(strPath, std::move(reading));
    }
    if (pReadings->empty())
        return;
    QThreadPool::globalInstance()->start([pReadings] {
        for (auto& [strPath, reading] : *pReadings)
            reading.set_value(ReadIcon(strPath));
    });
}
