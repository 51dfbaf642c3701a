#include "desk/skin/PngResource.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QString>

#include <algorithm>

namespace {

std::span<const CSkinPixels> g_readyPixels;

bool HighDpiScreen() {
    const auto* pApp = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return pApp && pApp->devicePixelRatio() > 1;
}

QImage ReadyPixels(int nId) {
    const auto it = std::find_if(g_readyPixels.begin(), g_readyPixels.end(),
                                 [nId](const CSkinPixels& pixels) { return pixels.m_nId == nId; });
    if (it == g_readyPixels.end())
        return {};
    // Drawn straight from the program's data; a change would detach into a copy.
    return QImage(it->m_pPixels, it->m_nWidth, it->m_nHeight, qsizetype(it->m_nWidth) * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void UseSkinPixels(std::span<const CSkinPixels> pixels) {
    g_readyPixels = pixels;
}

QImage LoadPngResource(int nId) {
    const bool bHighDpi = HighDpiScreen();
    if (!bHighDpi) {
        QImage ready = ReadyPixels(nId);
        if (!ready.isNull())
            return ready;
    }
    // The reader takes the device pixel ratio from the "@2x" of the name. QImage decodes
    // completely on load, so the resource data is not needed afterwards.
    return ReadPng(QStringLiteral(":/png/%1%2.png")
                       .arg(nId)
                       .arg(bHighDpi ? QStringLiteral("@2x") : QString()));
}

QImage ReadPng(const QString& strPath) {
    QImageReader reader(strPath, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QRect PixelRect(const QImage& image, const QRect& rcLogical) {
    const int nScale = qRound(image.devicePixelRatio());
    return QRect(rcLogical.topLeft() * nScale, rcLogical.size() * nScale);
}
