#include "SkeletalFixture.h"

#include "engine/image/Image.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Color4B kBackground{255, 0, 255, 255};

int colourDistance(const Color4B& a, const Color4B& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// Bone world origins, to compare poses.
std::vector<Vec2> boneOrigins(const SkeletonPose& pose) {
    std::vector<Vec2> origins;
    for (const AffineTransform& w : pose.worldTransforms()) origins.push_back({w.tx, w.ty});
    return origins;
}

void expectSamePose(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 0.05f) << "bone " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 0.05f) << "bone " << i;
    }
}

class ArmatureDisplayTest : public fctest::SkeletalFixture {
protected:
    void SetUp() override {
        SkeletalFixture::SetUp();
        display_ = buildDragon(factory_);
        ASSERT_NE(display_, nullptr);
        display_->retain();
    }
    void TearDown() override {
        if (display_) display_->release();
        SkeletalFixture::TearDown();
    }

    /// The sample's pose applied by hand at `frame` of `animation`.
    std::vector<Vec2> expectedAt(const char* animation, float frame) const {
        SkeletonPose pose(display_->getArmatureData());
        pose.apply(*display_->getArmatureData().animation(animation), frame);
        return boneOrigins(pose);
    }

    void advanceBy(ArmatureDisplay* display, double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60.0)); i < n; ++i) display->advanceTime(FRAME);
    }

    SkeletalFactory factory_;
    ArmatureDisplay* display_ = nullptr;
};

// Every part's pixels must appear where its bone chain and display offset put them, centred on
// the display's origin, seen from the scene's y-up space. Points another part may cover, and
// points near an edge or a colour change in the atlas, are not judged.
TEST_F(ArmatureDisplayTest, PartsAreDrawnWhereThePoseCarriesThem) {
    auto atlas = TextureAtlasData::loadFile(kAtlas);
    auto picture = Image::loadPngFile(fctest::sharedFormat(kPicture).string());
    ASSERT_TRUE(atlas && picture);
    const ArmatureData& armature = display_->getArmatureData();
    const SkinData& skin = *armature.defaultSkin();
    const Vec2 origin{400, 550};
    display_->setPosition(origin);

    struct Case {
        const char* animation; // null: the setup pose
        double seconds;
    };
    const Case cases[] = {{nullptr, 0.0}, {"walk", 0.3}, {"stand", 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation ? c.animation : "setup");
        if (c.animation) {
            ASSERT_TRUE(display_->play(c.animation, -1));
            advanceBy(display_, c.seconds);
        }
        const Image shot = fctest::renderNode(display_, 900, 1000, kBackground);
        const SkeletonPose& pose = display_->getPose();

        // Where a file-space point of slot `s`'s picture lands, and back.
        auto region = [&](int s) { return atlas->region(skin.slotDisplays[static_cast<size_t>(s)][0].path); };
        auto toScene = [&](int s, Vec2 inPicture) {
            const AtlasRegion& r = *region(s);
            const Vec2 local{inPicture.x - r.frameWidth * 0.5f - r.frameX, inPicture.y - r.frameHeight * 0.5f - r.frameY};
            const Vec2 file = pose.slotDisplayWorld(s, skin).apply(local);
            return Vec2{origin.x + file.x, origin.y - file.y};
        };
        auto toPicture = [&](int s, Vec2 scene) {
            const AtlasRegion& r = *region(s);
            const Vec2 local = pose.slotDisplayWorld(s, skin).inverted().apply({scene.x - origin.x, origin.y - scene.y});
            return Vec2{local.x + r.frameWidth * 0.5f + r.frameX, local.y + r.frameHeight * 0.5f + r.frameY};
        };

        int judged = 0, slotsJudged = 0;
        const int slots = static_cast<int>(armature.slots.size());
        for (int s = 0; s < slots; ++s) {
            ASSERT_EQ(pose.slotDisplayIndex(s), 0);
            const AtlasRegion* r = region(s);
            ASSERT_NE(r, nullptr);
            int judgedHere = 0;
            for (int v = 3; v + 3 < r->height; v += 5) {
                for (int u = 3; u + 3 < r->width; u += 5) {
                    const Color4B want =
                        fctest::imagePixel(*picture, static_cast<uint32_t>(r->x + u), static_cast<uint32_t>(r->y + v));
                    bool flat = true;
                    for (int dv = -3; dv <= 3 && flat; ++dv)
                        for (int du = -3; du <= 3 && flat; ++du) {
                            const Color4B n = fctest::imagePixel(*picture, static_cast<uint32_t>(r->x + u + du),
                                                                 static_cast<uint32_t>(r->y + v + dv));
                            flat = n.a == 255 && colourDistance(n, want) <= 6;
                        }
                    if (!flat) continue;
                    const Vec2 at = toScene(s, {u + 0.5f, v + 0.5f});
                    bool covered = false;
                    for (int k = s + 1; k < slots && !covered; ++k) {
                        const Vec2 p = toPicture(k, at);
                        const AtlasRegion& rk = *region(k);
                        covered = p.x > -3 && p.y > -3 && p.x < rk.width + 3 && p.y < rk.height + 3;
                    }
                    if (covered) continue;
                    const Color4B got = fctest::worldPixel(shot, static_cast<int>(std::floor(at.x)),
                                                           static_cast<int>(std::floor(at.y)));
                    EXPECT_LE(colourDistance(got, want), 12)
                        << "slot " << armature.slots[static_cast<size_t>(s)].name << " picture point " << u << ","
                        << v << " at " << at.x << "," << at.y;
                    ++judgedHere;
                }
            }
            judged += judgedHere;
            if (judgedHere > 0) ++slotsJudged;
        }
        EXPECT_GE(slotsJudged, 12);
        EXPECT_GE(judged, 500);
    }
}

