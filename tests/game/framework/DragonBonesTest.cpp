/*
 * Loads skeleton files into DragonBonesView, directly or through MoxiDragonBonesManager, and
 * checks the view's scale and place, the animation that plays and what remains when loading fails.
 * The manager returns a view without a parent, already scaled and placed; a test that needs its
 * animation to run adds it to the scene and then advances time. Each pair of files that loads adds
 * one armature display as a child of the view. Relative file names depend on the search root, so
 * that is set before any view is made.
 */
#include "framework/DragonBonesView.h"
#include "framework/MoxiDragonBonesManager.h"

#include "support/EngineFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletalFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kSkeleton = "DragonBoy/DragonBoy_ske.json";
constexpr const char* kAtlas = "DragonBoy/DragonBoy_tex.json";

/// The sample armature ("Dragon": stand 30 frames, walk, jump, fall at 24 frames per second)
/// found through the search paths.
class DragonBonesTest : public fctest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().setSearchRoot(fctest::sharedFormat("dragonbones").string());
    }
    // Gives null unless the view has exactly one child and that child is an armature display, so a
    // failed load and a surplus display are both noticed by the caller.
    static engine::ArmatureDisplay* displayOf(DragonBonesView* view) {
        if (!view || view->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<engine::ArmatureDisplay*>(view->getChildren()[0]);
    }
};

// A window size and the two enum values go in; the expected scale and position come out. The enums
// are kept as plain numbers and cast at the call.
struct PlaceCase {
    float winW, winH;
    int align, scale;
    float scaleX, scaleY;
    float x, y;
};

TEST_F(DragonBonesTest, ViewsAreScaledLikeLayoutsAndPlacedOnTheDesignsCentreLine) {
    // The scales are the window over a design of 680 x 1024: 1080 / 680 = 1.588235 and 1920 / 1024
    // = 1.875. Scale 2 uses the larger ratio for both axes, 3 the smaller, 4 each axis its own.
    // Align 10 puts y at half the design height times the scale, 512 x 1.588235 = 813.1765; align
    // 6 measures that from the top, 1920 - 813.1765 = 1106.8235; align 2 is the middle of the
    // window.
    const PlaceCase cases[] = {
        {1080, 1920, 10, 3, 1.588235f, 1.588235f, 540, 813.1765f},
        {1080, 1920, 2, 2, 1.875f, 1.875f, 540, 960},
        {1080, 1920, 6, 3, 1.588235f, 1.588235f, 540, 1106.8235f},
        {1080, 1920, 6, 4, 1.588235f, 1.875f, 540, 960},
        {1080, 1920, 1, 1, 1, 1, 0, 0},
        {1080, 1920, 0, 0, 1, 1, 0, 0},
        {1080, 1920, 8, 5, 1.588235f, 1.588235f, 0, 0}, // other placements stay at the origin
        {1360, 1024, 10, 2, 2, 2, 680, 1024},
        {1360, 1024, 2, 6, 1, 1, 680, 512},
        {680, 1024, 10, 3, 1, 1, 340, 512},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.winW << "x" << c.winH << " align " << c.align << " scale " << c.scale);
        // Has to come before the view is made, since the scale and position are worked out from
        // the window size during that call.
        engine::Director::getInstance().setWinSize({c.winW, c.winH});
        DragonBonesView* view = MoxiDragonBonesManager::getActionNodeFromDragonBones(
            kSkeleton, kAtlas, ALIGNTYPE(c.align), SCALETYPE(c.scale), -1);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getParent(), nullptr);
        // The table holds rounded values, so scales are compared to 1e-4 and the larger position
        // values to 1e-2.
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(view->getPositionX(), c.x, 1e-2);
        EXPECT_NEAR(view->getPositionY(), c.y, 1e-2);
    }
}

TEST_F(DragonBonesTest, TheFirstAnimationOfTheFirstArmaturePlaysWithTheGivenCount) {
    DragonBonesView* looping = MoxiDragonBonesManager::getActionNodeFromDragonBones(
        kSkeleton, kAtlas, ALIGNTYPE_NONE, SCALETYPE_NONE, -1);
    DragonBonesView* once = DragonBonesView::create();
    // A view can also be filled without the manager. The last argument is the play count: 1 plays
    // the animation once, -1 repeats it without end.
    once->addDragonBonesAnimate(kSkeleton, kAtlas, 1);
    scene()->addChild(looping);
    scene()->addChild(once);
    for (DragonBonesView* v : {looping, once}) {
        engine::ArmatureDisplay* d = displayOf(v);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getArmatureData().name, "Dragon");
        EXPECT_EQ(d->getCurrentAnimationName(), "stand");
        EXPECT_EQ(d->getPosition(), engine::Vec2(0.f, 0.f));
    }
    advance(2.0); // "stand" lasts 30 frames at 24 per second: 1.25 s
    // After 2.0 s the looping view is 0.75 s into its second round, while the other stopped at
    // 1.25 s.
    EXPECT_TRUE(displayOf(looping)->isPlaying());
    EXPECT_TRUE(displayOf(once)->isFinished());
    // Each view loaded the files into a factory of its own.
    EXPECT_NE(looping->getFactory(), once->getFactory());
    EXPECT_NE(looping->getFactory()->getSkeletonData(), nullptr);
    EXPECT_NE(once->getFactory()->getSkeletonData(), nullptr);
}

TEST_F(DragonBonesTest, ASecondPairInTheSameViewShowsItsOwnFirstArmature) {
    fctest::TempDir other;
    // Two armatures with one animation each, so that taking the wrong one would show in the names.
    // No atlas file is written for them: the armature must appear even without its pictures.
    const std::string box = other.write("box_ske.json", R"({"name": "box", "armature": [
        {"name": "Box", "bone": [{"name": "root"}], "animation": [{"name": "spin", "duration": 12}]},
        {"name": "Lid", "bone": [{"name": "root"}], "animation": [{"name": "open", "duration": 6}]}]})")
                                .string();
    DragonBonesView* view = DragonBonesView::create();
    view->addDragonBonesAnimate(kSkeleton, kAtlas, -1);
    view->addDragonBonesAnimate(box, other.str() + "/box_tex.json", -1);
    ASSERT_EQ(view->getChildrenCount(), 2u);
    auto* second = dynamic_cast<engine::ArmatureDisplay*>(view->getChildren()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getArmatureData().name, "Box");
    EXPECT_EQ(second->getCurrentAnimationName(), "spin");
}

TEST_F(DragonBonesTest, ASkeletonThatDoesNotLoadLeavesAnEmptyViewThatIsStillPlaced) {
    fctest::TempDir broken;
    // Together with the missing file these cover three failures: nothing to read, JSON that is cut
    // off, and valid JSON whose armature list is empty.
    broken.write("bad_ske.json", "{\"armature\": 3");
    broken.write("none_ske.json", R"({"name": "none", "frameRate": 24, "armature": []})");
    engine::FileUtils::getInstance().setSearchRoot(broken.str());
    for (const char* file : {"missing_ske.json", "bad_ske.json", "none_ske.json"}) {
        SCOPED_TRACE(file);
        DragonBonesView* view = MoxiDragonBonesManager::getActionNodeFromDragonBones(
            file, "missing_tex.json", ALIGNTYPE_CENTER, SCALETYPE_FIT, -1);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getChildrenCount(), 0u);
        EXPECT_EQ(view->getPosition(), engine::Vec2(540.f, 960.f));
        scene()->addChild(view);
    }
    // Nothing is checked afterwards; the frames only have to run through with the three empty
    // views on the scene.
    advance(0.5);
}

} // namespace
