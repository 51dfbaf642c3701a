/*
 * Checks that pictures registered as ready pixels equal the decoded PNG resources and share their
 * memory, and that an id without ready pixels is decoded instead. The registered pixels stay in
 * force between calls, so the first test sets them back to none at its end.
 */
#include "desk/skin/PngResource.h"
#include "desk/resources/StartPixels.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QImage DecodedPng(int nId) {
    return QImage(QStringLiteral(":/png/%1.png").arg(nId))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The pictures compiled in ready to draw are their PNGs pixel for pixel, handed out without a copy.
TEST(StartPixels, AreTheirPngsPixelForPixel) {
    ASSERT_FALSE(StartPixels().empty());
    UseSkinPixels(StartPixels());
    QSet<int> ids;
    for (const CSkinPixels& pixels : StartPixels()) {
        SCOPED_TRACE(pixels.m_nId);
        EXPECT_FALSE(ids.contains(pixels.m_nId));
        ids.insert(pixels.m_nId);
        const QImage ready = LoadPngResource(pixels.m_nId);
        EXPECT_EQ(ready, DecodedPng(pixels.m_nId));
        // Equal addresses prove that the image wraps the compiled-in array; a copy would pass the
        // comparison above.
        EXPECT_EQ(ready.constBits(), pixels.m_pPixels);
    }
    UseSkinPixels({});
}

TEST(LoadPngResource, DecodesThePngWithoutReadyPixels) {
    constexpr int kBackground = 129;
    const QImage decoded = LoadPngResource(kBackground);
    EXPECT_EQ(decoded.size(), QSize(310, 528));
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              DecodedPng(kBackground));
    EXPECT_TRUE(LoadPngResource(1).isNull());
}
