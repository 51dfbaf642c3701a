#include "desk/skin/SkinFont.h"

#include "common/platform/gui/FontConfigurationRead.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

// One face that the font database has, so that no text goes through the substitution rules of the
// font configuration, and it draws Chinese; also while the configuration is still being read.
TEST(SkinFont, NamesOneInstalledFaceThatDrawsChinese) {
    const FontConfigurationRead reading;
    const QFont font = SkinFont();
    ASSERT_EQ(font.families().size(), 1) << font.families().join(u',').toStdString();
    const QString strFace = font.families().constFirst();
    EXPECT_TRUE(QFontDatabase::families().contains(strFace, Qt::CaseInsensitive));
    EXPECT_EQ(QFontInfo(font).family(), strFace);
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'网'));
    EXPECT_EQ(font.pixelSize(), SKIN_TEXT_PIXELS);
    EXPECT_EQ(SkinFont(SKIN_SMALL_TEXT_PIXELS).families(), font.families());
}
