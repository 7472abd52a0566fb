/*
 * Checks that bites and single-pixel edits clear the right part of the target picture. SetUp puts
 * a 20 x 10 sprite on the scene and registers it with an image of the same size, and the tests
 * then act through world points or pixel coordinates. The result is read back as the set of pixels
 * that differ from the fur colour and compared with an exact set. TearDown resets the game before
 * the engine fixture goes down.
 */
#include "app/MoxiGame.h"
#include "framework/MoxiEatManager.h"

#include "engine/event/Touch.h"
#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace {

using engine::Image;

constexpr uint32_t kFur = 0x806040ffu;

class MoxiEatManagerTest : public fctest::EngineFixture {
protected:
    MoxiEatManagerTest() : EngineFixture({480.f, 320.f}) {}
    void SetUp() override {
        EngineFixture::SetUp();
        sprite = engine::Sprite::createWithTexture(engine::Texture2D::create(Image(20, 10, kFur)));
        sprite->setAnchorPoint({0.f, 0.f});
        // With the anchor at the bottom-left corner, world (105, 55) falls on sprite pixel (5, 5).
        sprite->setPosition(100.f, 50.f);
        scene()->addChild(sprite);
        MoxiEatManager::setTargetForTesting(sprite, std::make_unique<Image>(20, 10, kFur));
    }
    void TearDown() override {
        MoxiGame::resetForTesting();
        EngineFixture::TearDown();
    }
    static MoxiEatManager& eat() { return MoxiEatManager::getInstance(); }

    /// Sprite-space pixels that are no longer fur.
    static std::set<std::pair<int, int>> eaten() {
        std::set<std::pair<int, int>> out;
        const Image& image = *eat().getImage();
        for (uint32_t row = 0; row < image.height(); ++row)
            for (uint32_t x = 0; x < image.width(); ++x)
                if (image.pixel(x, row) != kFur) {
                    // A cleared pixel must be zero in all channels, not just transparent.
                    EXPECT_EQ(image.pixel(x, row), 0u);
                    // Image rows count from the top and sprite y from the bottom, so row 9 of 10
                    // becomes y 0.
                    out.insert({static_cast<int>(x), static_cast<int>(image.height() - 1 - row)});
                }
        return out;
    }
    void bite(float worldX, float worldY, int radius) {
        engine::RefPtr<engine::Touch> touch = engine::makeRef<engine::Touch>(0, engine::Vec2{worldX, worldY});
        eat().onClick(touch.get(), radius);
    }

    engine::Sprite* sprite = nullptr;
};

using Pixels = std::set<std::pair<int, int>>;

TEST_F(MoxiEatManagerTest, BiteClearsPixelsStrictlyInsideTheRadius) {
    engine::Texture2D* old = sprite->getTexture();
    bite(105.f, 55.f, 2); // sprite pixel (5, 5)
    // The diagonal neighbours are at distance 1.41 and go; (7, 5) is at exactly 2 and stays.
    EXPECT_EQ(eaten(), (Pixels{{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}, {4, 4}, {6, 4}, {4, 6}, {6, 6}}));
    ASSERT_NE(sprite->getTexture(), old);
    EXPECT_EQ(sprite->getTexture()->picture().pixel(5, 4).a, 0);
}

TEST_F(MoxiEatManagerTest, BitesBetweenPixelsAndAtEdgesStayInsideThePicture) {
    bite(110.5f, 55.5f, 1);
    // The centre is (10.5, 5.5), so these four pixels are 0.71 away and the next ones 1.58.
    EXPECT_EQ(eaten(), (Pixels{{10, 5}, {11, 5}, {10, 6}, {11, 6}}));
    MoxiEatManager::setTargetForTesting(sprite, std::make_unique<Image>(20, 10, kFur));
    bite(100.f, 50.f, 2); // the bottom-left corner
    EXPECT_EQ(eaten(), (Pixels{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    MoxiEatManager::setTargetForTesting(sprite, std::make_unique<Image>(20, 10, kFur));
    bite(119.f, 59.f, 2); // the top-right corner; (17, 9) is at distance 2
    EXPECT_EQ(eaten(), (Pixels{{19, 9}, {18, 9}, {19, 8}, {18, 8}}));
}

TEST_F(MoxiEatManagerTest, SinglePixelsAndMissingTargets) {
    eat().onChangeRGB(3, 9);
    // These three calls lie one step outside the 20 x 10 picture and must change nothing.
    eat().onChangeRGB(20, 0);
    eat().onChangeRGB(-1, 0);
    eat().onChangeRGB(0, 10);
    EXPECT_EQ(eaten(), (Pixels{{3, 9}}));

    engine::Texture2D* old = sprite->getTexture();
    eat().onClick(nullptr, 5);
    EXPECT_EQ(sprite->getTexture(), old);
    // With the target forgotten, a bite must leave the sprite's texture object as it was.
    MoxiInstance<MoxiEatManager>::resetForTesting();
    bite(105.f, 55.f, 3);
    eat().onChangeRGB(1, 1);
    EXPECT_EQ(sprite->getTexture(), old);
}

} // namespace
