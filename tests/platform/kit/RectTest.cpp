/*
 * Pins down rectangle edges, intersection and union, with left and top lying inside the rectangle
 * and right and bottom outside.
 */
#include "platform/kit/CRect.h"

#include <gtest/gtest.h>

TEST(CRect, RightAndBottomEdgesLieOutside) {
    const CRect r(2, 3, 12, 8);
    EXPECT_EQ(r.width(), 10);
    EXPECT_EQ(r.height(), 5);
    EXPECT_TRUE(r.pointInside(CPoint(2, 3)));
    EXPECT_TRUE(r.pointInside(CPoint(11, 7)));
    EXPECT_FALSE(r.pointInside(CPoint(12, 7)));
    EXPECT_FALSE(r.pointInside(CPoint(11, 8)));
}

TEST(CRect, BoundOfDisjointRectanglesIsEmpty) {
    CRect a(0, 0, 10, 10);
    a.bound(CRect(20, 20, 30, 30));
    EXPECT_TRUE(a.isEmpty());
    CRect b(0, 0, 10, 10);
    // The larger left and top and the smaller right and bottom win: 5, 0, 10, 7.
    b.bound(CRect(5, -5, 30, 7));
    EXPECT_EQ(b, CRect(5, 0, 10, 7));
}

TEST(CRect, UniteIgnoresEmptyRectangles) {
    CRect a;
    a.unite(CRect(4, 4, 6, 6));
    EXPECT_EQ(a, CRect(4, 4, 6, 6));
    // Zero width makes this one empty despite its height of 11.
    a.unite(CRect(9, 9, 9, 20));
    EXPECT_EQ(a, CRect(4, 4, 6, 6));
    a.unite(CRect(0, 5, 2, 10));
    EXPECT_EQ(a, CRect(0, 4, 6, 10));
}