// The editor stores a box round the setup pose. It does not say how it measures (our drawn
// pixels overshoot it by up to 8 pixels on two sides and stop 14 short of the bottom), so
// only nearness is asked; a mirrored or upside-down drawing misses by 100 pixels or more.
TEST_F(ArmatureDisplayTest, SetupPoseFillsTheEditorsBox) {
    const Vec2 origin{400, 550};
    display_->setPosition(origin);
    const Image shot = fctest::renderNode(display_, 900, 1000, kBackground);
    int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
    for (int y = 0; y < static_cast<int>(shot.height()); ++y)
        for (int x = 0; x < static_cast<int>(shot.width()); ++x)
            if (fctest::worldPixel(shot, x, y) != kBackground) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                bottom = std::min(bottom, y);
                top = std::max(top, y + 1);
            }
    // "aabb" of armature "Dragon": x -234.41, y -431.81 (downwards), 693.28 x 769.59.
    const float slack = 16.f;
    EXPECT_NEAR(left, origin.x - 234.41f, slack);
    EXPECT_NEAR(right, origin.x - 234.41f + 693.28f, slack);
    EXPECT_NEAR(top, origin.y + 431.81f, slack);
    EXPECT_NEAR(bottom, origin.y + 431.81f - 769.59f, slack);
}

TEST_F(ArmatureDisplayTest, PlayCountsAndLooping) {
    // "stand" is 30 frames at 24 per second: one round takes 1.25 s.
    struct Case {
        int times;
        double seconds;
        bool playing;
        float frame;
    };
    const Case cases[] = {
        {1, 0.5, true, 12.f},     {1, 1.3, false, 30.f},  {2, 1.3, true, 1.2f},     {2, 2.6, false, 30.f},
        {3, 3.0, true, 12.f},     {0, 100.5, true, 12.f}, {-1, 100.5, true, 12.f},  {-7, 2.0, true, 18.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "times " << c.times << " after " << c.seconds << " s");
        ASSERT_TRUE(display_->play("stand", c.times));
        EXPECT_TRUE(display_->isPlaying());
        EXPECT_EQ(display_->getCurrentAnimationName(), "stand");
        advanceBy(display_, c.seconds);
        EXPECT_EQ(display_->isPlaying(), c.playing);
        EXPECT_EQ(display_->isFinished(), !c.playing);
        expectSamePose(boneOrigins(display_->getPose()), expectedAt("stand", c.frame));
    }
}

TEST_F(ArmatureDisplayTest, StopHoldsThePoseAndPlayRestarts) {
    ASSERT_TRUE(display_->play("walk", -1));
    advanceBy(display_, 0.25);
    display_->stop();
    EXPECT_FALSE(display_->isPlaying());
    const std::vector<Vec2> held = boneOrigins(display_->getPose());
    expectSamePose(held, expectedAt("walk", 6.f));
    advanceBy(display_, 1.0);
    expectSamePose(boneOrigins(display_->getPose()), held);

    // An unknown name changes nothing, stopped or playing.
    EXPECT_FALSE(display_->play("dance", 1));
    EXPECT_FALSE(display_->isPlaying());
    EXPECT_EQ(display_->getCurrentAnimationName(), "walk");
    ASSERT_TRUE(display_->play("walk", 1));
    expectSamePose(boneOrigins(display_->getPose()), expectedAt("walk", 0.f));
    EXPECT_FALSE(display_->play("", -1));
    EXPECT_TRUE(display_->isPlaying());
    // Bad steps of time are ignored.
    display_->advanceTime(NAN);
    display_->advanceTime(-1.f);
    expectSamePose(boneOrigins(display_->getPose()), expectedAt("walk", 0.f));
}

