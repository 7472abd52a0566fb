/*
 * Paints small pictures, quads and triangles into an in-memory Canvas and compares the resulting
 * pixels with values worked out by hand or by formula. Each Canvas test builds its own target,
 * which starts fully transparent, so an uncovered pixel reads back as kClear. Colours go in with
 * straight alpha, are held premultiplied, and come back through pixel() as straight alpha again,
 * which is why some expected values carry rounding. Single probes fix what lands at a position,
 * while countPixels() scans the whole target and so also notices paint that landed elsewhere.
 */
#include "engine/render/Canvas.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

using fctest::gradient;
using fctest::solid;

constexpr Color4B kWhite{255, 255, 255, 255};
// pixel() gives this value for an untouched pixel and also for a coordinate outside the picture,
// so a match alone does not prove that the position exists.
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};

/// Counts target pixels equal to `c`.
int countPixels(const Canvas& canvas, Color4B c) {
    // A comparison adds 0 or 1, so the result can be checked against a covered area such as width
    // x height.
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) n += canvas.picture().pixel(x, y) == c;
    return n;
}

} // namespace

TEST(Picture, RoundTripsStraightAlphaAndKnowsOpaque) {
    const uint8_t bytes[] = {200, 100, 50, 128, 10, 20, 30, 255, 9, 9, 9, 0, 255, 255, 255, 255};
    // The last argument is the length of a row in bytes: two pixels of four bytes make 8.
    Picture p = Picture::fromRgba(bytes, 2, 2, 8);
    EXPECT_FALSE(p.opaque());
    // Red is 200 x 128 / 255 = 100.4, stored as 100. Reading it back gives 100 x 255 / 128 =
    // 199.2, hence the 199 instead of 200 in the next check.
    EXPECT_EQ(p.premultipliedPixel(0, 0), (Color4B{100, 50, 25, 128}));
    EXPECT_EQ(p.pixel(0, 0), (Color4B{199, 100, 50, 128})); // rounding through premultiplied bytes
    EXPECT_EQ(p.pixel(1, 0), (Color4B{10, 20, 30, 255}));
    // The bytes were (9, 9, 9, 0). Alpha 0 multiplies the colour away, so the 9s cannot come back.
    EXPECT_EQ(p.pixel(0, 1), kClear);
    // Reading outside the picture must give transparent, not fail.
    EXPECT_EQ(p.pixel(5, 5), kClear);
    EXPECT_TRUE(solid(3, 3, kRed).opaque());
    // A zero or negative side makes an empty picture.
    EXPECT_TRUE(Picture(0, 4).empty());
    EXPECT_TRUE(Picture(-1, 4).empty());
}

TEST(Canvas, ClearFillsEveryPixel) {
    Canvas canvas(3, 2);
    canvas.clear({10, 20, 30, 255});
    EXPECT_EQ(countPixels(canvas, {10, 20, 30, 255}), 6);
}

TEST(Canvas, TwiceScaledPictureLandsOnExactPixels) {
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        Canvas canvas(10, 10);
        Picture src = gradient(4, 4);
        DrawOptions options;
        options.filter = filter;
        // Scaling comes first and the shift second, so source pixel sx covers target x from 2 x sx
        // + 1 up to, but not including, 2 x sx + 3. The reverse order would double the shift as
        // well.
        canvas.draw(src, AffineTransform::scaling(2.f, 2.f).then(AffineTransform::translation(1.f, 2.f)), options);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                bool inside = x >= 1 && x < 9 && y >= 2 && y < 10;
                Color4B got = canvas.picture().pixel(x, y);
                if (!inside) {
                    EXPECT_EQ(got, kClear) << x << "," << y;
                } else if (filter == Filter::Nearest) {
                    // Undoes the transform with integer division: target (8, 9) maps to source (3,
                    // 3), whose red and green are 10 x 3 + 1 = 31.
                    Color4B want{uint8_t(10 * ((x - 1) / 2) + 1), uint8_t(10 * ((y - 2) / 2) + 1), 0, 255};
                    EXPECT_EQ(got, want) << x << "," << y;
                }
            }
        }
        if (filter == Filter::Bilinear) {
            // Clamped at the edges: the corners keep the corner pixels exactly.
            EXPECT_EQ(canvas.picture().pixel(1, 2), (Color4B{1, 1, 0, 255}));
            EXPECT_EQ(canvas.picture().pixel(8, 9), (Color4B{31, 31, 0, 255}));
            // Between source pixels 1 and 2 the filter blends: target x = 4 samples source x = 1.75.
            Color4B mid = canvas.picture().pixel(5, 5);
            // The centre of target pixel 5 is 5.5, and (5.5 - 1) / 2 - 0.5 = 1.75 in source
            // pixels, so red is about 11 x 0.25 + 21 x 0.75 = 18.5. The strict bounds shut out
            // both unblended neighbours.
            EXPECT_GT(mid.r, 11);
            EXPECT_LT(mid.r, 21);
        }
    }
}

