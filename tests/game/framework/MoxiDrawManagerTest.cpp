#include "app/MoxiGame.h"
#include "framework/MoxiDrawManager.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Image;
using engine::Vec2;

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return (r << 24) | (g << 16) | (b << 8) | a; }
constexpr uint32_t grey(uint32_t v) { return rgba(v, v, v, v); }
constexpr uint32_t opaque(uint32_t v) { return rgba(v, v, v, 255); }

/// A working picture "work.png" and a source picture "src.png" of one size on disk, and a sprite
/// showing the working picture with its origin at the world origin (sprite space = world space).
class MoxiDrawManagerTest : public fctest::EngineFixture {
protected:
    MoxiDrawManagerTest() : EngineFixture({480.f, 320.f}) {}

    void SetUp() override {
        EngineFixture::SetUp();
        MoxiGame::resetForTesting();
    }
    void TearDown() override {
        MoxiGame::resetForTesting();
        EngineFixture::TearDown();
    }

    static MoxiDrawManager& draw() { return MoxiDrawManager::getInstance(); }

    void save(const std::string& name, const Image& image) {
        ASSERT_TRUE(image.savePng((searchRoot().path() / name).string()));
    }
    /// Uniform pictures of the given size; the sprite shows the working one.
    void pictures(uint32_t w, uint32_t h, uint32_t work, uint32_t source) {
        save("work.png", Image(w, h, work));
        save("src.png", Image(w, h, source));
        sprite = engine::Sprite::createWithTexture(engine::Texture2D::create(Image(w, h, work)));
        sprite->setAnchorPoint({0.f, 0.f});
        sprite->setPosition(0.f, 0.f);
        scene()->addChild(sprite);
    }
    void move(Vec2 from, Vec2 to, DRAWTYPE type, int radius, bool isAuto) {
        draw().onDrawBegan(from);
        draw().onDrawImage(sprite, to, "work.png", "src.png", type, radius, isAuto);
    }
    void dot(Vec2 at, DRAWTYPE type, int radius) { move(at, at, type, radius, false); }

    /// The cached working picture.
    const Image& work() { return *draw().getInitImageIcon("work.png"); }
    /// Pixel (x, y) of the working picture in the sprite's coordinates (y upwards).
    uint32_t at(int x, int y) {
        const Image& w = work();
        return w.pixel(static_cast<uint32_t>(x), w.height() - 1 - static_cast<uint32_t>(y));
    }
    /// Sprite-space pixels of the working picture that differ from `original`.
    std::set<std::pair<int, int>> changedPixels(uint32_t original) {
        std::set<std::pair<int, int>> out;
        const Image& w = work();
        for (int y = 0; y < static_cast<int>(w.height()); ++y)
            for (int x = 0; x < static_cast<int>(w.width()); ++x)
                if (at(x, y) != original) out.insert({x, y});
        return out;
    }

    engine::Sprite* sprite = nullptr;
};

// Blending toward the source, one stamp at a time: each (working, source) pair sits in one
// channel of a one-row picture under a single disc.
TEST_F(MoxiDrawManagerTest, ClearPassIsTheExactTruncationOfSixTenthsPlusFourTenths) {
    struct Case {
        uint8_t work, source, once;
    };
    // (6, 1), (12, 2), (31, 1) and (48, 8) are pairs where 0.6 W + 0.4 S in floating point falls
    // just below the whole result.
    const std::vector<Case> cases = {{0, 255, 102}, {255, 0, 153}, {6, 1, 4},  {12, 2, 8},
                                     {31, 1, 19},   {48, 8, 32},   {7, 7, 7},  {255, 255, 255}};
    Image workPic(static_cast<uint32_t>(cases.size()), 1, 0);
    Image sourcePic(static_cast<uint32_t>(cases.size()), 1, 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        workPic.setPixel(static_cast<uint32_t>(i), 0, grey(cases[i].work));
        sourcePic.setPixel(static_cast<uint32_t>(i), 0, grey(cases[i].source));
    }
    pictures(static_cast<uint32_t>(cases.size()), 1, 0, 0);
    save("work.png", workPic);
    save("src.png", sourcePic);

    dot({0.f, 0.f}, DRAWTYPE_CLEAR, 20);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(at(static_cast<int>(i), 0), grey(cases[i].once)) << "work " << +cases[i].work << " source "
                                                                     << +cases[i].source;
}

