/*
 * Checks how a sprite gets its size, texture rectangle and pixels from a file or a texture, and
 * how long the shared cache keeps that texture. The fixture writes two small red and green
 * pictures; drawing tests put sprites in a running scene, render it and read single pixels back. A
 * sprite from create() that nothing retains lives until the autorelease pool is drained, while the
 * cache holds textures on its own.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/AssetFolderFixture.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using fctest::worldPixel;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

/// A w x h picture: left half red, right half green.
void writeHalves(const std::string& path, uint32_t w, uint32_t h) {
    Image image(w, h);
    // Pixels are packed with red in the top byte and alpha in the lowest. For w = 8, columns 0 to
    // 3 are red and 4 to 7 green.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) image.setPixel(x, y, x < w / 2 ? 0xff0000ffu : 0x00ff00ffu);
    ASSERT_TRUE(image.savePng(path));
}

class SpriteTest : public fctest::AssetFolderFixture {
protected:
    // With pics/ as a search path, halves.png is found by its bare name; wide.png lies in the root
    // folder.
    SpriteTest() : AssetFolderFixture({"pics/"}) {}
    void SetUp() override {
        AssetFolderFixture::SetUp();
        Director::getInstance().setWinSize(Size{20.f, 10.f});
        std::filesystem::create_directories(dir_.path() / "pics");
        writeHalves(dir_.str() + "/pics/halves.png", 8, 4);
        writeHalves(dir_.str() + "/wide.png", 16, 2);
    }

};

TEST_F(SpriteTest, FileThroughSearchPathsSetsSizeRectAndCentreAnchor) {
    Sprite* s = Sprite::create("halves.png");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{8.f, 4.f}));
    EXPECT_EQ(s->getTextureRect(), (Rect{0.f, 0.f, 8.f, 4.f}));
    EXPECT_EQ(s->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // The second name of the same file finds the cached texture.
    Sprite* again = Sprite::create(dir_.str() + "/pics/halves.png");
    EXPECT_EQ(again->getTexture(), s->getTexture());
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
}

TEST_F(SpriteTest, MissingOrBrokenFileGivesAnEmptySpriteAndAnError) {
    std::ofstream(dir_.str() + "/broken.png") << "not a png at all";
    for (const char* name : {"nothing-here.png", "broken.png", ""}) {
        // A fresh capture per name, so an error logged for one name cannot satisfy the check for
        // the next.
        LogCapture log;
        Sprite* s = Sprite::create(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->getTexture(), nullptr) << name;
        EXPECT_EQ(s->getContentSize(), (Size{0.f, 0.f})) << name;
        EXPECT_TRUE(log.contains(name, LogLevel::Error)) << name;
    }
    // Without a texture the requested 4 x 4 rectangle gives no size.
    Sprite* part = Sprite::create("nothing-here.png", Rect{0, 0, 4, 4});
    EXPECT_EQ(part->getContentSize(), (Size{0.f, 0.f}));
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);

    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    Sprite* s = Sprite::create("nothing-here.png");
    // Centred on the pixel read below and enlarged, so anything it drew would show there.
    s->setPosition(10, 5);
    s->setScale(3);
    scene->addChild(s);
    EXPECT_EQ(worldPixel(fctest::renderRunningScene(), 10, 5), kBlack);
    // Pointing it at a real file later makes it a normal sprite.
    s->setTexture("halves.png");
    EXPECT_EQ(s->getContentSize(), (Size{8.f, 4.f}));
}

TEST_F(SpriteTest, SetTextureResetsSizeAndRect) {
    Sprite* s = Sprite::create("halves.png", Rect{4, 0, 4, 2});
    EXPECT_EQ(s->getContentSize(), (Size{4.f, 2.f}));
    s->setTexture("wide.png");
    EXPECT_EQ(s->getContentSize(), (Size{16.f, 2.f}));
    EXPECT_EQ(s->getTextureRect(), (Rect{0.f, 0.f, 16.f, 2.f}));
    Sprite* other = Sprite::create("halves.png");
    // Narrow the rectangle first, so the checks below prove that setting a texture object resets
    // it too.
    s->setTextureRect(Rect{1, 1, 2, 2});
    s->setTexture(other->getTexture());
    EXPECT_EQ(s->getTexture(), other->getTexture());
    EXPECT_EQ(s->getContentSize(), (Size{8.f, 4.f}));
    EXPECT_EQ(s->getTextureRect(), (Rect{0.f, 0.f, 8.f, 4.f}));
    s->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{0.f, 0.f}));
}

TEST_F(SpriteTest, TextureRectangleDrawsOnlyThatPart) {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    Sprite* green = Sprite::create("halves.png", Rect{4, 0, 4, 4});
    // With the anchor at the corner the sprite covers x = 0 to 3; the default centre anchor would
    // put half of it left of its position.
    green->setAnchorPoint({0, 0});
    green->setPosition(0, 0);
    scene->addChild(green);
    Sprite* copy = Sprite::createWithTexture(green->getTexture()); // another sprite's texture: whole picture
    copy->setAnchorPoint({0, 0});
    copy->setPosition(10, 0);
    scene->addChild(copy);
    Image shot = fctest::renderRunningScene();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(worldPixel(shot, x, 1), kGreen) << x;
    EXPECT_EQ(worldPixel(shot, 4, 1), kBlack);
    EXPECT_EQ(worldPixel(shot, 10, 3), kRed);
    // The copy spans x = 10 to 17, so 17 is its last green column and 18 the first empty one.
    EXPECT_EQ(worldPixel(shot, 17, 3), kGreen);
    EXPECT_EQ(worldPixel(shot, 18, 3), kBlack);
}

TEST_F(SpriteTest, PurgeDropsOnlyTexturesNoSpriteHolds) {
    TextureCache& cache = TextureCache::getInstance();
    // The RefPtr keeps this sprite through the drain below; the wide one has no holder but the
    // pool.
    RefPtr<Sprite> kept = Sprite::create("halves.png");
    Sprite::create("wide.png");
    AutoreleasePool::current().drain(); // the wide sprite goes away
    // Both textures are still cached: the end of a sprite does not drop its texture, which stays
    // until a purge.
    ASSERT_EQ(cache.getTextureCount(), 2u);
    Director::getInstance().purgeCachedData();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("halves.png"), kept->getTexture());
    EXPECT_EQ(cache.getTextureForKey("wide.png"), nullptr);
    // A purged file loads again on demand.
    EXPECT_NE(Sprite::create("wide.png")->getTexture(), nullptr);
    kept.reset();
    // The reload above left another wide sprite in the pool. It and the kept one must be gone
    // before the removal, or their textures would still count as used.
    AutoreleasePool::current().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

} // namespace
