/*
 * Checks the arithmetic and wording behind a download's progress display. MakeDownloadFigures
 * turns bytes received, announced size, bytes held from before and elapsed seconds into whole KB,
 * a per mille share and a speed, which SpeedText and SizeText then put into Chinese status lines.
 * A table covers rounding, unknown sizes, large values and resumed downloads. A second test pins
 * down when the figures count as shown complete.
 */
#include "desk/download/DownloadFigures.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadFiguresTest, FiguresAndTheirTexts) {
    constexpr qint64 GB = qint64(1) << 30;
    // Sizes are in bytes and the time in seconds; nTotal is -1 when the size is unknown. nReceived
    // already includes nHeld, so the resumed row expects (768 - 512) KB / 4 s = 64 KB/S, yet 768
    // of 1024 KB as 750 per mille.
    const struct {
        const char* szCase;
        qint64 nReceived, nTotal, nElapsed;
        // The order is per mille, total KB, downloaded KB, speed. All round down: 5000 bytes in 2
        // s give 4 KB and 2 KB/S.
        CDownloadFigures expected;
        const char16_t* szSpeed;
        const char16_t* szSize;
        qint64 nHeld = 0; // kept by an earlier, interrupted download
    } cases[] = {
        {"nothing yet",
         0,
         25953280,
         0,
         {0, 25345, 0, 0},
         u"速度：    0 KB/S  已完成  0 ％",
         u"文件大小： 25345 KB，已下载      0 KB"},
        {"999 per mille shows 99",
         999 * 1024,
         1000 * 1024,
         3,
         {999, 1000, 999, 333},
         u"速度：  333 KB/S  已完成 99 ％",
         u"文件大小：  1000 KB，已下载    999 KB"},
        {"speed 0 within the first second",
         512 * 1024,
         1024 * 1024,
         0,
         {500, 1024, 512, 0},
         u"速度：    0 KB/S  已完成 50 ％",
         u"文件大小：  1024 KB，已下载    512 KB"},
        {"unknown size",
         5000,
         -1,
         2,
         {0, 0, 4, 2},
         u"速度：    2 KB/S  已完成  0 ％",
         u"文件大小：     0 KB，已下载      4 KB"},
        {"empty size",
         5000,
         0,
         2,
         {0, 0, 4, 2},
         u"速度：    2 KB/S  已完成  0 ％",
         u"文件大小：     0 KB，已下载      4 KB"},
        {"small package never passes 1000",
         1999,
         1999,
         1,
         {1000, 1, 1, 1},
         u"速度：    1 KB/S  已完成 100 ％",
         u"文件大小：     1 KB，已下载      1 KB"},
        {"more than announced",
         3000,
         1999,
         1,
         {1000, 1, 2, 2},
         u"速度：    2 KB/S  已完成 100 ％",
         u"文件大小：     1 KB，已下载      2 KB"},
        {"beyond 32 bits",
         5 * GB,
         10 * GB,
         100,
         {500, 10485760, 5242880, 52428},
         u"速度： 52428 KB/S  已完成 50 ％",
         u"文件大小：10485760 KB，已下载 5242880 KB"},
        {"beyond received x 1000",
         qint64(1) << 61,
         qint64(1) << 62,
         1,
         {500, qint64(1) << 52, qint64(1) << 51, qint64(1) << 51},
         nullptr,
         nullptr},
        {"resumed: size and share count the held bytes, the speed only the new ones",
         768 * 1024,
         1024 * 1024,
         4,
         {750, 1024, 768, 64},
         u"速度：   64 KB/S  已完成 75 ％",
         u"文件大小：  1024 KB，已下载    768 KB",
         512 * 1024},
        {"resumed, nothing new yet",
         512 * 1024,
         1024 * 1024,
         0,
         {500, 1024, 512, 0},
         u"速度：    0 KB/S  已完成 50 ％",
         u"文件大小：  1024 KB，已下载    512 KB",
         512 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const CDownloadFigures figures =
            MakeDownloadFigures(c.nReceived, c.nTotal, c.nHeld, c.nElapsed);
        EXPECT_EQ(figures.m_nPerMille, c.expected.m_nPerMille);
        EXPECT_EQ(figures.m_nTotalKb, c.expected.m_nTotalKb);
        EXPECT_EQ(figures.m_nDownloadedKb, c.expected.m_nDownloadedKb);
        EXPECT_EQ(figures.m_nSpeed, c.expected.m_nSpeed);
        // Only the row beyond received x 1000 has no texts: 2^61 * 1000 would overflow a qint64,
        // so that row tests the figures alone.
        if (c.szSpeed) {
            EXPECT_EQ(SpeedText(figures), QString::fromUtf16(c.szSpeed));
            EXPECT_EQ(SizeText(figures), QString::fromUtf16(c.szSize));
        }
    }
}

TEST(DownloadFiguresTest, ShownCompleteOnceTheWholeKbOfAKnownSizeArrived) {
    // 2047 bytes are 1 whole KB: complete from 1024 bytes on, before the last ones arrive.
    EXPECT_FALSE(IsDownloadShownComplete(MakeDownloadFigures(1023, 2047, 0, 0)));
    EXPECT_TRUE(IsDownloadShownComplete(MakeDownloadFigures(1024, 2047, 0, 0)));
    EXPECT_FALSE(IsDownloadShownComplete(MakeDownloadFigures(0, -1, 0, 0)));
    // 500 bytes are 0 whole KB, so the total reads like an unknown one and the download is not
    // shown complete, even with all its bytes there.
    EXPECT_FALSE(IsDownloadShownComplete(MakeDownloadFigures(500, 500, 0, 0)));
}

} // namespace