TEST_F(MoxiDrawManagerTest, ClearPassTakesFortyPercentOfWhatRemainsPerStamp) {
    pictures(40, 40, grey(0), grey(255));
    dot({20.f, 20.f}, DRAWTYPE_CLEAR, 5);
    EXPECT_EQ(at(20, 20), grey(102));
    dot({20.f, 20.f}, DRAWTYPE_CLEAR, 5);
    EXPECT_EQ(at(20, 20), grey(163));
    EXPECT_EQ(at(30, 30), grey(0));
}

// A zero-length and a half-pixel move both paint the disc at the end and one bar through the
// start: pixels under both are stamped twice.
TEST_F(MoxiDrawManagerTest, ShortMovesPaintTheDiscAndOneHorizontalBar) {
    for (const float length : {0.f, 0.5f}) {
        SCOPED_TRACE(length);
        MoxiInstance<MoxiDrawManager>::resetForTesting();
        pictures(40, 40, grey(0), grey(255));
        move({20.f, 20.f}, {20.f + length, 20.f}, DRAWTYPE_CLEAR, 5, true);
        EXPECT_EQ(at(20, 20), grey(163)); // disc and bar
        EXPECT_EQ(at(24, 20), grey(163)); // 16 < 25: disc and bar
        EXPECT_EQ(at(25, 20), grey(102)); // on the radius: the bar only
        EXPECT_EQ(at(15, 20), grey(102));
        EXPECT_EQ(at(14, 20), grey(0));
        EXPECT_EQ(at(20, 21), grey(102)); // the disc only; the bar is one row
        EXPECT_EQ(at(20, 25), grey(0));
        EXPECT_EQ(at(20, 24), grey(102));
    }
}

// The disc of radius 50: exactly the pixels with squared distance below 2500 from the truncated
// centre, clipped at whichever edges it crosses and never wrapped onto the opposite side.
TEST_F(MoxiDrawManagerTest, DiscCoversPixelsStrictlyInsideTheRadiusAndIsClippedAtEveryEdge) {
    struct Case {
        const char* name;
        Vec2 centre;
    };
    const std::vector<Case> cases = {
        {"inside", {60.f, 45.f}},       {"fractions truncate", {60.7f, 45.3f}}, {"left edge", {-0.5f, 40.f}},
        {"right edge", {119.9f, 40.f}}, {"bottom edge", {60.f, -10.2f}},        {"top edge", {60.f, 110.f}},
        {"corner", {-20.f, 95.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoxiInstance<MoxiDrawManager>::resetForTesting();
        pictures(120, 90, grey(0), grey(255));
        dot(c.centre, DRAWTYPE_CLEAR, 50);
        const int cx = static_cast<int>(c.centre.x);
        const int cy = static_cast<int>(c.centre.y);
        std::set<std::pair<int, int>> expected;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 2500) expected.insert({x, y});
        EXPECT_EQ(changedPixels(grey(0)), expected);
        for (const auto& p : expected) ASSERT_EQ(at(p.first, p.second), grey(102));
    }
}

TEST_F(MoxiDrawManagerTest, PixelAtTheRadiusOnEachAxisIsNotPainted) {
    pictures(120, 120, grey(0), grey(255));
    dot({60.f, 60.f}, DRAWTYPE_COPY, 50);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{110, 60}, {10, 60}, {60, 110}, {60, 10}, {90, 100}})
        EXPECT_EQ(at(x, y), grey(0)) << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{109, 60}, {11, 60}, {60, 109}, {60, 11}, {90, 99}})
        EXPECT_EQ(at(x, y), grey(255)) << x << "," << y;
}

