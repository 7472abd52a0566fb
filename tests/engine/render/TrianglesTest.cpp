#include "engine/render/Canvas.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {

using fctest::gradient;
using fctest::solid;

std::vector<uint32_t> pixelsOf(const Canvas& canvas) {
    const Picture& p = canvas.picture();
    return std::vector<uint32_t>(p.data(), p.data() + size_t(p.width()) * size_t(p.height()));
}

/// A regular polygon of `n` corners round (cx, cy) as a fan of n triangles on a centre vertex
/// (index 0), source points taken from the same positions scaled by `uvScale`.
struct Mesh {
    std::vector<TriangleCorner> corners;
    std::vector<uint16_t> indices;
};

Mesh fan(int n, double cx, double cy, double radius, double turn, double uvScale = 0.0) {
    Mesh m;
    m.corners.push_back({cx, cy, cx * uvScale, cy * uvScale});
    for (int i = 0; i < n; ++i) {
        const double a = turn + 2.0 * M_PI * i / n;
        const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
        m.corners.push_back({x, y, x * uvScale, y * uvScale});
    }
    for (int i = 0; i < n; ++i) {
        m.indices.push_back(0);
        m.indices.push_back(static_cast<uint16_t>(1 + i));
        m.indices.push_back(static_cast<uint16_t>(1 + (i + 1) % n));
    }
    return m;
}

/// Whether (px, py) lies inside the convex polygon of the fan's outer corners, and by how much.
double insideBy(const Mesh& m, double px, double py) {
    double least = INFINITY;
    const size_t n = m.corners.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        const TriangleCorner& a = m.corners[1 + i];
        const TriangleCorner& b = m.corners[1 + (i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        least = std::min(least, ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / len);
    }
    return least; // corners go clockwise on screen (y down): inside is positive
}

} // namespace

// Shared edges at every angle, many through pixel centres (the corners sit on centres): each
// pixel must be blended exactly once or not at all, and every pixel whose centre is inside the
// polygon must be drawn. A seam would leave background, a doubled edge would blend twice.
TEST(CanvasTriangles, NeighboursShareEdgesWithoutSeamsOrOverlap) {
    struct Case {
        const char* name;
        int corners;
        double cx, cy, radius, turn;
    };
    const Case cases[] = {
        {"square on pixel centres", 4, 20.5, 20.5, 12.0, 0.0},
        {"octagon on a centre", 8, 20.5, 20.5, 16.0, 0.0},
        {"twelve sides at an odd angle", 12, 21.3, 19.7, 15.2, 0.37},
        {"thin slivers", 64, 20.0, 20.0, 18.0, 0.1},
    };
    const Color4B background{0, 0, 0, 255};
    const Picture half = solid(4, 4, {255, 255, 255, 128});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = fan(c.corners, c.cx, c.cy, c.radius, c.turn);
        Canvas canvas(48, 48);
        canvas.clear(background);
        canvas.drawTriangles(half, mesh.corners, mesh.indices);
        const Color4B once{128, 128, 128, 255};
        int drawn = 0, missing = 0, wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const Color4B p = canvas.picture().pixel(x, y);
                const double in = insideBy(mesh, x + 0.5, y + 0.5);
                if (p == once) ++drawn;
                else if (p != background) ++wrong;
                else if (in > 1e-9) ++missing;
                if (p == once && in < -1e-9) ++wrong; // drawn outside the polygon
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(missing, 0);
        EXPECT_GT(drawn, 100);
    }
}

// A quad split into two triangles maps the picture like the quad drawn as a picture: scaled
// twice, turned a quarter and moved by whole pixels, sampled nearest, the pixels are the same.
TEST(CanvasTriangles, TwoTrianglesMapThePictureLikeAQuad) {
    const Picture src = gradient(4, 3);
    // Source (u, v) to target: x = 20 - 2v, y = 5 + 2u (a quarter turn, doubled).
    auto corner = [](double u, double v) { return TriangleCorner{20.0 - 2.0 * v, 5.0 + 2.0 * u, u, v}; };
    const std::vector<TriangleCorner> corners{corner(0, 0), corner(4, 0), corner(4, 3), corner(0, 3)};
    const std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};
    DrawOptions options;
    options.filter = Filter::Nearest;
    Canvas triangles(24, 16), quad(24, 16);
    triangles.drawTriangles(src, corners, indices, options);
    quad.draw(src, AffineTransform{0.f, 2.f, -2.f, 0.f, 20.f, 5.f}, options);
    EXPECT_EQ(pixelsOf(triangles), pixelsOf(quad));
    // Source pixel (3, 1) lands on target x 16..17, y 11..12.
    EXPECT_EQ(triangles.picture().pixel(16, 12), (Color4B{31, 11, 0, 255}));
    EXPECT_EQ(triangles.picture().pixel(18, 12), (Color4B{31, 1, 0, 255}));
}

