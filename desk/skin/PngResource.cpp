#include "desk/skin/PngResource.h"

#include <QString>

QImage LoadPngResource(int nId) {
    // QImage decodes completely on load, so the resource data is not needed afterwards.
    return QImage(QStringLiteral(":/png/%1.png").arg(nId), "PNG");
}