TEST(Canvas, SourceRectangleDrawsOnlyThatPart) {
    Canvas canvas(4, 4);
    Picture src = gradient(4, 4);
    DrawOptions options;
    // The rectangle is x, y, width, height in source pixels. Its corner (2, 1), not the picture's
    // corner, is what the transform places at the target's origin.
    options.sourceRect = PixelRect{2, 1, 2, 2};
    canvas.draw(src, AffineTransform::identity(), options);
    EXPECT_EQ(canvas.picture().pixel(0, 0), (Color4B{21, 11, 0, 255}));
    EXPECT_EQ(canvas.picture().pixel(1, 1), (Color4B{31, 21, 0, 255}));
    // Four of the sixteen pixels are painted; a draw that ignored the rectangle would leave none
    // clear.
    EXPECT_EQ(countPixels(canvas, kClear), 12);
}

struct BlendCase {
    const char* name;
    Color4B target;
    Color4B source;
    // Empty braces keep the default options, which the first case relies on to draw at full
    // opacity without a tint.
    DrawOptions options;
    Color4B expected;
};

class CanvasBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CanvasBlend, GivesExactPixel) {
    const BlendCase& c = GetParam();
    Canvas canvas(2, 2);
    canvas.clear(c.target);
    canvas.draw(solid(2, 2, c.source), AffineTransform::identity(), c.options);
    EXPECT_EQ(canvas.picture().pixel(1, 1), c.expected);
    // Target and source are both one flat colour and cover the same 2x2 area, so the four pixels
    // must agree; a differing count points to an edge or coverage error, not to the blend formula.
    EXPECT_EQ(countPixels(canvas, c.expected), 4);
}

DrawOptions with(uint8_t opacity, Color3B tint, BlendMode blend) {
    DrawOptions o;
    o.opacity = opacity;
    o.tint = tint;
    o.blend = blend;
    return o;
}

