#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonPose.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include "engine/skeleton/TextureAtlasData.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr float kEps = 1e-3f;

// root turned a quarter (y down: +x goes to +y), arm along it, hand doubled in size, tip on it.
// Listed children first, so the reader has to order them.
const char* kChain = R"({"frameRate": 10, "armature": [{"name": "chain", "bone": [
    {"name": "tip", "parent": "hand", "transform": {"x": 3}},
    {"name": "hand", "parent": "arm", "transform": {"x": 5, "scX": 2, "scY": 2}},
    {"name": "arm", "parent": "root", "transform": {"x": 10}},
    {"name": "root", "transform": {"x": 100, "skX": 90, "skY": 90}}],
  "slot": [{"name": "pic", "parent": "hand", "color": {"aM": 50}}],
  "skin": [{"slot": [{"name": "pic", "display": [{"name": "p0", "transform": {"x": 1}}, {"name": "p1"}]}]}],
  "animation": [
    {"name": "move", "duration": 20, "playTimes": 2,
     "bone": [{"name": "arm",
               "translateFrame": [{"duration": 10, "x": 0, "tweenEasing": 0}, {"duration": 10, "x": 10},
                                  {"duration": 0, "x": 0}],
               "scaleFrame": [{"duration": 20, "x": 2, "tweenEasing": 0}, {"duration": 0, "x": 4}]},
              {"name": "root", "rotateFrame": [{"duration": 20, "rotate": 170, "tweenEasing": 0},
                                                {"duration": 0, "rotate": -170}]}],
     "slot": [{"name": "pic",
               "displayFrame": [{"duration": 10, "value": 1}, {"duration": 0, "value": -1}],
               "colorFrame": [{"duration": 20, "tweenEasing": 0, "value": {"aM": 0}}, {"duration": 0}]}]},
    {"name": "spin", "duration": 10, "playTimes": 0, "bone": [{"name": "arm", "rotateFrame": []}]}]}]})";

Vec2 origin(const AffineTransform& t) { return {t.tx, t.ty}; }

class SkeletonPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto parsed = SkeletonData::parse(kChain, "chain");
        ASSERT_TRUE(parsed);
        data_ = std::move(*parsed);
        arm_ = &data_.armatures[0];
    }
    const AffineTransform& world(const SkeletonPose& pose, const char* bone) {
        return pose.boneWorld(arm_->boneIndex(bone));
    }

    SkeletonData data_;
    const ArmatureData* arm_ = nullptr;
};

