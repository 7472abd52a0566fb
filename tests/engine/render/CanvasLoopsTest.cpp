// The renderer's own compositing loops (SIMD and portable) against pixman's general path: every
// draw they take must give the general path's pixels exactly, byte for byte, whatever the
// transform, filter, opacity, tint, blend, source part, clip and band.
#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 150; // three bands of rows, the last one short

/// A small deterministic generator (the same numbers on every platform).
struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % uint32_t(n)); }
    double between(double lo, double hi) { return lo + (hi - lo) * (next() / 16777216.0); }
};

enum class Kind { Opaque, Translucent, Holes, OneColour, Thin };

/// Source pictures: random opaque pixels, random see-through ones, a disc with transparent
/// corners, one colour with a one-pixel frame, and a picture one pixel tall.
Picture sourcePicture(Kind kind, uint32_t seed) {
    Random r{seed};
    const int w = kind == Kind::Thin ? 9 : 11 + r.below(14);
    const int h = kind == Kind::Thin ? 1 : 7 + r.below(14);
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bytes[(size_t(y) * size_t(w) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(r.next());
            p[3] = 255;
            if (kind == Kind::Translucent || kind == Kind::Thin) p[3] = static_cast<uint8_t>(r.next());
            if (kind == Kind::Holes) {
                const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / (std::min(w, h) / 2.0);
                p[3] = d >= 1.0 ? 0 : static_cast<uint8_t>(255.0 * std::min(1.0, 3.0 * (1.0 - d)));
            }
            if (kind == Kind::OneColour) {
                const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                p[0] = frame ? 20 : 200;
                p[1] = frame ? 30 : 90;
                p[2] = frame ? 40 : 150;
                p[3] = frame ? 255 : 150;
            }
        }
    }
    return Picture::fromRgba(bytes.data(), w, h, size_t(w) * 4);
}

/// What the target holds before a draw: random colours of random alpha (premultiplied).
std::vector<uint8_t> backgroundBytes() {
    Random r{99};
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        for (int c = 0; c < 3; ++c) bytes[i + size_t(c)] = static_cast<uint8_t>(r.next());
        bytes[i + 3] = static_cast<uint8_t>(r.below(4) == 0 ? 255 : r.next());
    }
    return bytes;
}

/// The pixels `draws` leave on the background, composited with `loops`.
std::vector<uint32_t> paint(CanvasLoops loops, const std::function<void(Canvas&)>& draws) {
    static const std::vector<uint8_t> background = backgroundBytes();
    static const Picture under = Picture::fromRgba(background.data(), kWidth, kHeight, size_t(kWidth) * 4);
    Canvas::setLoops(loops);
    Canvas canvas(kWidth, kHeight);
    std::memcpy(canvas.pictureForDirectWrite().mutableData(), under.data(), size_t(kWidth) * kHeight * 4);
    draws(canvas);
    Canvas::setLoops(CanvasLoops::Fastest);
    const Picture& p = canvas.picture();
    return std::vector<uint32_t>(p.data(), p.data() + size_t(kWidth) * kHeight);
}

/// Where two results differ: the count of pixels and the first one.
std::string differences(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got) {
    int count = 0;
    std::string first;
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] == got[i]) continue;
        if (count++ == 0) {
            char text[96];
            std::snprintf(text, sizeof text, " first at (%d, %d): %08x, want %08x", int(i % kWidth), int(i / kWidth),
                          got[i], want[i]);
            first = text;
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

/// Draws `draws` with each of our loops and with the general path; all must agree exactly.
void expectSameAsGeneralPath(const std::function<void(Canvas&)>& draws) {
    const std::vector<uint32_t> general = paint(CanvasLoops::General, draws);
    EXPECT_EQ(differences(general, paint(CanvasLoops::Portable, draws)), "") << "portable loops";
    EXPECT_EQ(differences(general, paint(CanvasLoops::Fastest, draws)), "") << "fastest loops";
}

/// A picture of w x h pixels turned by `degrees` about its centre, scaled and put at (x, y).
AffineTransform placed(double w, double h, double degrees, double sx, double sy, double x, double y) {
    return AffineTransform::translation(float(-w / 2), float(-h / 2))
        .then(AffineTransform::scaling(float(sx), float(sy)))
        .then(AffineTransform::rotation(float(degrees * M_PI / 180.0)))
        .then(AffineTransform::translation(float(x), float(y)));
}

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Opaque: return "opaque";
    case Kind::Translucent: return "translucent";
    case Kind::Holes: return "holes";
    case Kind::OneColour: return "one colour";
    case Kind::Thin: return "thin";
    }
    return "";
}