// Only the source rectangle is sampled: corners reaching past it read its edge pixels.
TEST(CanvasTriangles, SamplesOnlyTheSourceRectangle) {
    const Picture src = gradient(8, 8);
    const std::vector<TriangleCorner> corners{{0, 0, 0, 0}, {16, 0, 8, 0}, {16, 16, 8, 8}, {0, 16, 0, 8}};
    const std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        DrawOptions options;
        options.filter = filter;
        options.sourceRect = PixelRect{2, 3, 2, 2};
        Canvas canvas(16, 16);
        canvas.drawTriangles(src, corners, indices, options);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Color4B p = canvas.picture().pixel(x, y);
                ASSERT_TRUE(p.r >= 21 && p.r <= 31 && p.g >= 31 && p.g <= 41) << x << "," << y;
            }
        EXPECT_EQ(canvas.picture().pixel(0, 0), (Color4B{21, 31, 0, 255}));
        EXPECT_EQ(canvas.picture().pixel(15, 15), (Color4B{31, 41, 0, 255}));
    }
}

// The target is composited in bands of rows on several threads, and clips cut draws the same
// way: neither may change a pixel. A bilinear, tinted, translucent mesh drawn across band
// edges, whole or through two clips that split it at an odd row, on one thread or four.
TEST(CanvasTriangles, BandsClipsAndThreadsDoNotChangeThePixels) {
    const Picture src = gradient(24, 24);
    const Mesh mesh = fan(24, 60.3, 101.7, 90.0, 0.2, 0.2);
    DrawOptions options;
    options.filter = Filter::Bilinear;
    options.opacity = 200;
    options.tint = {250, 200, 120};
    auto paint = [&](int threads, int split) {
        Canvas::setThreadCount(threads);
        Canvas canvas(130, 200);
        canvas.clear({30, 60, 90, 255});
        canvas.beginBatch();
        if (split <= 0) {
            canvas.drawTriangles(src, mesh.corners, mesh.indices, options);
        } else {
            canvas.pushClip({0, 0, 130, split});
            canvas.drawTriangles(src, mesh.corners, mesh.indices, options);
            canvas.popClip();
            canvas.pushClip({0, split, 130, 200 - split});
            canvas.drawTriangles(src, mesh.corners, mesh.indices, options);
            canvas.popClip();
        }
        canvas.endBatch();
        return pixelsOf(canvas);
    };
    const int threads = Canvas::threadCount();
    const std::vector<uint32_t> whole = paint(1, 0);
    EXPECT_EQ(paint(4, 0), whole);
    EXPECT_EQ(paint(4, 37), whole);
    EXPECT_EQ(paint(1, 101), whole);
    Canvas::setThreadCount(threads);
}

// Clipped to the target: a triangle a million pixels across covers it all, one far away or
// broken draws nothing, and bad indices are skipped.
TEST(CanvasTriangles, HugeFarAndBrokenTriangles) {
    const Picture red = solid(2, 2, {255, 0, 0, 255});
    const Color4B kClear{0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<TriangleCorner> corners;
        std::vector<uint16_t> indices;
        int expectRed;
    };
    const double big = 1e6;
    const Case cases[] = {
        {"covering", {{-big, -big, 0, 0}, {big, -big, 2, 0}, {0, big, 1, 2}}, {0, 1, 2}, 64 * 48},
        {"far away", {{-5e6, 0, 0, 0}, {-4e6, 0, 2, 0}, {-4e6, 10, 1, 2}}, {0, 1, 2}, 0},
        {"not a number", {{NAN, 0, 0, 0}, {40, 0, 2, 0}, {0, 40, 1, 2}}, {0, 1, 2}, 0},
        {"flat", {{0, 0, 0, 0}, {40, 40, 2, 0}, {20, 20, 1, 2}}, {0, 1, 2}, 0},
        {"index out of range and a loose end", {{0, 0, 0, 0}, {10, 0, 2, 0}, {0, 10, 1, 2}}, {0, 1, 7, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(64, 48);
        canvas.drawTriangles(red, c.corners, c.indices);
        int reds = 0, clears = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                reds += canvas.picture().pixel(x, y) == Color4B{255, 0, 0, 255};
                clears += canvas.picture().pixel(x, y) == kClear;
            }
        EXPECT_EQ(reds, c.expectRed);
        EXPECT_EQ(reds + clears, 64 * 48);
    }
}
