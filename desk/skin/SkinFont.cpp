#include "desk/skin/SkinFont.h"

#include "common/platform/gui/FontConfigurationRead.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QStringList& PreferredFaces() {
    static const QStringList faces{QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                   QStringLiteral("WenQuanYi Micro Hei"),
                                   QStringLiteral("Noto Sans CJK SC")};
    return faces;
}

// A face that is not installed sends the first text of each script through the font
// configuration's substitution rules (about 1 ms of a start), so only the first installed face is
// named.
const QStringList& SkinFamilies() {
    static const QStringList families = [] {
        FontConfigurationRead::Wait();
        const QStringList installed = QFontDatabase::families();
        for (const QString& strFace : PreferredFaces()) {
            if (installed.contains(strFace, Qt::CaseInsensitive))
                return QStringList{strFace};
        }
        return PreferredFaces();
    }();
    return families;
}

} // namespace

QFont SkinFont(int nPixelSize) {
    QFont font;
    font.setFamilies(SkinFamilies());
    font.setPixelSize(nPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}