TEST_F(SkeletonPoseTest, SetupPoseChainsParentTransforms) {
    SkeletonPose pose(*arm_);
    struct Case {
        const char* bone;
        Vec2 origin;
    };
    // Worked by hand: each child offset is turned a quarter and scaled by the bones above it.
    const Case cases[] = {{"root", {100, 0}}, {"arm", {100, 10}}, {"hand", {100, 15}}, {"tip", {100, 21}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        EXPECT_NEAR(origin(world(pose, c.bone)).x, c.origin.x, kEps);
        EXPECT_NEAR(origin(world(pose, c.bone)).y, c.origin.y, kEps);
    }
    // The hand's own x axis points down the screen and is twice as long.
    const Vec2 axis = world(pose, "hand").applyVector({1, 0});
    EXPECT_NEAR(axis.x, 0.f, kEps);
    EXPECT_NEAR(axis.y, 2.f, kEps);
    EXPECT_EQ(pose.slotDisplayIndex(0), 0);
    EXPECT_FLOAT_EQ(pose.slotColor(0).alphaMultiplier, 0.5f);
    // Display p0 sits one unit along the hand, which is two units in the world.
    const AffineTransform display = pose.slotDisplayWorld(0, *arm_->defaultSkin());
    EXPECT_NEAR(display.tx, 100.f, kEps);
    EXPECT_NEAR(display.ty, 17.f, kEps);
}

TEST_F(SkeletonPoseTest, KeyFramesOffsetTheSetupPose) {
    const AnimationData& move = *arm_->animation("move");
    struct Case {
        float frame;
        float armX;       // local x: setup 10 plus the translate key frames
        float armScale;   // local x scale: setup 1 times the scale key frames
        float rootAngle;  // world angle of the root in degrees, setup 90 plus the rotation
        int display;
        float alpha;      // colour key frames, not the slot's 0.5
    };
    const Case cases[] = {
        {0, 10, 2, 260, 1, 0.f},           // colour key frames replace the slot's own colour
        {5, 15, 2.5f, 265, 1, 0.25f},
        {10, 20, 3, 270, -1, 0.5f},        // 170 to -170 goes the short way, through 180
        {15, 20, 3.5f, 275, -1, 0.75f},    // the second translate key frame holds
        {20, 10, 4, 280, -1, 1.f},
        {99, 10, 4, 280, -1, 1.f},
    };
    SkeletonPose pose(*arm_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        pose.apply(move, c.frame);
        const SkeletonTransform& armLocal = pose.localTransforms()[static_cast<size_t>(arm_->boneIndex("arm"))];
        EXPECT_NEAR(armLocal.x, c.armX, kEps);
        EXPECT_NEAR(armLocal.scaleX, c.armScale, kEps);
        EXPECT_NEAR(armLocal.scaleY, 1.f, kEps);
        const AffineTransform& root = world(pose, "root");
        const float angle = std::atan2(root.b, root.a) * 180.f / 3.14159265f;
        EXPECT_NEAR(std::remainder(angle - c.rootAngle, 360.f), 0.f, 0.01f);
        EXPECT_EQ(pose.slotDisplayIndex(0), c.display);
        EXPECT_NEAR(pose.slotColor(0).alphaMultiplier, c.alpha, kEps);
    }
    pose.setToSetupPose();
    EXPECT_NEAR(origin(world(pose, "tip")).y, 21.f, kEps);
    EXPECT_EQ(pose.slotDisplayIndex(0), 0);
}

TEST(SkeletonRotation, TurnDirectionFollowsTheKeyFrame) {
    struct Case {
        float from, to;
        int clockwise;
        float halfway;
    };
    const Case cases[] = {
        {10, 50, 0, 30},   {170, -170, 0, 180}, {-170, 170, 0, -180},
        {0, 90, 1, 45},    {0, 90, -1, -135},   {0, 90, 2, 225},   {0, -90, 1, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " clockwise " << c.clockwise);
        const std::string json = R"({"armature": [{"name": "a", "bone": [{"name": "b"}], "animation": [
            {"name": "r", "duration": 2, "bone": [{"name": "b", "rotateFrame": [
              {"duration": 2, "tweenEasing": 0, "rotate": )" + std::to_string(c.from) +
                                 R"(, "clockwise": )" + std::to_string(c.clockwise) +
                                 R"(}, {"duration": 0, "rotate": )" + std::to_string(c.to) + "}]}]}]}]}";
        auto data = SkeletonData::parse(json, "rot");
        ASSERT_TRUE(data);
        SkeletonPose pose(data->armatures[0]);
        pose.apply(data->armatures[0].animations[0], 1.f);
        EXPECT_NEAR(pose.localTransforms()[0].skewY, c.halfway, 0.01f);
        EXPECT_NEAR(pose.localTransforms()[0].skewX, c.halfway, 0.01f);
    }
}

TEST(SkeletonTween, EasingShapes) {
    auto ease = [](float e) {
        SkeletonTween t;
        t.kind = SkeletonTween::Kind::Ease;
        t.easing = e;
        return t;
    };
    auto curve = [](float x1, float y1, float x2, float y2) {
        SkeletonTween t;
        t.kind = SkeletonTween::Kind::Curve;
        t.curve[0] = x1;
        t.curve[1] = y1;
        t.curve[2] = x2;
        t.curve[3] = y2;
        return t;
    };
    SkeletonTween linear;
    linear.kind = SkeletonTween::Kind::Linear;
    struct Case {
        const char* name;
        SkeletonTween tween;
        float at, expected;
    };
    const Case cases[] = {
        {"hold", SkeletonTween{}, 0.9f, 0.f},
        {"linear", linear, 0.25f, 0.25f},
        {"linear clamps", linear, 1.5f, 1.f},
        {"ease out", ease(1.f), 0.5f, 0.75f},
        {"half ease out", ease(0.5f), 0.5f, 0.625f},
        {"ease in", ease(-1.f), 0.5f, 0.25f},
        {"ease in and out", ease(2.f), 0.25f, 0.125f},
        {"ease in and out, late", ease(2.f), 0.75f, 0.875f},
        {"straight curve", curve(1.f / 3, 1.f / 3, 2.f / 3, 2.f / 3), 0.3f, 0.3f},
        {"symmetric curve midpoint", curve(0.42f, 0.f, 0.58f, 1.f), 0.5f, 0.5f},
        {"curve ends", curve(0.42f, 0.f, 0.58f, 1.f), 1.f, 1.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.tween.apply(c.at), c.expected, 1e-3f) << c.name;
    // A curve of two straight pieces meeting at (0.5, 0.8).
    SkeletonTween pieces = curve(1.f / 6, 0.8f / 3, 1.f / 3, 1.6f / 3);
    pieces.morePieces = {0.5f, 0.8f, 2.f / 3, 0.8f + 0.2f / 3, 5.f / 6, 0.8f + 0.4f / 3};
    for (auto [at, expected] : {std::pair{0.25f, 0.4f}, {0.5f, 0.8f}, {0.75f, 0.9f}, {1.f, 1.f}})
        EXPECT_NEAR(pieces.apply(at), expected, 1e-3f) << "pieces at " << at;
    // A slow-start curve lags behind a straight line early on.
    EXPECT_LT(curve(0.42f, 0.f, 1.f, 1.f).apply(0.25f), 0.2f);
}

TEST(SkeletonPlayback, FrameForTime) {
    AnimationData forever;
    forever.duration = 20;
    forever.playTimes = 0;
    AnimationData twice = forever;
    twice.playTimes = 2;
    struct Case {
        const AnimationData* animation;
        float seconds;
        float frame;
        bool finished;
    };
    const Case cases[] = {
        {&forever, 0.f, 0.f, false},    {&forever, 1.f, 10.f, false},  {&forever, 2.5f, 5.f, false},
        {&forever, 1000.f, 0.f, false}, {&forever, -1.f, 0.f, false},  {&forever, NAN, 0.f, false},
        {&twice, 3.9f, 19.f, false},    {&twice, 4.f, 20.f, true},     {&twice, 100.f, 20.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "playTimes " << c.animation->playTimes << " at " << c.seconds);
        EXPECT_NEAR(SkeletonPose::frameAt(*c.animation, 10.f, c.seconds), c.frame, kEps);
        EXPECT_EQ(SkeletonPose::isFinishedAt(*c.animation, 10.f, c.seconds), c.finished);
    }
}

TEST(SkeletonSample, WalkCycleMovesTheRightArm) {
    auto bytes = FileUtils::readFile(fctest::sharedFormat("dragonbones/DragonBoy/DragonBoy_ske.json").string());
    ASSERT_TRUE(bytes);
    auto data = SkeletonData::parse(std::string(bytes->begin(), bytes->end()), "DragonBoy");
    ASSERT_TRUE(data);
    const ArmatureData& arm = *data->armature("Dragon");
    const int armR = arm.boneIndex("armR");
    const float setup = arm.bones[static_cast<size_t>(armR)].transform.skewY;
    SkeletonPose pose(arm);
    // Half a second at 24 per second is frame 12: 2/5 of the way from -15.63 to -19.6672.
    pose.applyAtTime(*arm.animation("walk"), 0.5f);
    EXPECT_NEAR(pose.localTransforms()[static_cast<size_t>(armR)].skewY - setup, -15.63f + (-19.6672f + 15.63f) * 0.4f,
                1e-3f);
    // A child follows its parent: the hand's origin is the arm's world applied to its offset.
    const int handR = arm.boneIndex("handR");
    ASSERT_EQ(arm.bones[static_cast<size_t>(handR)].parent, armR);
    const Vec2 expected = pose.boneWorld(armR).apply(
        {pose.localTransforms()[static_cast<size_t>(handR)].x, pose.localTransforms()[static_cast<size_t>(handR)].y});
    EXPECT_NEAR(pose.boneWorld(handR).tx, expected.x, 1e-2f);
    EXPECT_NEAR(pose.boneWorld(handR).ty, expected.y, 1e-2f);
    // The walk loops: one cycle later the pose is the same.
    const float handX = pose.boneWorld(handR).tx;
    pose.applyAtTime(*arm.animation("walk"), 0.5f + 20.f / 24.f);
    EXPECT_NEAR(pose.boneWorld(handR).tx, handX, 1e-2f);
}

} // namespace

namespace {

// The editor stores the setup pose's bounding box; our pose must put the pictures inside the
// same box. Each picture is centred on its display's origin.
TEST(SkeletonSample, SetupPoseFillsTheEditorsBoundingBox) {
    auto read = [](const char* file) {
        auto bytes = FileUtils::readFile(fctest::sharedFormat(std::string("dragonbones/DragonBoy/") + file).string());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    auto data = SkeletonData::parse(read("DragonBoy_ske.json"), "DragonBoy");
    auto atlas = TextureAtlasData::parse(read("DragonBoy_tex.json"), "DragonBoy");
    ASSERT_TRUE(data && atlas);
    const ArmatureData& arm = *data->armature("Dragon");
    const SkinData& skin = *arm.defaultSkin();
    SkeletonPose pose(arm);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (size_t s = 0; s < arm.slots.size(); ++s) {
        const DisplayData& d = skin.slotDisplays[s].at(0);
        const AtlasRegion* r = atlas->region(d.path);
        ASSERT_NE(r, nullptr);
        const AffineTransform t = pose.slotDisplayWorld(static_cast<int>(s), skin);
        const float hw = r->frameWidth * 0.5f, hh = r->frameHeight * 0.5f;
        for (Vec2 corner : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}}) {
            const Vec2 p = t.apply(corner);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    // The editor's box is a little tighter than the pictures' frames (it does not say how it
    // measures), so ours must hold it and not overshoot by much. A mirrored or mis-chained pose
    // misses by far more (flipping y alone moves the top edge by 75 pixels).
    const float boxX = -234.409f, boxY = -431.814f, boxW = 693.281f, boxH = 769.586f;
    const float slack = 50.f;
    EXPECT_LE(minX, boxX + 1.f);
    EXPECT_GE(minX, boxX - slack);
    EXPECT_LE(minY, boxY + 1.f);
    EXPECT_GE(minY, boxY - slack);
    EXPECT_GE(maxX, boxX + boxW - 1.f);
    EXPECT_LE(maxX, boxX + boxW + slack);
    EXPECT_GE(maxY, boxY + boxH - 1.f);
    EXPECT_LE(maxY, boxY + boxH + slack);
    // Head above the body, legs below it (y grows downwards in the file).
    EXPECT_LT(pose.boneWorld(arm.boneIndex("head")).ty, pose.boneWorld(arm.boneIndex("body")).ty);
    EXPECT_GT(pose.boneWorld(arm.boneIndex("legL")).ty, pose.boneWorld(arm.boneIndex("body")).ty);
}

} // namespace