// Opacity acts as a factor on source alpha. Red at 128 over white leaves 255 x (1 - 128 / 255) =
// 127 in green and blue. Additive drawing scales the source in the same way but keeps the whole
// target, then stops at 255: 200 + 100 gives 255, while 200 + 10 gives 210.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasBlend,
    ::testing::Values(
        BlendCase{"opaque", kWhite, kRed, {}, kRed},
        BlendCase{"opacity128OverWhite", kWhite, kRed, with(128, Color3B::white(), BlendMode::Normal),
                  {255, 127, 127, 255}},
        BlendCase{"halfAlphaOverClear", kClear, {255, 0, 0, 128}, {}, {255, 0, 0, 128}},
        // Tinted half-transparent: colour (200,100,50) x tint (128,255,0) = (100,100,0) at
        // alpha 0.5 over white keeps half the white in every channel.
        BlendCase{"tintedHalfAlphaOverWhite", kWhite, {200, 100, 50, 128},
                  with(255, {128, 255, 0}, BlendMode::Normal), {177, 177, 127, 255}},
        BlendCase{"tintWithOpacity", kWhite, kRed, with(128, {0, 255, 255}, BlendMode::Normal),
                  {127, 127, 127, 255}},
        BlendCase{"additive", {100, 50, 0, 255}, {100, 100, 100, 255}, with(255, Color3B::white(), BlendMode::Additive),
                  {200, 150, 100, 255}},
        BlendCase{"additiveSaturates", {200, 200, 200, 255}, {100, 10, 100, 255},
                  with(255, Color3B::white(), BlendMode::Additive), {255, 210, 255, 255}},
        BlendCase{"additiveHalfOpacity", {0, 0, 0, 255}, {200, 100, 0, 255},
                  with(128, Color3B::white(), BlendMode::Additive), {100, 50, 0, 255}},
        BlendCase{"zeroOpacityDrawsNothing", kWhite, kRed, with(0, Color3B::white(), BlendMode::Normal), kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, RotatedOpaquePictureLeavesOutsideOfQuadUntouched) {
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    // Moves the centre of the picture to the origin before turning it, since rotation acts about
    // the origin, and then moves it to the middle of the canvas.
    AffineTransform m = AffineTransform::translation(-5.f, -5.f)
                            .then(AffineTransform::rotation(float(M_PI / 4)))
                            .then(AffineTransform::translation(10.f, 10.f));
    canvas.draw(solid(10, 10, kRed), m);
    EXPECT_EQ(canvas.picture().pixel(10, 10), kRed);
    // The diamond reaches 5 x sqrt(2) = 7.07 from (10, 10), measured as |dx| + |dy|. The centre of
    // pixel (3, 3) is 6.5 + 6.5 = 13 away, so it stays white; that of (10, 4) is 0.5 + 5.5 = 6
    // away, so it is red.
    EXPECT_EQ(canvas.picture().pixel(3, 3), kWhite); // inside the bounding box, outside the diamond
    EXPECT_EQ(canvas.picture().pixel(16, 16), kWhite);
    EXPECT_EQ(canvas.picture().pixel(10, 4), kRed);
}

TEST(Canvas, ClipStackIntersectsAndRestores) {
    Canvas canvas(8, 8);
    canvas.pushClip({2, 2, 4, 4});
    // A new clip can only narrow the current one: x runs from max(2, 4) to min(6, 14) and y from
    // max(2, 0) to min(6, 10), which leaves 2 x 4 = 8 pixels.
    canvas.pushClip({4, 0, 10, 10});
    EXPECT_EQ(canvas.currentClip(), (PixelRect{4, 2, 2, 4}));
    Picture red = solid(8, 8, kRed);
    canvas.draw(red, AffineTransform::identity());
    EXPECT_EQ(countPixels(canvas, kRed), 8);
    EXPECT_EQ(canvas.picture().pixel(4, 2), kRed);
    EXPECT_EQ(canvas.picture().pixel(3, 2), kClear);
    canvas.popClip();
    // With the inner clip gone the outer 4x4 applies again, so blue covers 16 pixels, the 8 red
    // ones among them.
    canvas.fill({8.f, 8.f}, AffineTransform::identity(), {0, 0, 255, 255});
    EXPECT_EQ(countPixels(canvas, {0, 0, 255, 255}), 16);
    canvas.popClip();
    canvas.popClip(); // one too many: ignored
    EXPECT_EQ(canvas.currentClip(), (PixelRect{0, 0, 8, 8}));
    canvas.pushClip({20, 20, 5, 5}); // outside: nothing may be drawn
    canvas.draw(red, AffineTransform::identity());
    canvas.popClip();
    // The 64 pixels less the 16 blue ones. The draw under the empty clip must not have added red.
    EXPECT_EQ(countPixels(canvas, kClear), 48);
}

TEST(Canvas, FillCoversTheTransformedQuad) {
    Canvas canvas(6, 6);
    canvas.fill({2.f, 3.f}, AffineTransform::translation(1.f, 1.f), {0, 255, 0, 128});
    EXPECT_EQ(canvas.picture().pixel(1, 1), (Color4B{0, 255, 0, 128}));
    EXPECT_EQ(canvas.picture().pixel(2, 3), (Color4B{0, 255, 0, 128}));
    // The 2x3 quad covers 6 of the 36 pixels.
    EXPECT_EQ(countPixels(canvas, kClear), 30);
}

TEST(Canvas, HugeScaleCoversTargetAndFarTransformsDrawNothing) {
    Canvas canvas(64, 48);
    Picture red = solid(4, 4, kRed);
    // The picture becomes 40000 units wide around the middle of the target, so nearly all of it
    // lies outside and has to be cut away without losing a pixel inside.
    canvas.draw(red, AffineTransform::translation(-2.f, -2.f)
                         .then(AffineTransform::scaling(10000.f, 10000.f))
                         .then(AffineTransform::translation(32.f, 24.f)));
    EXPECT_EQ(countPixels(canvas, kRed), 64 * 48);

    Canvas other(64, 48);
    // Transforms that are far away, flat, vanishingly small or not finite. They share one canvas,
    // so a single stray pixel from any draw or fill breaks the final count.
    const AffineTransform far[] = {
        AffineTransform::translation(1e9f, 0.f),
        AffineTransform::translation(-1e30f, -1e30f),
        AffineTransform::scaling(0.f, 5.f),
        AffineTransform::scaling(1e-9f, 1e-9f),
        AffineTransform{NAN, 0.f, 0.f, 1.f, 0.f, 0.f},
        AffineTransform::translation(INFINITY, 0.f),
        AffineTransform::scaling(1e30f, 1e30f).then(AffineTransform::translation(-1e35f, 0.f)),
    };
    for (const AffineTransform& m : far) {
        other.draw(red, m);
        other.fill({4.f, 4.f}, m, kRed);
    }
    EXPECT_EQ(countPixels(other, kClear), 64 * 48);
}

TEST(Canvas, SameCallsGiveSamePixels) {
    auto paint = [] {
        Canvas canvas(32, 32);
        canvas.clear({30, 60, 90, 255});
        Picture src = gradient(8, 8);
        DrawOptions o = with(200, {200, 150, 100}, BlendMode::Normal);
        o.filter = Filter::Bilinear;
        canvas.draw(src, AffineTransform::rotation(0.3f).then(AffineTransform::scaling(2.7f, 1.9f))
                             .then(AffineTransform::translation(7.3f, 3.1f)), o);
        // Copies the pixels out, because the canvas ends with the lambda and a pointer into it
        // would dangle.
        return std::vector<uint32_t>(canvas.picture().data(), canvas.picture().data() + 32 * 32);
    };
    EXPECT_EQ(paint(), paint());
}

// The separable blend modes, checked against their definitions on premultiplied colour:
// result = source x (1 - target alpha) + target x (1 - source alpha) + both alphas x B(S, T),
// over an opaque target and a plain one, with opaque and half-transparent sources, drawn as a
// picture and as triangles.
TEST(Canvas, SeparableBlendModesFollowTheirDefinitions) {
    struct Mode {
        BlendMode mode;
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        double (*blend)(double s, double t);
    };
    const Mode modes[] = {
        {BlendMode::Multiply, "multiply", [](double s, double t) { return s * t; }},
        {BlendMode::Screen, "screen", [](double s, double t) { return s + t - s * t; }},
        {BlendMode::Darken, "darken", [](double s, double t) { return std::min(s, t); }},
        {BlendMode::Lighten, "lighten", [](double s, double t) { return std::max(s, t); }},
        {BlendMode::Overlay, "overlay",
         [](double s, double t) { return t <= 0.5 ? 2 * s * t : 1 - 2 * (1 - s) * (1 - t); }},
        {BlendMode::HardLight, "hard light",
         [](double s, double t) { return s <= 0.5 ? 2 * s * t : 1 - 2 * (1 - s) * (1 - t); }},
        {BlendMode::Difference, "difference", [](double s, double t) { return std::fabs(s - t); }},
    };
    const Color4B targets[] = {{200, 100, 50, 255}, {40, 220, 130, 255}};
    const Color4B sources[] = {{128, 255, 0, 255}, {128, 255, 0, 128}, {10, 90, 240, 64}};
    for (const Mode& m : modes) {
        for (const Color4B& t : targets) {
            for (const Color4B& s : sources) {
                SCOPED_TRACE(testing::Message() << m.name << " source alpha " << int(s.a) << " target " << int(t.r));
                const double sa = s.a / 255.0;
                auto expect = [&](uint8_t sc, uint8_t tc) {
                    const double sv = sc / 255.0, tv = tc / 255.0;
                    // Both targets have alpha 1, so the term with (1 - target alpha) is zero and
                    // is left out. For multiply with source 128 at alpha 128 over 200: 200 x 127 /
                    // 255 = 99.6, plus 0.502 x 100.4 = 50.4, gives 150.
                    return 255.0 * (tv * (1 - sa) + sa * m.blend(sv, tv));
                };
                for (bool asTriangles : {false, true}) {
                    Canvas canvas(2, 2);
                    canvas.clear(t);
                    DrawOptions o;
                    o.blend = m.mode;
                    const Picture src = solid(2, 2, s);
                    if (asTriangles) {
                        const std::vector<TriangleCorner> corners{{0, 0, 0, 0}, {2, 0, 2, 0}, {2, 2, 2, 2}, {0, 2, 0, 2}};
                        // Two triangles share the diagonal from corner 0 to corner 2, and the
                        // centre of the probed pixel (1, 1) lies right on it. Painting that seam
                        // twice would blend the source twice and miss the expected value.
                        const std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};
                        canvas.drawTriangles(src, corners, indices, o);
                    } else {
                        canvas.draw(src, AffineTransform::identity(), o);
                    }
                    const Color4B got = canvas.picture().pixel(1, 1);
                    // Two steps of tolerance absorb rounding to 8 bits along the way; alpha has
                    // none and must stay exactly opaque.
                    EXPECT_NEAR(got.r, expect(s.r, t.r), 2.0);
                    EXPECT_NEAR(got.g, expect(s.g, t.g), 2.0);
                    EXPECT_NEAR(got.b, expect(s.b, t.b), 2.0);
                    EXPECT_EQ(got.a, 255);
                }
            }
        }
    }
}
