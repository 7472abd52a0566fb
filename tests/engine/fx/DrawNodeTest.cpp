#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/fx/DrawNode.h"
#include "engine/image/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using fctest::worldPixel;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4F kRed{1.f, 0.f, 0.f, 1.f};
constexpr Color4F kBlue{0.f, 0.f, 1.f, 1.f};
constexpr Color4F kNone{0.f, 0.f, 0.f, 0.f};

class DrawNodeTest : public ::testing::Test {
protected:
    void SetUp() override { node_ = DrawNode::create(); }
    void TearDown() override {
        node_ = nullptr;
        AutoreleasePool::current().drain();
    }
    Image render(int w = 40, int h = 40) { return fctest::renderNode(node_.get(), w, h); }

    RefPtr<DrawNode> node_;
};

struct Probe {
    int x, y;
    Color4B expected;
};

void expectPixels(const Image& image, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        Color4B got = worldPixel(image, p.x, p.y);
        EXPECT_EQ(got, p.expected) << "at (" << p.x << ", " << p.y << ") got " << int(got.r) << "," << int(got.g)
                                   << "," << int(got.b) << "," << int(got.a);
    }
}

TEST_F(DrawNodeTest, DotCoversItsDiscOnly) {
    node_->drawDot({20.f, 20.f}, 8.f, kRed);
    expectPixels(render(), {
                               {20, 20, {255, 0, 0, 255}}, // centre
                               {26, 20, {255, 0, 0, 255}}, // inside on the right
                               {20, 14, {255, 0, 0, 255}}, // inside below
                               {29, 20, kBlack},           // outside the radius
                               {26, 26, kBlack},           // outside at the diagonal (distance 8.5)
                           });
}

TEST_F(DrawNodeTest, SegmentHasRoundEndsAndItsWidth) {
    node_->drawSegment({10.f, 20.f}, {30.f, 20.f}, 3.f, kBlue);
    expectPixels(render(), {
                               {20, 20, {0, 0, 255, 255}},
                               {20, 22, {0, 0, 255, 255}}, // within the radius across
                               {20, 24, kBlack},           // beyond the radius
                               {8, 20, {0, 0, 255, 255}},  // round cap past the start
                               {31, 20, {0, 0, 255, 255}}, // and past the end
                               {34, 20, kBlack},
                           });
    // A square cap would cover this corner pixel fully.
    EXPECT_LT(worldPixel(render(), 7, 22).b, 64);
}

TEST_F(DrawNodeTest, PolygonFillAndBorder) {
    const std::vector<Vec2> square{{10.f, 10.f}, {30.f, 10.f}, {30.f, 30.f}, {10.f, 30.f}};
    node_->drawPolygon(square, kRed, 4.f, kBlue);
    expectPixels(render(), {
                               {20, 20, {255, 0, 0, 255}}, // fill
                               {10, 20, {0, 0, 255, 255}}, // on the left edge: border
                               {8, 20, {0, 0, 255, 255}},  // border reaches half its width outside
                               {13, 20, {255, 0, 0, 255}}, // and half inside
                               {6, 20, kBlack},
                               {30, 30, {0, 0, 255, 255}}, // corner joint
                           });
}

TEST_F(DrawNodeTest, TranslucentBorderIsBlendedOnceWhereEdgesMeet) {
    const std::vector<Vec2> square{{10.f, 10.f}, {30.f, 10.f}, {30.f, 30.f}, {10.f, 30.f}};
    node_->drawPolygon(square, kNone, 4.f, {1.f, 1.f, 1.f, 0.5f});
    Image image = render();
    const Color4B corner = worldPixel(image, 10, 10);
    const Color4B edge = worldPixel(image, 20, 10);
    EXPECT_EQ(corner, edge);
    EXPECT_NEAR(edge.r, 128, 1);
    EXPECT_EQ(worldPixel(image, 20, 20), kBlack); // no fill
}

TEST_F(DrawNodeTest, ConcavePolygonLeavesItsNotchEmpty) {
    // A "U": the notch between the arms stays clear.
    const std::vector<Vec2> u{{5.f, 5.f}, {35.f, 5.f}, {35.f, 35.f}, {25.f, 35.f},
                              {25.f, 15.f}, {15.f, 15.f}, {15.f, 35.f}, {5.f, 35.f}};
    node_->drawPolygon(u, kRed, 0.f, kNone);
    expectPixels(render(), {{10, 30, {255, 0, 0, 255}}, {30, 30, {255, 0, 0, 255}}, {20, 25, kBlack}, {20, 10, {255, 0, 0, 255}}});
}

