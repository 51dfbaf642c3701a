#include "desk/skin/SkinFont.h"

#include <QFontInfo>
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
    // Finding the face fills the process's font database; the glyphs themselves are loaded per
    // thread, so measuring text here would only duplicate that work.
    QThreadPool::globalInstance()->start([] { (void)QFontInfo(SkinFont()).family(); });
}