// Row 0 of the sprite is the last row of the picture's data.
TEST_F(MoxiDrawManagerTest, SpriteRowsCountFromTheBottomOfThePicture) {
    pictures(8, 4, grey(0), grey(255));
    dot({2.f, 0.f}, DRAWTYPE_COPY, 1);
    EXPECT_EQ(work().pixel(2, 3), grey(255));
    EXPECT_EQ(changedPixels(grey(0)), (std::set<std::pair<int, int>>{{2, 0}}));
}

TEST_F(MoxiDrawManagerTest, CoverPassIsFullAtTheCentreAndHalfAtHalfTheRadius) {
    pictures(120, 120, rgba(100, 0, 200, 255), rgba(200, 255, 0, 255));
    dot({60.f, 60.f}, DRAWTYPE_COVER, 50);
    EXPECT_EQ(at(60, 60), rgba(200, 255, 0, 255));
    // Distance 25, on an axis and off it: (25 W + 25 S) / 50.
    EXPECT_EQ(at(85, 60), rgba(150, 127, 100, 255));
    EXPECT_EQ(at(60, 35), rgba(150, 127, 100, 255));
    EXPECT_EQ(at(75, 80), rgba(150, 127, 100, 255));
    // sqrt(200) truncates to 14: (14 W + 36 S) / 50.
    EXPECT_EQ(at(70, 70), rgba(172, 183, 56, 255));
    // Distance 49: one fiftieth of the way.
    EXPECT_EQ(at(11, 60), rgba(102, 5, 196, 255));
    EXPECT_EQ(at(10, 60), rgba(100, 0, 200, 255));
}

TEST_F(MoxiDrawManagerTest, CoverPassWithoutRadiusChangesNothing) {
    pictures(20, 20, grey(10), grey(200));
    engine::Texture2D* before = sprite->getTexture();
    move({5.f, 5.f}, {15.f, 5.f}, DRAWTYPE_COVER, 0, true);
    EXPECT_TRUE(changedPixels(grey(10)).empty());
    EXPECT_EQ(sprite->getTexture(), before);
}

struct StrokeCase {
    const char* name;
    Vec2 a, b;
    DRAWTYPE type;
    bool isAuto;
    size_t stamps;   // including the disc
    bool verticalBars;
};

void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }

class StrokeStampsTest : public MoxiDrawManagerTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(StrokeStampsTest, OneBarPerPixelOfTheLongerAxis) {
    const StrokeCase& c = GetParam();
    draw().setRadius(20);
    draw().setDrawType(c.type);
    draw().setIsAuto(c.isAuto);
    draw().addStrokeStamps(c.a, c.b, 1000, 1000);
    const std::vector<DrawRect>& stamps = draw().getStamps();
    ASSERT_EQ(stamps.size(), c.stamps);

    const DrawRect& disc = stamps.front();
    EXPECT_TRUE(disc.isCircle);
    EXPECT_EQ(disc.cx, static_cast<int>(c.b.x));
    EXPECT_EQ(disc.cy, static_cast<int>(c.b.y));
    EXPECT_EQ(disc.xMin, static_cast<int>(c.b.x - 20.f));
    EXPECT_EQ(disc.yMax, static_cast<int>(c.b.y + 20.f));
    if (stamps.size() == 1) return;