TEST_F(DrawNodeTest, EdgesAreAntiAliased) {
    // A vertical edge through the middle of pixel column 20 covers it by half.
    const std::vector<Vec2> rect{{10.5f, 10.f}, {20.5f, 10.f}, {20.5f, 30.f}, {10.5f, 30.f}};
    node_->drawPolygon(rect, {1.f, 1.f, 1.f, 1.f}, 0.f, kNone);
    Color4B half = worldPixel(render(), 20, 20);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.a, 255);
}

TEST_F(DrawNodeTest, FollowsTheNodeTransformOpacityAndShapeOrder) {
    node_->drawDot({0.f, 0.f}, 4.f, kRed);
    node_->drawDot({2.f, 0.f}, 2.f, kBlue); // drawn over the red one
    node_->setPosition(20.f, 20.f);
    node_->setScale(2.f);
    node_->setOpacity(128);
    Image image = render();
    const Color4B red = worldPixel(image, 14, 20); // 3 units left of the centre, scaled
    EXPECT_NEAR(red.r, 128, 1);
    EXPECT_EQ(red.b, 0);
    const Color4B blue = worldPixel(image, 24, 20);
    EXPECT_NEAR(blue.b, 128, 1);
    EXPECT_NEAR(blue.r, 64, 1); // the red dot shows through the translucent blue one
    EXPECT_EQ(worldPixel(image, 30, 20), kBlack);
}

TEST_F(DrawNodeTest, ClearRemovesEveryShape) {
    node_->drawDot({20.f, 20.f}, 8.f, kRed);
    node_->drawSegment({0.f, 0.f}, {40.f, 40.f}, 2.f, kRed);
    node_->clear();
    EXPECT_EQ(node_->getShapeCount(), 0u);
    expectPixels(render(), {{20, 20, kBlack}, {5, 5, kBlack}});
    node_->drawDot({5.f, 5.f}, 2.f, kBlue);
    expectPixels(render(), {{5, 5, {0, 0, 255, 255}}, {20, 20, kBlack}});
}

TEST_F(DrawNodeTest, BrokenShapesAreRefusedWithAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 two[2] = {{0.f, 0.f}, {10.f, 10.f}};
    const Vec2 broken[3] = {{0.f, 0.f}, {nan, 10.f}, {10.f, 0.f}};
    LogCapture log;
    node_->drawDot({nan, 1.f}, 3.f, kRed);
    node_->drawDot({1.f, 1.f}, -3.f, kRed);
    node_->drawSegment({0.f, 0.f}, {1.f, 1.f}, std::numeric_limits<float>::infinity(), kRed);
    node_->drawPolygon(two, 2, kRed, 1.f, kRed);
    node_->drawPolygon(nullptr, 5, kRed, 1.f, kRed);
    node_->drawPolygon(broken, 3, kRed, 1.f, kRed);
    EXPECT_EQ(node_->getShapeCount(), 0u);
    EXPECT_EQ(log.records().size(), 6u);
    // Shapes far outside the target and a zero scale draw nothing and do not fail.
    node_->drawDot({1.0e30f, -1.0e30f}, 1.0e20f, kRed);
    node_->drawSegment({-1.0e9f, 20.f}, {1.0e9f, 20.f}, 1.f, kBlue);
    Image image = render();
    EXPECT_EQ(worldPixel(image, 20, 20).b, 255);
    node_->setScale(0.f);
    expectPixels(render(), {{20, 20, kBlack}});
}

// A scene frame is composited as one batch; the shapes must land between what is drawn before
// and after them, not be wiped by the batched clear.
TEST_F(DrawNodeTest, KeepsDrawingOrderWithinASceneFrame) {
    auto solid = [](uint32_t side, Color4B c) {
        Texture2D* t = Texture2D::create(Image(side, side, fctest::rgba(c)));
        t->setAliasTexParameters();
        return Sprite::createWithTexture(t);
    };
    RefPtr<Node> root = Node::create();
    Sprite* below = solid(40, {0, 255, 0, 255});
    below->setPosition(20.f, 20.f);
    root->addChild(below);
    node_->drawDot({20.f, 20.f}, 8.f, kRed);
    root->addChild(node_.get());
    Sprite* above = solid(4, {0, 0, 255, 255});
    above->setPosition(20.f, 20.f);
    root->addChild(above);
    Renderer renderer(40, 40);
    renderer.renderScene(root.get());
    expectPixels(renderer.picture().toImage(), {
                                                   {20, 20, {0, 0, 255, 255}}, // the sprite drawn after
                                                   {26, 20, {255, 0, 0, 255}}, // the dot
                                                   {34, 20, {0, 255, 0, 255}}, // the sprite drawn before
                                               });
}

} // namespace
