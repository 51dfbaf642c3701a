#include "desk/skin/SkinFont.h"

#include <QFontInfo>
#include <QRawFont>
#include <QStringList>
#include <QThreadPool>

QFont SkinFont(int nPixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(nPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

void WarmUpSkinFont() {
    // Finding the face, for Chinese text too, fills the process's font database; glyphs are
    // loaded per thread, so measuring text here would only duplicate that work.
    QThreadPool::globalInstance()->start([] {
        const QFont font = SkinFont();
        (void)QFontInfo(font).family();
        (void)QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    });
}