constexpr Kind kKinds[] = {Kind::Opaque, Kind::Translucent, Kind::Holes, Kind::OneColour, Kind::Thin};

} // namespace

// Scaled, flipped, turned by quarter turns and by any angle, shrunk and enlarged, at the
// opacities the game uses (opaque, half, the "present but not shown" 1) and a few more.
TEST(CanvasLoops, PicturesMatchTheGeneralPath) {
    struct Placement {
        double degrees, sx, sy, x, y;
    };
    const Placement placements[] = {
        {0, 1.0, 1.0, 40.3, 60.0},    {0, 1.5882, 1.5882, 48, 75}, {0, 1.875, 1.875, 47.5, 74.5},
        {0, 3.0, 2.0, 30, 100},       {0, 0.61, 0.43, 20, 20},     {0, -2.2, 1.7, 60, 70},
        {0, 1.3, -2.9, 50, 80},       {90, 2.5, 1.5, 50, 70},      {180, 1.7, 1.7, 40, 90},
        {10, 2.0, 2.0, 48, 75},       {33.3, 1.2, 3.1, 40, 60},    {-71, 0.7, 0.9, 70, 120},
        {137, 4.3, 4.3, 48, 75},      {200, 2.2, 0.5, 10, 140},    {0, 6.0, 9.0, 48, 75},
    };
    const uint8_t opacities[] = {255, 128, 1, 77};
    Random r{7};
    for (Kind kind : kKinds) {
        const Picture source = sourcePicture(kind, uint32_t(kind) * 31u + 5u);
        for (const Placement& p : placements) {
            for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
                for (uint8_t opacity : opacities) {
                    DrawOptions o;
                    o.filter = filter;
                    o.opacity = opacity;
                    o.blend = r.below(3) == 0 ? BlendMode::Additive : BlendMode::Normal;
                    if (r.below(3) == 0) o.tint = {uint8_t(r.next()), uint8_t(r.next()), uint8_t(r.next())};
                    const AffineTransform m = placed(source.width(), source.height(), p.degrees, p.sx, p.sy, p.x, p.y);
                    SCOPED_TRACE(testing::Message() << kindName(kind) << " turned " << p.degrees << " scaled " << p.sx
                                                    << " x " << p.sy << (filter == Filter::Bilinear ? " bilinear" : " nearest")
                                                    << " opacity " << int(opacity)
                                                    << (o.blend == BlendMode::Additive ? " additive" : "")
                                                    << (o.tint == Color3B::white() ? "" : " tinted"));
                    expectSameAsGeneralPath([&](Canvas& c) { c.draw(source, m, o); });
                }
            }
        }
    }
}

// Many random placements in one batch, some leaving the target, through clips and source parts.
TEST(CanvasLoops, RandomDrawsThroughClipsAndSourcePartsMatchTheGeneralPath) {
    for (Kind kind : kKinds) {
        const Picture source = sourcePicture(kind, 1000u + uint32_t(kind));
        SCOPED_TRACE(kindName(kind));
        expectSameAsGeneralPath([&](Canvas& c) {
            Random r{uint32_t(kind) + 3u};
            c.beginBatch();
            for (int i = 0; i < 60; ++i) {
                DrawOptions o;
                o.filter = r.below(2) ? Filter::Bilinear : Filter::Nearest;
                o.opacity = static_cast<uint8_t>(r.below(4) == 0 ? 255 : 1 + r.below(255));
                o.blend = r.below(4) == 0 ? BlendMode::Additive : BlendMode::Normal;
                if (r.below(4) == 0) o.tint = {uint8_t(r.next()), uint8_t(r.next()), uint8_t(r.next())};
                if (r.below(3) == 0) {
                    const int x = r.below(source.width()), y = r.below(source.height());
                    o.sourceRect = PixelRect{x, y, 1 + r.below(source.width() - x), 1 + r.below(source.height() - y)};
                }
                const bool clipped = r.below(3) == 0;
                if (clipped) c.pushClip({r.below(kWidth), r.below(kHeight), 10 + r.below(60), 10 + r.below(90)});
                const double degrees = r.below(3) == 0 ? 90.0 * r.below(4) : r.between(0, 360);
                const double s = r.between(0.3, 5.0);
                c.draw(source, placed(source.width(), source.height(), degrees, s, s * r.between(0.5, 2.0),
                                      r.between(-20, kWidth + 20), r.between(-20, kHeight + 20)),
                       o);
                if (clipped) c.popClip();
            }
            c.endBatch();
        });
    }
}