// A fade-in longer than its animation runs to its end: the animation holds its last frame while
// the mix goes on, and at the end it is shown whole. "jump" (60 frames a second) moves the bone
// from x 0 to 60 in 6 frames and fades in over 0.5 s (30 steps) over "rest", which holds it at
// x 100: after n steps the mix is n / 30 of the way from 100 to jump's 10 x min(n, 6).
TEST_F(ArmatureDisplayTest, FadeInRunsToItsEndWhateverTheAnimationDoes) {
    searchRoot().write("fade/fade_ske.json", R"({"name": "fade", "frameRate": 60, "armature": [{"name": "mover",
        "bone": [{"name": "b"}],
        "animation": [
            {"name": "rest", "duration": 1, "playTimes": 0, "bone": [{"name": "b", "translateFrame": [{"x": 100}]}]},
            {"name": "jump", "duration": 6, "fadeInTime": 0.5, "bone": [{"name": "b", "translateFrame": [
                {"duration": 6, "tweenEasing": 0}, {"duration": 0, "x": 60}]}]}]}]})");
    ASSERT_TRUE(factory_.loadSkeletonData("fade/fade_ske.json"));
    RefPtr<ArmatureDisplay> mover(factory_.buildArmatureDisplay("mover"));
    ASSERT_NE(mover, nullptr);
    auto x = [&] { return mover->getPose().boneWorld(0).tx; };
    ASSERT_TRUE(mover->play("rest", 0));
    mover->advanceTime(FRAME);
    EXPECT_NEAR(x(), 100.f, 1e-3f);

    ASSERT_TRUE(mover->play("jump", 1));
    struct Step {
        int steps; ///< since the play
        float x;
        bool finished;
    };
    const Step played[] = {
        {3, 100.f - 70.f * 0.1f, false}, {6, 100.f - 40.f * 0.2f, true}, {15, 100.f - 40.f * 0.5f, true},
        {30, 60.f, true},                {90, 60.f, true},
    };
    int done = 0;
    for (const Step& s : played) {
        for (; done < s.steps; ++done) mover->advanceTime(FRAME);
        EXPECT_NEAR(x(), s.x, 0.01f) << "after " << s.steps << " steps";
        EXPECT_EQ(mover->isFinished(), s.finished) << "after " << s.steps << " steps";
    }

    // Started and stopped at once (as a gotoAndStop does): the fade from the held 60 to jump's
    // first frame still runs, 30 of the way after 15 steps, there after 30.
    ASSERT_TRUE(mover->play("jump", 1));
    mover->stop();
    for (int i = 0; i < 15; ++i) mover->advanceTime(FRAME);
    EXPECT_NEAR(x(), 30.f, 0.01f);
    for (int i = 0; i < 15; ++i) mover->advanceTime(FRAME);
    EXPECT_NEAR(x(), 0.f, 0.01f);
    EXPECT_FALSE(mover->isPlaying());
}

TEST_F(ArmatureDisplayTest, PlaysOnTheDirectorsClockWhileInTheScene) {
    ASSERT_TRUE(display_->play("stand", 1));
    frames(30);
    EXPECT_EQ(display_->getCurrentTime(), 0.0) << "not in the scene yet";

    scene()->addChild(display_);
    frames(30);
    EXPECT_NEAR(display_->getCurrentTime(), 0.5, 1e-3);
    expectSamePose(boneOrigins(display_->getPose()), expectedAt("stand", 12.f));
    frames(60);
    EXPECT_TRUE(display_->isFinished());

    // Taken out with clean-up and put back: the next play runs on the clock again.
    display_->removeFromParent();
    scene()->addChild(display_);
    ASSERT_TRUE(display_->play("stand", 0));
    frames(15);
    EXPECT_NEAR(display_->getCurrentTime(), 0.25, 1e-3);
    EXPECT_TRUE(display_->isPlaying());

    // Moved without clean-up: still one step per frame, not two.
    scene()->removeChild(display_, false);
    scene()->addChild(display_);
    frames(15);
    EXPECT_NEAR(display_->getCurrentTime(), 0.5, 1e-3);

    // A paused node holds its pose.
    display_->pause();
    frames(15);
    EXPECT_NEAR(display_->getCurrentTime(), 0.5, 1e-3);
    display_->resume();
    frames(15);
    EXPECT_NEAR(display_->getCurrentTime(), 0.75, 1e-3);
}