    const int h = c.type == DRAWTYPE_COPY ? 5 : 0;
    const DrawRect& first = stamps[1];
    EXPECT_EQ(first.cx, static_cast<int>(c.a.x));
    EXPECT_EQ(first.cy, static_cast<int>(c.a.y));
    const DrawRect& last = stamps.back();
    for (size_t i = 1; i < stamps.size(); ++i) {
        const DrawRect& bar = stamps[i];
        EXPECT_FALSE(bar.isCircle);
        if (c.verticalBars) {
            EXPECT_EQ(bar.xMax - bar.xMin, 2 * h) << i;
            EXPECT_GE(bar.yMax - bar.yMin, 39) << i;
        } else {
            EXPECT_EQ(bar.yMax - bar.yMin, 2 * h) << i;
            EXPECT_GE(bar.xMax - bar.xMin, 39) << i;
        }
    }
    // The last step lands on whole pixels exactly where a rounded slope would fall one short.
    if (stamps.size() > 2) {
        EXPECT_EQ(last.cx, static_cast<int>(c.b.x));
        EXPECT_EQ(last.cy, static_cast<int>(c.b.y));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokeStampsTest,
    ::testing::Values(StrokeCase{"NoFill", {100, 100}, {150, 120}, DRAWTYPE_CLEAR, false, 1, true},
                      StrokeCase{"ZeroLength", {100, 100}, {100, 100}, DRAWTYPE_CLEAR, true, 2, false},
                      StrokeCase{"HalfPixelRight", {100, 100}, {100.5f, 100}, DRAWTYPE_CLEAR, true, 2, false},
                      StrokeCase{"MostlyX", {100, 100}, {150, 120}, DRAWTYPE_CLEAR, true, 52, true},
                      StrokeCase{"MostlyXLeftwards", {150, 120}, {100, 100}, DRAWTYPE_CLEAR, true, 52, true},
                      StrokeCase{"MostlyY", {100, 100}, {120, 150}, DRAWTYPE_CLEAR, true, 52, false},
                      StrokeCase{"MostlyYDownwards", {120, 150}, {100, 100}, DRAWTYPE_CLEAR, true, 52, false},
                      StrokeCase{"DiagonalCountsAsY", {100, 100}, {130, 130}, DRAWTYPE_CLEAR, true, 32, false},
                      StrokeCase{"CopyBarsAreEleventhick", {100, 100}, {150, 120}, DRAWTYPE_COPY, true, 52, true},
                      StrokeCase{"SlopeFifteenOverTwentyTwo", {0, 0}, {22, 15}, DRAWTYPE_CLEAR, true, 24, true},
                      StrokeCase{"SlopeTwentyTwoOverFifteen", {0, 0}, {15, 22}, DRAWTYPE_CLEAR, true, 24,
                                 false},
                      StrokeCase{"FractionalStart", {100.5f, 100.25f}, {160.75f, 110.5f}, DRAWTYPE_COVER, true, 62,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A point far outside the picture (the answer for a sprite that cannot be reached) must not turn
// into billions of stamps.
TEST_F(MoxiDrawManagerTest, FarPointsOnlyStampWhatCanReachThePicture) {
    draw().setRadius(50);
    draw().setDrawType(DRAWTYPE_CLEAR);
    draw().setIsAuto(true);
    draw().addStrokeStamps({10.f, 10.f}, engine::Node::unreachablePoint(), 64, 64);
    EXPECT_LT(draw().getStamps().size(), 200u);
    EXPECT_GT(draw().getStamps().size(), 1u); // the bars near the start still paint
}

// Strokes crossing each edge of a picture that is not square: only pixels inside change, and
// nothing appears at the opposite edge or in a neighbouring row.
TEST_F(MoxiDrawManagerTest, StrokesAreClippedAtAllFourEdges) {
    struct Case {
        const char* name;
        Vec2 a, b;
        int xLo, xHi, yLo, yHi; // the only pixels allowed to change
    };
    const std::vector<Case> cases = {
        {"left", {2, 5}, {2, 25}, 0, 12, 0, 29},    {"right", {37, 5}, {37, 25}, 27, 39, 0, 29},
        {"bottom", {5, 1}, {35, 1}, 0, 39, 0, 11},  {"top", {5, 28}, {35, 28}, 0, 39, 18, 29},
        {"across", {-30, -30}, {70, 60}, 0, 39, 0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoxiInstance<MoxiDrawManager>::resetForTesting();
        pictures(40, 30, grey(0), grey(255));
        move(c.a, c.b, DRAWTYPE_COPY, 10, true);
        const auto changed = changedPixels(grey(0));
        EXPECT_FALSE(changed.empty());
        for (const auto& [x, y] : changed) {
            EXPECT_TRUE(x >= c.xLo && x <= c.xHi && y >= c.yLo && y <= c.yHi) << x << "," << y;
        }
    }
}

TEST_F(MoxiDrawManagerTest, MismatchedOrMissingPicturesPaintNothing) {
    engine::LogCapture log;
    pictures(60, 60, grey(0), grey(255));
    save("small.png", Image(30, 30, grey(255)));
    save("big.png", Image(90, 60, grey(255)));
    searchRoot().write("broken.png", "not a picture");
    engine::Texture2D* before = sprite->getTexture();
    for (const char* source : {"small.png", "big.png", "broken.png", "missing.png"}) {
        SCOPED_TRACE(source);
        draw().onDrawBegan({10.f, 10.f});
        draw().onDrawImage(sprite, {50.f, 50.f}, "work.png", source, DRAWTYPE_CLEAR, 50, true);
        EXPECT_TRUE(changedPixels(grey(0)).empty());
        EXPECT_EQ(sprite->getTexture(), before);
        EXPECT_FALSE(draw().hasChanged());
    }
    // A working picture that cannot be decoded either.
    draw().onDrawImage(sprite, {50.f, 50.f}, "missing-work.png", "src.png", DRAWTYPE_COPY, 50, true);
    EXPECT_EQ(sprite->getTexture(), before);
    EXPECT_TRUE(log.contains("missing.png", engine::LogLevel::Error));
    EXPECT_TRUE(log.contains("broken.png", engine::LogLevel::Error));
}

TEST_F(MoxiDrawManagerTest, NullSpriteEndsTheMoveBeforeAnything) {
    pictures(60, 60, grey(0), grey(255));
    draw().onDrawBegan({10.f, 10.f});
    draw().onDrawImage(nullptr, {50.f, 50.f}, "work.png", "src.png", DRAWTYPE_CLEAR, 50, true);
    EXPECT_EQ(draw().getLastPoint(), Vec2(10.f, 10.f));
    EXPECT_TRUE(draw().getWorkingCache().empty());
    EXPECT_EQ(draw().getRadius(), 0);
}

TEST_F(MoxiDrawManagerTest, MoveRecordsSettingsAndEndPoint) {
    pictures(60, 60, grey(0), grey(255));
    move({10.f, 10.f}, {40.f, 12.f}, DRAWTYPE_CLEAR, 8, true);
    EXPECT_EQ(draw().getLastPoint(), Vec2(40.f, 12.f));
    EXPECT_EQ(draw().getRadius(), 8);
    EXPECT_EQ(draw().getDrawType(), DRAWTYPE_CLEAR);
    EXPECT_TRUE(draw().getIsAuto());
    EXPECT_TRUE(draw().getStamps().empty());
    EXPECT_TRUE(draw().hasChanged());

    // The next move continues from the last end point: the band between joins up.
    draw().onDrawImage(sprite, {40.f, 40.f}, "work.png", "src.png", DRAWTYPE_CLEAR, 8, true);
    EXPECT_NE(at(40, 26), grey(0));
}

// Every move gives the sprite a new texture holding the whole working picture, also when only
// part of it is converted again, across a reset and a switch to another working picture.
TEST_F(MoxiDrawManagerTest, EveryMoveShowsTheWholeWorkingPicture) {
    Image workPic(50, 40);
    Image sourcePic(50, 40);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 50; ++x) {
            workPic.setPixel(x, y, rgba(x * 5, y * 6, 90, (x * 7 + y * 3) % 256));
            sourcePic.setPixel(x, y, rgba(255 - x, 40, y * 6, (x + y * 11) % 256));
        }
    pictures(50, 40, 0, 0);
    save("work.png", workPic);
    save("src.png", sourcePic);
    save("work2.png", sourcePic);

    auto expectShown = [&](const Image& working, const char* when) {
        SCOPED_TRACE(when);
        const engine::Picture expected = engine::Picture::fromImage(working);
        const engine::Picture& shown = sprite->getTexture()->picture();
        ASSERT_EQ(shown.width(), expected.width());
        ASSERT_EQ(shown.height(), expected.height());
        EXPECT_EQ(std::vector<uint32_t>(shown.data(), shown.data() + 50 * 40),
                  std::vector<uint32_t>(expected.data(), expected.data() + 50 * 40));
    };
    std::vector<engine::Texture2D*> textures{sprite->getTexture()};
    auto expectNewTexture = [&] {
        EXPECT_EQ(std::count(textures.begin(), textures.end(), sprite->getTexture()), 0);
        textures.push_back(sprite->getTexture());
    };
    move({5.f, 5.f}, {20.f, 8.f}, DRAWTYPE_CLEAR, 6, true);
    expectNewTexture();
    expectShown(work(), "first move");
    draw().onDrawImage(sprite, {45.f, 35.f}, "work.png", "src.png", DRAWTYPE_COVER, 9, true);
    expectNewTexture();
    expectShown(work(), "second move");
    draw().onDrawImage(sprite, {49.5f, 0.f}, "work.png", "src.png", DRAWTYPE_COPY, 3, false);
    expectShown(work(), "corner");
    draw().onClearDrawImage("work.png");
    draw().onDrawImage(sprite, {1.f, 39.f}, "work.png", "src.png", DRAWTYPE_CLEAR, 4, false);
    expectShown(work(), "after a reset");
    draw().onDrawImage(sprite, {25.f, 20.f}, "work2.png", "src.png", DRAWTYPE_CLEAR, 4, false);
    expectShown(*draw().getInitImageIcon("work2.png"), "another working picture");
    draw().onDrawImage(sprite, {30.f, 20.f}, "work.png", "src.png", DRAWTYPE_CLEAR, 4, true);
    expectNewTexture();
    expectShown(work(), "back to the first");
}

TEST_F(MoxiDrawManagerTest, PointsAreTakenInTheSpritesOwnSpace) {
    pictures(60, 60, grey(0), grey(255));
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(200.f, 100.f); // origin of the picture at (170, 70)
    dot({180.f, 75.f}, DRAWTYPE_COPY, 1);
    EXPECT_EQ(changedPixels(grey(0)), (std::set<std::pair<int, int>>{{10, 5}}));
}

TEST_F(MoxiDrawManagerTest, PicturesAreDecodedOncePerFileAndPaintLastsUntilCleared) {
    pictures(30, 30, grey(0), grey(255));
    dot({15.f, 15.f}, DRAWTYPE_COPY, 3);
    // A changed file is not read again: the cache keeps the painted picture.
    save("work.png", Image(30, 30, grey(77)));
    const auto cached = draw().getInitImageIcon("work.png");
    EXPECT_EQ(draw().getWorkingCache().size(), 1u);
    EXPECT_EQ(at(15, 15), grey(255));
    EXPECT_EQ(at(0, 0), grey(0));

    // A name that is not cached changes nothing and caches nothing.
    draw().onClearDrawImage("other.png");
    EXPECT_EQ(draw().getWorkingCache().size(), 1u);
    EXPECT_EQ(at(15, 15), grey(255));

    // Clearing reads the file again, into the same picture.
    draw().onClearDrawImage("work.png");
    EXPECT_EQ(draw().getInitImageIcon("work.png"), cached);
    EXPECT_EQ(at(15, 15), grey(77));
    EXPECT_EQ(at(0, 0), grey(77));

    // Reloading from another file; a broken file keeps what is there.
    save("blank.png", Image(30, 30, grey(5)));
    draw().onDrawImageAll("work.png", "blank.png");
    EXPECT_EQ(at(3, 3), grey(5));
    {
        engine::LogCapture quiet;
        draw().onDrawImageAll("work.png", "none.png");
    }
    EXPECT_EQ(at(3, 3), grey(5));
    // Source and working caches are separate.
    EXPECT_NE(draw().getDrawImageIcon("work.png"), cached);
}

} // namespace
