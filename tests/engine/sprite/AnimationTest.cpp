/*
 * Plays frame animations on a sprite by stepping the director by hand, and tells from the sprite's
 * content width which picture shows. The fixture saves pictures of distinct widths, puts a sprite
 * with the start picture in the running scene and builds the three-picture animations. Time moves
 * only inside widths(), so an action makes no progress until that is called.
 */
#include "engine/action/ActionComposites.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/Sprite.h"
#include "support/AssetFolderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

/// Three pictures of widths 10, 20 and 30 and a start picture of width 5.
class AnimationTest : public fctest::AssetFolderFixture {
protected:
    void SetUp() override {
        AssetFolderFixture::SetUp();
        // The files must exist before Sprite::create below looks one up. A failed save ends SetUp,
        // and GoogleTest then skips the test body.
        for (int w : {5, 10, 20, 30}) ASSERT_TRUE(Image(w, 4, 0xffffffffu).savePng(dir_.str() + "/f" + std::to_string(w) + ".png"));
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
        sprite_ = Sprite::create("f5.png");
        scene_->addChild(sprite_);
    }

    Animation* threeFrames(float delay, unsigned loops, bool restore) {
        Animation* a = Animation::create();
        for (const char* f : {"f10.png", "f20.png", "f30.png"}) a->addSpriteFrameWithFile(f);
        a->setDelayPerUnit(delay);
        a->setLoops(loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    /// The shown picture's width after each of `n` frames.
    std::vector<float> widths(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            Director::getInstance().step(kFrame);
            // Read after the step, so out[0] is the state at 1/60 s, not at the start.
            out.push_back(sprite_->getContentSize().width);
        }
        return out;
    }

    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimationTest, FramesFollowEachOtherLoopAndTheStartPictureComesBack) {
    // 1/30 s per picture, twice round; picture k shows from k/30 s on.
    sprite_->runAction(Animate::create(threeFrames(2 * kFrame, 2, true)));
    // Entry i is the state at (i + 1)/60 s: the second round starts at entry 5 (6/60 s), and entry
    // 11 is the end at 12/60 s, where 5 returns.
    const std::vector<float> expected{10, 20, 20, 30, 30, 10, 10, 20, 20, 30, 30, 5, 5};
    EXPECT_EQ(widths(13), expected);
}

TEST_F(AnimationTest, WithoutRestoreTheLastPictureStays) {
    sprite_->runAction(Animate::create(threeFrames(kFrame, 1, false)));
    // The first step already reaches the second picture's start, so 10 is not in the list.
    EXPECT_EQ(widths(5), (std::vector<float>{20, 30, 30, 30, 30}));
}

TEST_F(AnimationTest, StoppingEarlyRestoresToo) {
    Action* a = sprite_->runAction(Animate::create(threeFrames(0.5f, 1, true)));
    // 40 steps are about 0.67 s, inside the second picture's span of 0.5 to 1 s.
    widths(40);
    EXPECT_EQ(sprite_->getContentSize().width, 20.f);
    sprite_->stopAction(a);
    EXPECT_EQ(sprite_->getContentSize().width, 5.f);
}

TEST_F(AnimationTest, ForeverRepeatsTheRound) {
    sprite_->runAction(RepeatForever::create(Animate::create(threeFrames(kFrame, 1, false))));
    // The step that ends a round also shows the next round's first picture, so 10 follows 30
    // directly.
    EXPECT_EQ(widths(7), (std::vector<float>{20, 30, 10, 20, 30, 10, 20}));
}

TEST_F(AnimationTest, DurationAndSettingsAreKeptSane) {
    Animation* a = threeFrames(0.2f, 3, true);
    // 3 pictures x 0.2 s x 3 loops.
    EXPECT_FLOAT_EQ(a->getDuration(), 1.8f);
    a->setLoops(0);
    EXPECT_EQ(a->getLoops(), 1u);
    a->setDelayPerUnit(-1.f);
    EXPECT_EQ(a->getDelayPerUnit(), 0.f);
}

TEST_F(AnimationTest, MissingPicturesAreLeftOutAndNoFramesPlayNothing) {
    Animation* a = Animation::create();
    a->addSpriteFrameWithFile("missing.png");
    a->addSpriteFrameWithTexture(nullptr);
    EXPECT_EQ(a->getFrameCount(), 0u);
    a->setDelayPerUnit(0.1f);
    sprite_->runAction(Animate::create(a));
    sprite_->runAction(Animate::create(nullptr));
    EXPECT_EQ(widths(3), (std::vector<float>{5, 5, 5}));
    // On a node that is not a sprite it only takes time.
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(threeFrames(kFrame, 1, true)));
    // The action lasts three steps, so five are enough for it to finish and be removed.
    widths(5);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