// A tiny skeleton of one 4 x 2 picture, stored plainly, trimmed inside a larger frame, or turned
// a quarter clockwise in its atlas: drawn, it must look the same.
class ArmatureRegionTest : public fctest::SkeletalFixture {};

TEST_F(ArmatureRegionTest, TrimmedAndRotatedRegionsDrawUpright) {
    // Colour of the upright picture's pixel (x, y), x from the left, y from the top.
    auto colour = [](int x, int y) { return Color4B(static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(40 + 100 * y), 200, 255); };
    struct Case {
        const char* name;
        int pictureW, pictureH, x, y;
        bool rotated;
        const char* frame; // extra region members
    };
    const Case cases[] = {
        {"plain", 4, 2, 0, 0, false, ""},
        {"trimmed", 7, 5, 2, 1, false, R"(, "frameX": -1, "frameY": -1, "frameWidth": 6, "frameHeight": 4)"},
        {"rotated", 2, 4, 0, 0, true, ""},
        {"rotated and trimmed", 5, 7, 1, 2, true, R"(, "frameX": -1, "frameY": -1, "frameWidth": 6, "frameHeight": 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Red everywhere the region does not cover, so a wrong rectangle shows.
        Image picture(static_cast<uint32_t>(c.pictureW), static_cast<uint32_t>(c.pictureH), 0xFF0000FFu);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // Turned clockwise, the upright top row becomes the stored right column.
                const int sx = c.rotated ? 1 - y : x, sy = c.rotated ? x : y;
                picture.setPixel(static_cast<uint32_t>(c.x + sx), static_cast<uint32_t>(c.y + sy), fctest::rgba(colour(x, y)));
            }
        const std::string folder = std::string("tiny/") + c.name + "/";
        ASSERT_TRUE(picture.savePng((searchRoot().path() / (folder + "tiny_tex.png")).string()) ||
                    (std::filesystem::create_directories(searchRoot().path() / folder),
                     picture.savePng((searchRoot().path() / (folder + "tiny_tex.png")).string())));
        searchRoot().write(folder + "tiny_tex.json",
                           R"({"name": "tiny", "imagePath": "tiny_tex.png", "SubTexture": [{"name": "p", "x": )" +
                               std::to_string(c.x) + R"(, "y": )" + std::to_string(c.y) +
                               R"(, "width": 4, "height": 2, "rotated": )" + (c.rotated ? "true" : "false") +
                               c.frame + "}]}");
        searchRoot().write(folder + "tiny_ske.json", R"({"name": "tiny", "armature": [{"name": "box",
            "bone": [{"name": "root"}], "slot": [{"name": "s", "parent": "root"}],
            "skin": [{"slot": [{"name": "s", "display": [{"name": "p"}]}]}]}]})");
        SkeletalFactory factory;
        ASSERT_NE(factory.loadSkeletonData(folder + "tiny_ske.json"), nullptr);
        ASSERT_NE(factory.loadTextureAtlas(folder + "tiny_tex.json"), nullptr);
        ArmatureDisplay* display = factory.buildArmatureDisplay("box");
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->getAnimationNames().empty());
        EXPECT_FALSE(display->play("", -1));
        display->setPosition({10, 10});
        const Image shot = fctest::renderNode(display, 20, 20, kBackground);
        // The picture is centred on the origin: pixels x 8..11 and rows 10 (top) and 9.
        for (int y = -1; y <= 2; ++y)
            for (int x = -1; x <= 4; ++x) {
                const bool inside = x >= 0 && x < 4 && y >= 0 && y < 2;
                EXPECT_EQ(fctest::worldPixel(shot, 8 + x, 10 - y), inside ? colour(x, y) : kBackground)
                    << "picture pixel " << x << "," << y;
            }
    }
}

