#include "desk/skin/PngResource.h"

#include <QGuiApplication>
#include <QString>

static bool HighDpiScreen() {
    const auto* pApp = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return pApp && pApp->devicePixelRatio() > 1;
}

QImage LoadPngResource(int nId) {
    // The reader takes the device pixel ratio from the "@2x" of the name. QImage decodes
    // completely on load, so the resource data is not needed afterwards.
    const QString strSuffix = HighDpiScreen() ? QStringLiteral("@2x") : QString();
    return QImage(QStringLiteral(":/png/%1%2.png").arg(nId).arg(strSuffix), "PNG");
}

QRect PixelRect(const QImage& image, const QRect& rcLogical) {
    const int nScale = qRound(image.devicePixelRatio());
    return QRect(rcLogical.topLeft() * nScale, rcLogical.size() * nScale);
}
