/*
 * Draws node trees into a RenderTexture between begin and end, then inspects the result as an
 * Image, as a node in a running scene, through a sprite sharing the texture, or as a PNG file.
 * World y runs up while image rows count from the top, so on a target of height h world row y is
 * image row h - 1 - y. The fixture resets the Director, the autorelease pool and the texture
 * cache, which are shared by the whole process.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/RenderCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace engine;
using fctest::imagePixel;
using fctest::rgba;
using fctest::worldPixel;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};

// Stretches a one-pixel texture to a flat block whose lower-left corner is at (x, y). With the
// default size it covers columns x and x + 1 and rows y and y + 1, and the unsmoothed texture
// keeps its edges sharp for exact comparisons.
Sprite* square(Color4B c, float x, float y, float size = 2.f) {
    Texture2D* t = Texture2D::create(Image(1, 1, rgba(c)));
    t->setAliasTexParameters();
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint({0, 0});
    s->setScale(size);
    s->setPosition(x, y);
    return s;
}

class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        Director::getInstance().setWinSize(Size{16.f, 12.f});
    }
    void TearDown() override {
        // The Director is reset before the pool is drained, so anything the reset hands to the
        // pool is released within the same test; cached textures go last.
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
        TextureCache::getInstance().removeAllTextures();
    }
};

TEST_F(RenderTextureTest, ClearAndDrawGiveExactPixelsRowsFromTheTop) {
    RenderTexture* rt = RenderTexture::create(8, 6);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), (Size{8.f, 6.f}));
    Sprite* s = square(kRed, 2, 1);
    rt->beginWithClear(0.f, 0.f, 1.f, 1.f);
    rt->visitSubtree(s);
    rt->end();
    auto image = rt->newImage();
    ASSERT_EQ(image->width(), 8u);
    ASSERT_EQ(image->height(), 6u);
    // World (2..4, 1..3) with y up is rows 3..5 from the top.
    EXPECT_EQ(imagePixel(*image, 2, 4), kRed);
    EXPECT_EQ(imagePixel(*image, 3, 3), kRed);
    EXPECT_EQ(imagePixel(*image, 2, 2), kBlue);
    EXPECT_EQ(imagePixel(*image, 2, 5), kBlue);
    EXPECT_EQ(imagePixel(*image, 4, 4), kBlue);
    EXPECT_EQ(imagePixel(*image, 0, 0), kBlue);
}

TEST_F(RenderTextureTest, BeginWithoutClearKeepsEarlierPixels) {
    RenderTexture* rt = RenderTexture::create(8, 6);
    rt->begin();
    // The image may be taken while drawing is still open.
    auto fresh = rt->newImage();
    EXPECT_EQ(imagePixel(*fresh, 0, 0), kClear); // a new picture starts transparent
    rt->visitSubtree(square(kRed, 0, 0));
    rt->end();
    // A plain begin() must keep the red square from the first pass, so the two passes add up.
    rt->begin();
    rt->visitSubtree(square(kWhite, 6, 4));
    rt->end();
    auto image = rt->newImage();
    EXPECT_EQ(imagePixel(*image, 0, 5), kRed);
    EXPECT_EQ(imagePixel(*image, 7, 0), kWhite);
    EXPECT_EQ(imagePixel(*image, 4, 2), kClear);
    // Clearing takes effect even when nothing is drawn before end().
    rt->beginWithClear(kBlack);
    rt->end();
    EXPECT_EQ(imagePixel(*rt->newImage(), 0, 5), kBlack);
}

TEST_F(RenderTextureTest, SubtreeIsDrawnWithItsOwnTransformNotItsParents) {
    Node* parent = Node::create();
    // If this offset were applied, the square would fall far outside the 8x6 target and the red
    // probe would fail.
    parent->setPosition(100, 100);
    Node* holder = Node::create();
    holder->setPosition(1, 1);
    parent->addChild(holder);
    holder->addChild(square(kRed, 1, 1)); // at (2, 2) under holder's own transform
    RenderTexture* rt = RenderTexture::create(8, 6);
    rt->beginWithClear(kBlack);
    rt->visitSubtree(holder);
    rt->end();
    auto image = rt->newImage();
    EXPECT_EQ(imagePixel(*image, 2, 3), kRed);
    EXPECT_EQ(imagePixel(*image, 1, 3), kBlack);
    rt->beginWithClear(kBlack);
    // The extra transform comes on top of holder's own, moving the square's left edge from x = 2
    // to x = 5.
    rt->visitSubtree(holder, AffineTransform::translation(3, 0));
    rt->end();
    EXPECT_EQ(imagePixel(*rt->newImage(), 5, 3), kRed);
}

TEST_F(RenderTextureTest, ShowsItselfAsANodeAndSharesItsTexture) {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->beginWithClear(kWhite);
    rt->visitSubtree(square(kRed, 0, 0));
    rt->end();
    rt->setAnchorPoint({0, 0});
    rt->setPosition(10, 6);
    scene->addChild(rt);
    Sprite* copy = Sprite::createWithTexture(rt->getTexture());
    copy->setAnchorPoint({0, 0});
    copy->setPosition(0, 0);
    scene->addChild(copy);
    Image shot = fctest::renderRunningScene();
    EXPECT_EQ(worldPixel(shot, 10, 6), kRed);
    EXPECT_EQ(worldPixel(shot, 13, 9), kWhite);
    // The 4x4 node covers x 10 to 13, so column 14 already shows the window's black background.
    EXPECT_EQ(worldPixel(shot, 14, 6), kBlack);
    EXPECT_EQ(worldPixel(shot, 0, 0), kRed);
    EXPECT_EQ(worldPixel(shot, 3, 3), kWhite);
    // Later drawing shows through every sprite of the texture.
    rt->beginWithClear(kBlue);
    rt->end();
    EXPECT_EQ(worldPixel(fctest::renderRunningScene(), 0, 0), kBlue);
}

TEST_F(RenderTextureTest, DrawingATreeThatHoldsItselfSkipsItself) {
    Node* root = Node::create();
    RenderTexture* rt = RenderTexture::create(6, 6);
    rt->beginWithClear(kRed);
    rt->end();
    rt->setAnchorPoint({0, 0});
    root->addChild(rt);
    root->addChild(square(kWhite, 4, 4));
    rt->begin();
    // root contains rt, the very target being painted. It is left out while its sibling is still
    // drawn; the red at (0, 5) was already there and survives because begin() does not clear.
    rt->visitSubtree(root);
    rt->end();
    auto image = rt->newImage();
    EXPECT_EQ(imagePixel(*image, 0, 5), kRed);
    EXPECT_EQ(imagePixel(*image, 5, 0), kWhite);
}

TEST_F(RenderTextureTest, SavesAPngThatReadsBackTheSame) {
    fctest::TempDir dir;
    RenderTexture* rt = RenderTexture::create(5, 3);
    rt->beginWithClear(Color4B{10, 20, 30, 255});
    rt->visitSubtree(square(kRed, 0, 0, 1));
    rt->end();
    std::string path = dir.str() + "/shot.png";
    ASSERT_TRUE(rt->saveToFile(path));
    auto back = Image::loadPngFile(path);
    ASSERT_TRUE(back);
    auto direct = rt->newImage();
    // Equal sizes are required first, since memcmp reads the full length from both buffers.
    ASSERT_EQ(back->byteSize(), direct->byteSize());
    EXPECT_EQ(0, std::memcmp(back->data(), direct->data(), direct->byteSize()));
    EXPECT_EQ(imagePixel(*back, 0, 2), kRed);
    EXPECT_EQ(imagePixel(*back, 4, 0), (Color4B{10, 20, 30, 255}));

    // Capturing starts after the successful save, so the records checked below come from the
    // failing ones.
    LogCapture log;
    EXPECT_FALSE(rt->saveToFile(dir.str() + "/no/such/folder/shot.png"));
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_FALSE(log.records().empty());
}

TEST_F(RenderTextureTest, BadSizesAndMisuseAreLoggedNotFatal) {
    LogCapture log;
    EXPECT_EQ(RenderTexture::create(0, 4), nullptr);
    EXPECT_EQ(RenderTexture::create(4, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 4), nullptr);
    EXPECT_TRUE(log.contains("render texture", LogLevel::Error));

    RenderTexture* rt = RenderTexture::create(4, 4);
    // Image pixel (0, 3) is world (0, 0), where this square would have landed, so the clear probe
    // below shows that the call had no effect.
    rt->visitSubtree(square(kRed, 0, 0)); // outside begin / end: ignored
    rt->end();
    rt->visitSubtree(nullptr);
    EXPECT_EQ(imagePixel(*rt->newImage(), 0, 3), kClear);
    EXPECT_FALSE(rt->isDrawing());
}

} // namespace
