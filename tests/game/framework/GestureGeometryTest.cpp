/*
 * Runs plain geometry helpers for a list strip and for turn, pinch and tap gestures through tables
 * of inputs and compares the results with literal numbers. The helpers get everything as
 * arguments, so no scene or view is built, and the tests share no state and need no order.
 * Distances and sizes are compared exactly, while angles and scale ratios get a small tolerance
 * for float rounding.
 */
#include "framework/ListGeometry.h"
#include "framework/OperateGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Size;
using engine::Vec2;

namespace {

// The limit is exclusive and measured across the strip: from x 300, ending at 361 pulls the icon
// out and ending at 360 does not. A vertical strip lets go to either side, a horizontal one only
// upwards, and the direction values 0, 3 and -1 never pull.
TEST(ListGeometryTest, AnIconLeavesTheStripOnlyPastSixtyPixelsInItsOwnDirection) {
    struct Case {
        int direction;
        Vec2 move;
        bool pulls;
    };
    const Case cases[] = {
        {LIST_VERTICAL, {61.f, 0.f}, true},    {LIST_VERTICAL, {-61.f, 0.f}, true},
        {LIST_VERTICAL, {60.f, 0.f}, false},   {LIST_VERTICAL, {-60.f, 0.f}, false},
        {LIST_VERTICAL, {0.f, 500.f}, false},  {LIST_VERTICAL, {0.f, -500.f}, false},
        {LIST_HORIZONTAL, {0.f, 61.f}, true},  {LIST_HORIZONTAL, {0.f, 60.f}, false},
        {LIST_HORIZONTAL, {0.f, -500.f}, false}, {LIST_HORIZONTAL, {500.f, 0.f}, false},
        {LIST_HORIZONTAL, {-500.f, 0.f}, false}, {0, {0.f, 500.f}, false},
        {3, {500.f, 0.f}, false},               {-1, {0.f, 500.f}, false},
    };
    // Both coordinates lie far beyond sixty, so a helper that looked at the end point instead of
    // the difference would fail the rows that expect false.
    const Vec2 start{300.f, 400.f};
    for (const Case& c : cases) {
        EXPECT_EQ(listgeom::pullsOut(c.direction, start, start + c.move), c.pulls)
            << "direction " << c.direction << " move (" << c.move.x << ", " << c.move.y << ")";
    }
}

// Along the strip the cell takes the larger of 100 and the icon; across it, the area alone counts.
// An 80 wide icon in a horizontal strip gets 100 by 180, and one 300 high does not deepen the cell
// beyond 180.
TEST(ListGeometryTest, CellsAreAtLeastOneHundredAlongTheStripAndAsDeepAsTheArea) {
    struct Case {
        bool vertical;
        Size icon;
        Size expected;
    };
    const Size area{220.f, 180.f};
    const Case cases[] = {
        {false, {80.f, 90.f}, {100.f, 180.f}},  {false, {130.f, 90.f}, {130.f, 180.f}},
        {false, {100.f, 300.f}, {100.f, 180.f}}, {true, {80.f, 80.f}, {220.f, 100.f}},
        {true, {80.f, 130.f}, {220.f, 130.f}},  {true, {400.f, 20.f}, {220.f, 100.f}},
    };
    for (const Case& c : cases) {
        const Size got = listgeom::cellSize(c.vertical, c.icon, area);
        EXPECT_EQ(got.width, c.expected.width) << c.icon.width << "x" << c.icon.height << " vertical " << c.vertical;
        EXPECT_EQ(got.height, c.expected.height) << c.icon.width << "x" << c.icon.height << " vertical " << c.vertical;
    }
}

// The y axis points up, so moving down subtracts. Right: 500 + 120 * 1.5 = 680; down: 300 - 90 * 2
// = 120. The scale of the other axis has no effect.
TEST(ListGeometryTest, AHiddenStripMovesRightOrDownByItsScaledBackground) {
    const Vec2 shown{500.f, 300.f};
    const Size bg{120.f, 90.f};
    EXPECT_EQ(listgeom::hiddenPosition(shown, true, bg, 1.5f, 3.f), Vec2(680.f, 300.f));
    EXPECT_EQ(listgeom::hiddenPosition(shown, false, bg, 1.5f, 2.f), Vec2(500.f, 120.f));
}

// With y pointing up, a point straight below is at 90 degrees. Results stay in the range from 0 up
// to 360, so (10, 10) gives 315 and not -45.
TEST(OperateGeometryTest, AnglesRunClockwiseFromPlusX) {
    struct Case {
        Vec2 offset;
        float degrees;
    };
    const Case cases[] = {
        {{10.f, 0.f}, 0.f},    {{0.f, -10.f}, 90.f}, {{-10.f, 0.f}, 180.f},
        {{0.f, 10.f}, 270.f},  {{10.f, -10.f}, 45.f}, {{10.f, 10.f}, 315.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(operategeom::touchAngle(c.offset), c.degrees, 1e-3f) << c.offset.x << ", " << c.offset.y;
}

// The ratio is taken per axis from absolute values: going from 10 to -18 counts as 1.8 and beats
// 11 / 10. It is multiplied by the start scale (0.8 * 1.5 = 1.2) and then held between 0.5 and 2.
TEST(OperateGeometryTest, PinchTakesTheLargerAxisRatioWithinHalfAndTwice) {
    struct Case {
        const char* what;
        float startScale;
        Vec2 start, now;
        float expected;
    };
    const Case cases[] = {
        {"x grows more", 1.f, {10.f, 10.f}, {15.f, 12.f}, 1.5f},
        {"y grows more", 1.f, {10.f, 10.f}, {11.f, -18.f}, 1.8f},
        {"start scale counts", 0.8f, {20.f, 40.f}, {30.f, 40.f}, 1.2f},
        {"2.5 times stops at 2", 1.f, {10.f, 10.f}, {25.f, 25.f}, 2.f},
        {"0.3 times stops at 0.5", 1.f, {10.f, 10.f}, {3.f, 3.f}, 0.5f},
        {"start on the y axis ignores x", 1.f, {0.f, 10.f}, {40.f, 15.f}, 1.5f},
        {"start on the x axis ignores y", 1.f, {10.f, 0.f}, {12.f, 40.f}, 1.2f},
        {"start on the node keeps the scale", 1.3f, {0.f, 0.f}, {40.f, 40.f}, 1.3f},
        {"finger onto the node shrinks to the floor", 1.f, {10.f, 10.f}, {0.f, 0.f}, 0.5f},
    };
    for (const Case& c : cases) {
        const float s = operategeom::pinchScale(c.startScale, c.start, c.now);
        // A start coordinate of zero would put a zero under the division, so such an axis is left
        // out; with both at zero the start scale comes back unchanged.
        EXPECT_TRUE(std::isfinite(s)) << c.what;
        EXPECT_NEAR(s, c.expected, 1e-5f) << c.what;
    }
}

// The slop includes its limit and applies to each axis alone: (30, -30) is about 42 long and still
// a tap.
TEST(OperateGeometryTest, ATapAllowsTheSlopOnEachAxis) {
    EXPECT_TRUE(operategeom::isTap({30.f, -30.f}, 30.f));
    EXPECT_FALSE(operategeom::isTap({31.f, 0.f}, 30.f));
    EXPECT_FALSE(operategeom::isTap({0.f, -31.f}, 30.f));
}

} // namespace