// Strong magnification goes through enlarged tiles; where a tile's source pixels are all one
// colour the loops draw that colour without the copy. The frame of the one-colour picture keeps
// other tiles on the copy.
TEST(CanvasLoops, MagnifiedPicturesMatchTheGeneralPath) {
    const Picture framed = sourcePicture(Kind::OneColour, 11);
    const Picture noisy = sourcePicture(Kind::Translucent, 12);
    struct Case {
        double sx, sy, degrees;
    };
    const Case cases[] = {{20, 20, 0}, {108, 137, 0}, {-40, 33, 0}, {15882, 15882, 0}, {30, 30, 90}, {25, 25, 12}};
    for (const Picture* source : {&framed, &noisy}) {
        for (const Case& k : cases) {
            for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
                for (uint8_t opacity : {uint8_t(255), uint8_t(1), uint8_t(140)}) {
                    DrawOptions o;
                    o.filter = filter;
                    o.opacity = opacity;
                    if (opacity == 140) o.tint = {250, 128, 3};
                    SCOPED_TRACE(testing::Message() << (source == &framed ? "framed" : "noisy") << " scaled " << k.sx
                                                    << " x " << k.sy << " turned " << k.degrees << " opacity "
                                                    << int(opacity));
                    const AffineTransform m =
                        placed(source->width(), source->height(), k.degrees, k.sx, k.sy, kWidth / 2.0 + 3, kHeight / 2.0);
                    expectSameAsGeneralPath([&](Canvas& c) { c.draw(*source, m, o); });
                }
            }
        }
    }
}

// A wide picture shrunk hard: a row of the target reads more source columns than the scaled
// loops blend down at once, so they go pixel by pixel, edges clamped.
TEST(CanvasLoops, StronglyShrunkPicturesMatchTheGeneralPath) {
    Random r{5};
    std::vector<uint8_t> bytes(size_t(4100) * 3 * 4);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(r.next());
    const Picture wide = Picture::fromRgba(bytes.data(), 4100, 3, 4100 * 4);
    for (double scale : {0.021, 0.07, 0.23}) {
        for (uint8_t opacity : {uint8_t(255), uint8_t(60)}) {
            SCOPED_TRACE(testing::Message() << "scaled " << scale << " opacity " << int(opacity));
            DrawOptions o;
            o.filter = Filter::Bilinear;
            o.opacity = opacity;
            expectSameAsGeneralPath([&](Canvas& c) {
                c.draw(wide, AffineTransform::scaling(float(scale), 9.f).then(AffineTransform::translation(-3.3f, 20.f)), o);
            });
        }
    }
}

// Draws, and the parts of rows of draws, that a later opaque picture replaces in a band are
// skipped (the clear under a full-window background first of all); what shows must be what the
// general path draws in full.
// The covering pictures: over the whole target, over part of it, through a clip, tinted, and ones
// that cover nothing for sure (nearest, magnified, faded, turned), each with draws before and after.
TEST(CanvasLoops, DrawsUnderOpaquePicturesMatchTheGeneralPath) {
    const Picture opaque = sourcePicture(Kind::Opaque, 21);
    const Picture seeThrough = sourcePicture(Kind::Translucent, 22);
    const Picture holes = sourcePicture(Kind::Holes, 23);
    struct Cover {
        const char* name;
        double sx, sy, degrees;
        Filter filter;
        uint8_t opacity;
        Color3B tint;
        bool clipped;
    };
    const Cover covers[] = {
        {"whole target", 9.0, 12.0, 0, Filter::Bilinear, 255, Color3B::white(), false},
        {"part", 2.5, 3.5, 0, Filter::Bilinear, 255, Color3B::white(), false},
        {"clipped", 9.0, 12.0, 0, Filter::Bilinear, 255, Color3B::white(), true},
        {"tinted", 6.0, 7.0, 0, Filter::Bilinear, 255, {90, 200, 30}, false},
        {"quarter turn", 9.0, 12.0, 90, Filter::Bilinear, 255, Color3B::white(), false},
        {"nearest", 9.0, 12.0, 0, Filter::Nearest, 255, Color3B::white(), false},
        {"magnified", 40.0, 40.0, 0, Filter::Bilinear, 255, Color3B::white(), false},
        {"faded", 9.0, 12.0, 0, Filter::Bilinear, 254, Color3B::white(), false},
        {"turned", 9.0, 12.0, 3, Filter::Bilinear, 255, Color3B::white(), false},
    };
    for (const Cover& cover : covers) {
        SCOPED_TRACE(cover.name);
        expectSameAsGeneralPath([&](Canvas& c) {
            Random r{17};
            auto someDraws = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    const Picture& p = i % 3 == 0 ? seeThrough : i % 3 == 1 ? holes : opaque;
                    DrawOptions o;
                    o.filter = i % 2 ? Filter::Bilinear : Filter::Nearest;
                    o.opacity = static_cast<uint8_t>(i % 4 == 0 ? 255 : 1 + r.below(255));
                    const double s = r.between(0.5, 4.0);
                    c.draw(p, placed(p.width(), p.height(), r.between(0, 360) * (i % 2), s, s,
                                     r.between(0, kWidth), r.between(0, kHeight)), o);
                }
                c.fill({30.f, 20.f}, AffineTransform::translation(float(r.between(0, kWidth)), float(r.between(0, kHeight))),
                       {200, 10, 90, 160});
                std::vector<TriangleCorner> corners;
                for (int k = 0; k < 4; ++k)
                    corners.push_back({r.between(0, kWidth), r.between(0, kHeight), r.between(0, holes.width()),
                                       r.between(0, holes.height())});
                const std::vector<uint16_t> indices{0, 1, 2, 1, 2, 3};
                DrawOptions o;
                o.filter = Filter::Bilinear;
                o.opacity = 200;
                c.drawTriangles(holes, corners, indices, o);
                c.draw(seeThrough, placed(seeThrough.width(), seeThrough.height(), 0, 30, 25, r.between(0, kWidth),
                                          r.between(0, kHeight)), o); // magnified
            };
            c.beginBatch();
            c.clear({40, 80, 120, 255});
            someDraws(8);
            DrawOptions o;
            o.filter = cover.filter;
            o.opacity = cover.opacity;
            o.tint = cover.tint;
            if (cover.clipped) c.pushClip({10, 70, 60, 70});
            c.draw(opaque, placed(opaque.width(), opaque.height(), cover.degrees, cover.sx, cover.sy, kWidth / 2.0,
                                  kHeight / 2.0 + 4.3), o);
            if (cover.clipped) c.popClip();
            someDraws(5);
            c.endBatch();
        });
    }
}

