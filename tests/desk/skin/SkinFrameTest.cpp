/*
 * Pins the cut-corner window mask and the band at the top by which a window is dragged. The mask
 * is first measured row by row as a plain region, then compared with the one a live window carries
 * after each resize. Dragging is driven by synthetic mouse events on a window with a CSkinFrame
 * attached.
 */
#include "desk/skin/SkinFrame.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Pixels cut from each row of a corner, counted from the window's edge.
int CutFromLeft(const QRegion& region, int y) {
    // The scan has no upper bound, so the row must hold at least one pixel of the region.
    int x = 0;
    while (!region.contains(QPoint(x, y)))
        ++x;
    return x;
}

int CutFromRight(const QRegion& region, int nWidth, int y) {
    int n = 0;
    while (!region.contains(QPoint(nWidth - 1 - n, y)))
        ++n;
    return n;
}

} // namespace

TEST(CutCornerRegion, CutsEachCornerAlongItsLine) {
    const QRegion region = CutCornerRegion(QSize(310, 528));
    struct Row {
        int y, nLeft, nRight;
    };
    // The bottom right corner is cut one pixel deeper: row 527 loses 3 pixels on the left and 4 on
    // the right, so its last kept x is 305.
    const Row rows[] = {{0, 3, 3},   {1, 2, 2},   {2, 1, 1},   {3, 0, 0},  {300, 0, 0},
                        {524, 0, 1}, {525, 1, 2}, {526, 2, 3}, {527, 3, 4}};
    for (const Row& row : rows) {
        EXPECT_EQ(CutFromLeft(region, row.y), row.nLeft) << "row " << row.y;
        EXPECT_EQ(CutFromRight(region, 310, row.y), row.nRight) << "row " << row.y;
    }
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 310, 528));
}

TEST(CutCornerRegion, FollowsEveryResize) {
    QWidget window;
    CSkinFrame frame(&window);
    window.resize(360, 200);
    window.show();
    EXPECT_EQ(window.mask(), CutCornerRegion(QSize(360, 200)));
    window.resize(200, 100);
    EXPECT_EQ(window.mask(), CutCornerRegion(QSize(200, 100)));
}

TEST(DragBand, PressInTheTopBandDragsTheWindow) {
    QWidget window;
    window.resize(310, 528);
    auto* pButton = new QPushButton(&window);
    pButton->setGeometry(285, 9, 20, 20);
    CSkinFrame frame(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(HitTestDragBand(&window, QPoint(100, 29)));
    EXPECT_FALSE(HitTestDragBand(&window, QPoint(100, 30)));
    EXPECT_FALSE(HitTestDragBand(&window, QPoint(290, 15)))
        << "a control in the band keeps its press";

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_FALSE(frame.IsDragging());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(100, 30));

    const QPoint ptStart = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 29));
    ASSERT_TRUE(frame.IsDragging());
    QTest::mouseMove(&window, QPoint(140, 49));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(140, 49));
    EXPECT_FALSE(frame.IsDragging());
    // The window moves by the pointer's way since the press: (140, 49) - (100, 29) = (40, 20).
    EXPECT_EQ(window.pos(), ptStart + QPoint(40, 20));
}
