/*
 * Checks Rect against tables of named cases, each run under SCOPED_TRACE so that a failure says
 * which row broke. Rectangles are written as x, y, width, height with y growing upward, and both
 * the point test and the overlap test treat their edges as closed.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

using namespace engine;

// Hit tests of buttons and cells rely on edges counting as inside.
TEST(Rect, ContainsPointCountsTheEdges) {
    // Spans x from 10 to 110 and y from 20 to 70, the bounds that the rows below touch or just
    // miss.
    const Rect r{10.f, 20.f, 100.f, 50.f};
    struct Case {
        const char* what;
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {"centre", {60.f, 45.f}, true},
        {"lower-left corner", {10.f, 20.f}, true},
        {"upper-right corner", {110.f, 70.f}, true},
        {"left edge", {10.f, 40.f}, true},
        {"top edge", {50.f, 70.f}, true},
        {"just left", {9.999f, 40.f}, false},
        {"just above", {50.f, 70.01f}, false},
        {"just right", {110.01f, 40.f}, false},
        {"just below", {50.f, 19.99f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.containsPoint(c.p), c.inside);
    }
    // An empty rectangle still holds its own origin.
    EXPECT_TRUE(Rect(5.f, 5.f, 0.f, 0.f).containsPoint({5.f, 5.f}));
}

TEST(Rect, IntersectsCountsBoxesThatOnlyTouch) {
    const Rect r{0.f, 0.f, 10.f, 10.f};
    struct Case {
        const char* what;
        Rect other;
        bool hits;
    };
    const Case cases[] = {
        {"overlap", {5.f, 5.f, 10.f, 10.f}, true},
        {"inside", {2.f, 2.f, 1.f, 1.f}, true},
        {"around", {-5.f, -5.f, 30.f, 30.f}, true},
        {"touching right edge", {10.f, 0.f, 5.f, 5.f}, true},
        {"touching top edge", {0.f, 10.f, 5.f, 5.f}, true},
        {"touching left edge", {-5.f, 3.f, 5.f, 2.f}, true},
        {"touching a corner", {10.f, 10.f, 1.f, 1.f}, true},
        {"gap right", {10.01f, 0.f, 5.f, 5.f}, false},
        {"gap below", {0.f, -5.01f, 5.f, 5.f}, false},
        {"diagonal gap", {11.f, 11.f, 1.f, 1.f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.intersectsRect(c.other), c.hits);
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersectsRect(r), c.hits);
    }
}

TEST(Rect, UnionAndIntersection) {
    const Rect a{0.f, 0.f, 10.f, 10.f};
    const Rect b{5.f, -5.f, 10.f, 10.f};
    // The outer edges are x 0 to 15 and y -5 to 10, hence 15 by 15; the shared part is x 5 to 10
    // and y 0 to 5.
    EXPECT_EQ(a.unionWith(b), Rect(0.f, -5.f, 15.f, 15.f));
    EXPECT_EQ(a.intersection(b), Rect(5.f, 0.f, 5.f, 5.f));
    // Only the size is compared, so the origin of an empty overlap is left open.
    EXPECT_EQ(a.intersection({20.f, 20.f, 1.f, 1.f}).size, Size(0.f, 0.f));
}