// Meshes: triangles of any shape and source mapping, drawn straight from their row spans.
TEST(CanvasLoops, TrianglesMatchTheGeneralPath) {
    for (Kind kind : kKinds) {
        const Picture source = sourcePicture(kind, 2000u + uint32_t(kind));
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            SCOPED_TRACE(testing::Message() << kindName(kind) << (filter == Filter::Bilinear ? " bilinear" : " nearest"));
            expectSameAsGeneralPath([&](Canvas& c) {
                Random r{uint32_t(kind) * 7u + uint32_t(filter)};
                c.beginBatch();
                for (int i = 0; i < 12; ++i) {
                    std::vector<TriangleCorner> corners;
                    for (int k = 0; k < 6; ++k)
                        corners.push_back({r.between(-10, kWidth + 10), r.between(-10, kHeight + 10),
                                           r.between(-2, source.width() + 2), r.between(-2, source.height() + 2)});
                    const std::vector<uint16_t> indices{0, 1, 2, 1, 2, 3, 3, 4, 5, 0, 2, 5};
                    DrawOptions o;
                    o.filter = filter;
                    o.opacity = static_cast<uint8_t>(i % 3 == 0 ? 255 : 1 + r.below(255));
                    o.blend = i % 4 == 1 ? BlendMode::Additive : BlendMode::Normal;
                    if (i % 5 == 2) o.tint = {uint8_t(r.next()), 255, uint8_t(r.next())};
                    if (i % 4 == 3) o.sourceRect = PixelRect{1, 0, source.width() - 1, source.height()};
                    if (i == 7) c.pushClip({20, 30, 50, 70});
                    c.drawTriangles(source, corners, indices, o);
                    if (i == 7) c.popClip();
                }
                c.endBatch();
            });
        }
    }
}

// The choice is the renderer's for every canvas; other draws (fills, other blend modes) keep
// going through pixman with any choice.
TEST(CanvasLoops, ChoiceIsKeptAndOtherDrawsAreUnchanged) {
    const Picture source = sourcePicture(Kind::Translucent, 3);
    Canvas::setLoops(CanvasLoops::Portable);
    EXPECT_EQ(Canvas::loops(), CanvasLoops::Portable);
    Canvas::setLoops(CanvasLoops::Fastest);
    EXPECT_EQ(Canvas::loops(), CanvasLoops::Fastest);
    expectSameAsGeneralPath([&](Canvas& c) {
        DrawOptions o;
        o.blend = BlendMode::Multiply;
        o.filter = Filter::Bilinear;
        o.opacity = 200;
        c.draw(source, placed(source.width(), source.height(), 30, 3, 3, 50, 70), o);
        c.fill({20.f, 30.f}, AffineTransform::rotation(0.4f).then(AffineTransform::translation(40, 20)), {10, 200, 30, 120});
        o.blend = BlendMode::Normal;
        o.opacity = 90;
        c.draw(source, AffineTransform::translation(5, 100), o); // moved by whole pixels
    });
}
