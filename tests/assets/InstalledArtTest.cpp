#include "tests/assets/SkinTable.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

// Reads the program directory the build staged; jovra_add_test names it in JOVRA_STAGE_DIR.
class InstalledArt : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(qEnvironmentVariableIsEmpty("JOVRA_STAGE_DIR")); }

    static QString StagedPath(const QString& strRelative) {
        return QDir(qEnvironmentVariable("JOVRA_STAGE_DIR")).filePath(strRelative);
    }
};

TEST_F(InstalledArt, StagedBesideTheProgramsWithTheirSizes) {
    struct Case {
        QString strPath;
        QSize size;
    };
    const Case cases[] = {
        {u"ToolIcon/defaultC.png"_s, {32, 32}}, {u"ToolIcon/defaultD.png"_s, {32, 32}},
        {u"ToolIcon/defaultE.png"_s, {32, 32}}, {u"waiticon.jpg"_s, {500, 50}},
        {u"waitbg.jpg"_s, {230, 98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath.toStdString());
        const QImage image(StagedPath(c.strPath));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
    }
}

// The tile draws the icon over its frame: the icons must tell link, program and download apart
// and leave their rounded corners see-through.
TEST_F(InstalledArt, DefaultIconsDifferAndHaveClearCorners) {
    const QImage icons[] = {QImage(StagedPath(u"ToolIcon/defaultC.png"_s)),
                            QImage(StagedPath(u"ToolIcon/defaultD.png"_s)),
                            QImage(StagedPath(u"ToolIcon/defaultE.png"_s))};
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        ASSERT_TRUE(icons[a].hasAlphaChannel());
        EXPECT_EQ(icons[a].pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(icons[a].pixelColor(31, 31).alpha(), 0);
        EXPECT_EQ(icons[a].pixelColor(16, 16).alpha(), 255);
        for (int b = a + 1; b < 3; ++b)
            EXPECT_NE(icons[a], icons[b]);
    }
}

static int ColourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The splash draws frame after frame at (17, 18) over its background, wrapping from 9 to 0.
TEST_F(InstalledArt, SpinnerTurnsAndBlendsIntoTheSplash) {
    const QImage spinner(StagedPath(u"waiticon.jpg"_s));
    const QImage background(StagedPath(u"waitbg.jpg"_s));
    ASSERT_FALSE(spinner.isNull());
    ASSERT_FALSE(background.isNull());
    for (int nFrame = 0; nFrame < 10; ++nFrame) {
        SCOPED_TRACE(nFrame);
        const QImage frame = StripFrame(spinner, nFrame, 50);
        EXPECT_NE(frame, StripFrame(spinner, (nFrame + 1) % 10, 50));
        // Corners are background only; JPEG leaves a little noise.
        const QPoint corners[] = {{1, 1}, {48, 1}, {1, 48}, {48, 48}};
        for (const QPoint& pt : corners)
            EXPECT_LE(
                ColourDistance(frame.pixelColor(pt), background.pixelColor(pt + QPoint(17, 18))),
                12);
    }
}