// A skew key frame turns only the bone's y axis: a standing bar leans, its width stays level.
TEST_F(ArmatureRegionTest, SkewKeyFramesLeanThePicture) {
    searchRoot().write("lean/bar_tex.json",
                       R"({"name": "bar", "imagePath": "bar_tex.png", "SubTexture": [{"name": "p", "x": 0, "y": 0, "width": 2, "height": 20}]})");
    ASSERT_TRUE(Image(2, 20, 0xFFFFFFFFu).savePng((searchRoot().path() / "lean/bar_tex.png").string()));
    searchRoot().write("lean/bar_ske.json", R"({"name": "bar", "frameRate": 10, "armature": [{"name": "bar",
        "bone": [{"name": "root"}], "slot": [{"name": "s", "parent": "root"}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "p"}]}]}],
        "animation": [{"name": "lean", "duration": 2, "bone": [{"name": "root", "rotateFrame": [
            {"duration": 2, "tweenEasing": 0, "skew": 0}, {"duration": 0, "skew": 40}]}]}]}]})");
    SkeletalFactory factory;
    ASSERT_NE(factory.loadSkeletonData("lean/bar_ske.json"), nullptr);
    ASSERT_NE(factory.loadTextureAtlas("lean/bar_tex.json"), nullptr);
    ArmatureDisplay* display = factory.buildArmatureDisplay("bar");
    ASSERT_NE(display, nullptr);
    display->setPosition({20, 20});
    // Mean x of the drawn pixels of a row, weighted by coverage.
    auto rowCentre = [&](int row) {
        const Image shot = fctest::renderNode(display, 40, 40, {0, 0, 0, 255});
        float sum = 0.f, weight = 0.f;
        for (int x = 0; x < 40; ++x) {
            const float w = fctest::worldPixel(shot, x, row).g / 255.f;
            sum += w * (static_cast<float>(x) + 0.5f);
            weight += w;
        }
        return weight > 0.f ? sum / weight : -1.f;
    };
    EXPECT_NEAR(rowCentre(28), 20.f, 0.3f);
    EXPECT_NEAR(rowCentre(11), 20.f, 0.3f);

    ASSERT_TRUE(display->play("lean", 1));
    display->advanceTime(0.1f); // frame 1 of 2: halfway to 40 degrees
    EXPECT_NEAR(display->getPose().localTransforms()[0].skewX, 20.f, 1e-3f);
    EXPECT_NEAR(display->getPose().localTransforms()[0].skewY, 0.f, 1e-3f);
    // The top of the bar (up the screen, against the file's y) leans right, the bottom left.
    const float lean = 8.5f * std::tan(20.f * 3.14159265f / 180.f);
    EXPECT_NEAR(rowCentre(28), 20.f + lean, 0.5f);
    EXPECT_NEAR(rowCentre(11), 20.f - lean, 0.5f);
}

// The slot's colour and the node's tint and opacity multiply.
TEST_F(ArmatureRegionTest, SlotColourAndNodeTintMultiply) {
    searchRoot().write("tint/white_tex.json",
                       R"({"name": "white", "imagePath": "white_tex.png", "SubTexture": [{"name": "p", "x": 0, "y": 0, "width": 4, "height": 4}]})");
    ASSERT_TRUE(Image(4, 4, 0xFFFFFFFFu).savePng((searchRoot().path() / "tint/white_tex.png").string()));
    searchRoot().write("tint/white_ske.json", R"({"name": "white", "armature": [{"name": "box",
        "bone": [{"name": "root"}], "slot": [{"name": "s", "parent": "root", "color": {"rM": 50, "aM": 50}}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "p"}]}]}]}]})");
    SkeletalFactory factory;
    ASSERT_NE(factory.loadSkeletonData("tint/white_ske.json"), nullptr);
    ASSERT_NE(factory.loadTextureAtlas("tint/white_tex.json"), nullptr);
    ArmatureDisplay* display = factory.buildArmatureDisplay("box");
    ASSERT_NE(display, nullptr);
    display->setPosition({10, 10});
    struct Case {
        Color3B tint;
        uint8_t opacity;
        Color4B expected; // over black
    };
    const Case cases[] = {
        {{255, 255, 255}, 255, {64, 128, 128, 255}},
        {{255, 0, 255}, 255, {64, 0, 128, 255}},
        {{255, 255, 255}, 0, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        display->setColor(c.tint);
        display->setOpacity(c.opacity);
        const Color4B got = fctest::worldPixel(fctest::renderNode(display, 20, 20, {0, 0, 0, 255}), 10, 10);
        EXPECT_LE(colourDistance(got, c.expected), 2) << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
}

} // namespace
