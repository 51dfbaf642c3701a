#include "desk/skin/SkinFont.h"

#include <QStringList>

QFont SkinFont(int nPixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(nPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}
