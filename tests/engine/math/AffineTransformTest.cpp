#include "engine/math/AffineTransform.h"

#include <gtest/gtest.h>

using namespace engine;

// A point through a transform rounds each product before the sum, on every processor: a fused
// multiply-add (what arm64 compilers make of a*x + c*y unless told not to) rounds once, and the
// same play then ends a sprite one step of a float away from where x86-64 puts it.
TEST(AffineTransform, APointRoundsEachProductBeforeTheSum) {
    // Read at run time, so nothing is folded while compiling.
    volatile float scale = 1.f + 0x1p-12f, x = 1.f + 0x1p-12f, minusOne = -1.f;
    // x' = scale * x + (-1) * 1: the product 1 + 2^-11 + 2^-24 lies half a float step past
    // 1 + 2^-11 and rounds to it (even), so x' is 2^-11; fused, the 2^-24 would survive.
    const AffineTransform t{scale, 0.f, minusOne, 1.f, 0.f, 0.f};
    EXPECT_EQ(t.apply(Vec2{x, 1.f}).x, 0x1p-11f);
    EXPECT_EQ(t.applyVector(Vec2{x, 1.f}).x, 0x1p-11f);
}
