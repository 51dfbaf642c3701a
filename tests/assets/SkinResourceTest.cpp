/*
 * Checks the pictures compiled into the resources against kSkinPictures, the table that gives each
 * one's id, size and frame width. The first tests go through the table for size, double-size
 * copies, completeness and distinct frames. The last two look at pixels, where other drawing code
 * relies on exact colours or on a picture showing through another. StripFrame cuts the frames and
 * brings them to one format, so comparing two of them compares pixels.
 */
#include "desk/skin/PngResource.h"
#include "tests/assets/SkinTable.h"

#include <QDir>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// The programs get the skin only by linking jovra_resources; nothing here initialises it by hand.
TEST(SkinResources, EveryPictureIsCompiledInWithItsSizeAndFrames) {
    for (const SkinPicture& pic : kSkinPictures) {
        SCOPED_TRACE(pic.nId);
        const QImage image = LoadPngResource(pic.nId);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(pic.nWidth, pic.nHeight));
        if (pic.nFrameWidth > 0) {
            // Without this check the integer division below would hide a strip up to three pixels
            // too wide.
            EXPECT_EQ(image.width() % 4, 0);
            EXPECT_EQ(image.width() / 4, pic.nFrameWidth);
        }
    }
}

// High-DPI screens get every picture drawn again at twice the size, with the same frames.
TEST(SkinResources, EveryPictureHasItsDoubleSizeWithTheSameFrames) {
    for (const SkinPicture& pic : kSkinPictures) {
        SCOPED_TRACE(pic.nId);
        QImage image(u":/png/%1@2x.png"_s.arg(pic.nId), "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(2 * pic.nWidth, 2 * pic.nHeight));
        // Qt's image reader sets the ratio to 2 because of the @2x in the file name; the size in
        // device-independent units then equals that of the plain picture.
        EXPECT_EQ(image.devicePixelRatio(), 2);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(pic.nWidth, pic.nHeight));
        // Pixels only from here on.
        image.setDevicePixelRatio(1);
        // A single picture has frame width 0 and skips the loop. For strips, frame 3 is compared
        // with frame 0.
        for (int nFrame = 0; pic.nFrameWidth > 0 && nFrame < 4; ++nFrame) {
            SCOPED_TRACE(nFrame);
            EXPECT_NE(StripFrame(image, nFrame, 2 * pic.nFrameWidth),
                      StripFrame(image, (nFrame + 1) % 4, 2 * pic.nFrameWidth));
        }
    }
}

// Comparing whole sets catches both a picture that is missing and a file that has no row in the
// table.
TEST(SkinResources, ResourceFolderHoldsExactlyTheSkin) {
    QSet<QString> expected;
    for (const SkinPicture& pic : kSkinPictures)
        expected += {u"%1.png"_s.arg(pic.nId), u"%1@2x.png"_s.arg(pic.nId)};
    const QStringList names = QDir(u":/png"_s).entryList(QDir::Files);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), expected);
}

TEST(SkinResources, EveryStripShowsFourDistinctStates) {
    for (const SkinPicture& pic : kSkinPictures) {
        if (pic.nFrameWidth == 0)
            continue;
        const QImage strip = LoadPngResource(pic.nId);
        // Compares all six pairs, so frames that are not neighbours must differ too.
        for (int a = 0; a < 4; ++a) {
            for (int b = a + 1; b < 4; ++b) {
                SCOPED_TRACE(testing::Message() << pic.nId << " frames " << a << "/" << b);
                EXPECT_NE(StripFrame(strip, a, pic.nFrameWidth),
                          StripFrame(strip, b, pic.nFrameWidth));
            }
        }
    }
}

// Areas of a background that code paints over or beside with a colour of its own: they must match
// it exactly, or the seam shows.
TEST(SkinResources, BackgroundsMatchWhatIsPaintedOnThem) {
    struct Case {
        const char* pszWhat;
        int nId;
        QRect rc;
        QColor color;
    };
    const Case cases[] = {
        {"caption label", 129, QRect(30, 78, 120, 16), QColor(8, 27, 43)},
        {"tab view", 129, QRect(2, 102, 307, 368), QColor(26, 119, 188)},
        {"speed line", 157, QRect(28, 120, 260, 20), Qt::white},
        {"size line", 157, QRect(28, 142, 260, 20), Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const QImage image = LoadPngResource(c.nId);
        int nOff = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <=. A
        // rectangle at y 78 with height 16 covers rows 78 to 93.
        for (int y = c.rc.top(); y <= c.rc.bottom(); ++y)
            for (int x = c.rc.left(); x <= c.rc.right(); ++x)
                nOff += image.pixelColor(x, y) != c.color;
        EXPECT_EQ(nOff, 0);
    }
}

// The seven page buttons share strip 168, so each shows its number only through its frame.
TEST(SkinResources, PageNumbersShowThroughEveryPageButtonState) {
    const QImage background = LoadPngResource(129);
    const QImage strip = LoadPngResource(168);
    for (int nFrame = 0; nFrame < 4; ++nFrame) {
        SCOPED_TRACE(nFrame);
        QList<QImage> keys;
        for (int nPage = 0; nPage < 7; ++nPage) {
            // The buttons stand edge to edge, 24 pixels apart: page 0 starts at x = 71 and page 6
            // at 215.
            const QRect rcKey(71 + 24 * nPage, 471, 24, 24);
            QImage key = background.copy(rcKey).convertToFormat(QImage::Format_ARGB32);
            QPainter painter(&key);
            painter.drawImage(0, 0, StripFrame(strip, nFrame, 24));
            // Painting must end before the image is compared and stored.
            painter.end();
            for (const QImage& other : keys)
                EXPECT_NE(key, other);
            keys.append(key);
        }
    }
}
