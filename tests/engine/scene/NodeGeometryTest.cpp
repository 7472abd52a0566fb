/*
 * Checks the geometry of nodes and the values they pass down: bounding boxes, conversion between
 * world and node space, and cascading opacity and colour. Nodes are built outside a scene, so
 * world space is the space around the topmost node. Most tests run tables of cases whose expected
 * numbers can be worked out by hand. The rest cover input that cannot be used as given, such as
 * NaN values or a scale with no inverse.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Starts each test from a reset director and drains the pool afterwards, so nodes left in it do
// not pile up over the tests.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { AutoreleasePool::current().drain(); }
};

// Compares with a tolerance because rotation and skew go through float trigonometry. The checks
// are non-fatal, so one call can report all four numbers. Callers set a trace naming the case,
// since a failure is located in here.
void expectRectNear(const Rect& actual, const Rect& expected) {
    constexpr float eps = 1e-3f;
    EXPECT_NEAR(actual.origin.x, expected.origin.x, eps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, eps);
    EXPECT_NEAR(actual.size.width, expected.size.width, eps);
    EXPECT_NEAR(actual.size.height, expected.size.height, eps);
}

} // namespace

TEST_F(Geometry, BoundingBoxInParentSpace) {
    struct Case {
        const char* what;
        Vec2 anchor;
        Vec2 scale;
        float rotation;
        float skewX, skewY;
        bool ignoreAnchor;
        Rect expected;
    };
    // Content 100x50 at position (200, 300).
    const float r45 = 100.f * std::sqrt(0.5f), h45 = 50.f * std::sqrt(0.5f);
    // The anchor is the point that lands on the position. Top-right at scale 2: the box is 200x100
    // and ends at (200, 300), so it starts at (0, 200). At 45 degrees the far bottom corner drops
    // by r45 and the top-left corner moves right by h45, giving sides of about 106.1. "Mirrored
    // and turned" fixes the order: scaling comes before rotation, otherwise the box would start at
    // (150, 200). A 45 degree skew shifts an edge by the full length of the other side, 50 or 100.
    const Case cases[] = {
        {"plain", {0.f, 0.f}, {1.f, 1.f}, 0.f, 0.f, 0.f, false, {200.f, 300.f, 100.f, 50.f}},
        {"centre anchor", {0.5f, 0.5f}, {1.f, 1.f}, 0.f, 0.f, 0.f, false, {150.f, 275.f, 100.f, 50.f}},
        {"top-right anchor, scale 2", {1.f, 1.f}, {2.f, 2.f}, 0.f, 0.f, 0.f, false, {0.f, 200.f, 200.f, 100.f}},
        {"quarter turn about centre", {0.5f, 0.5f}, {1.f, 1.f}, 90.f, 0.f, 0.f, false, {175.f, 250.f, 50.f, 100.f}},
        {"45 degrees clockwise about corner", {0.f, 0.f}, {1.f, 1.f}, 45.f, 0.f, 0.f, false,
         {200.f, 300.f - r45, r45 + h45, r45 + h45}},
        {"-45 degrees about corner", {0.f, 0.f}, {1.f, 1.f}, -45.f, 0.f, 0.f, false,
         {200.f - h45, 300.f, r45 + h45, r45 + h45}},
        {"mirrored x", {0.f, 0.f}, {-1.f, 1.f}, 0.f, 0.f, 0.f, false, {100.f, 300.f, 100.f, 50.f}},
        {"mirrored y, stretched, bottom-centre anchor", {0.5f, 0.f}, {1.f, -2.f}, 0.f, 0.f, 0.f, false,
         {150.f, 200.f, 100.f, 100.f}},
        {"mirrored both about centre", {0.5f, 0.5f}, {-1.f, -1.f}, 0.f, 0.f, 0.f, false, {150.f, 275.f, 100.f, 50.f}},
        {"mirrored and turned", {0.f, 0.f}, {-1.f, 1.f}, 90.f, 0.f, 0.f, false, {200.f, 300.f, 50.f, 100.f}},
        {"anchor ignored", {0.5f, 0.5f}, {1.f, 1.f}, 0.f, 0.f, 0.f, true, {200.f, 300.f, 100.f, 50.f}},
        {"skew x moves the top edge right", {0.f, 0.f}, {1.f, 1.f}, 0.f, 45.f, 0.f, false, {200.f, 300.f, 150.f, 50.f}},
        {"skew y moves the right edge up", {0.f, 0.f}, {1.f, 1.f}, 0.f, 0.f, 45.f, false, {200.f, 300.f, 100.f, 150.f}},
        {"zero scale", {0.5f, 0.5f}, {0.f, 0.f}, 30.f, 0.f, 0.f, false, {200.f, 300.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each row, so no setting carries over from the row before.
        Node* n = Node::create();
        n->setContentSize({100.f, 50.f});
        n->setPosition(200.f, 300.f);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scale.x, c.scale.y);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        // When the anchor is ignored, the position places the bottom-left corner: (200, 300) where
        // the same centre anchor would give (150, 275).
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectRectNear(n->getBoundingBox(), c.expected);
    }
}

TEST_F(Geometry, PositiveRotationTurnsClockwiseOnScreen) {
    Node* n = Node::create();
    // The node sits at the origin with no size and no parent, so rotation is all that acts on the
    // point.
    n->setRotation(90.f);
    // With y up, the +x axis turns to -y: clockwise.
    Vec2 p = n->convertToWorldSpace({10.f, 0.f});
    EXPECT_EQ(p, Vec2(0.f, -10.f));
    n->setRotation(-90.f);
    EXPECT_EQ(n->convertToWorldSpace({10.f, 0.f}), Vec2(0.f, 10.f));
    // 450 is 360 + 90, so a turn past the full circle gives the same result as 90.
    n->setRotation(450.f);
    EXPECT_EQ(n->convertToWorldSpace({10.f, 0.f}), Vec2(0.f, -10.f));
}

// Mirroring, uneven scale, rotation and skew are stacked over three levels, so the round trip
// holds only if the full transform is inverted, not just offsets and scales.
TEST_F(Geometry, NestedTransformsRoundTrip) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(540.f, 960.f);
    root->setScale(0.5f);
    mid->setRotation(30.f);
    mid->setPosition(100.f, 0.f);
    mid->setScale(-2.f, 3.f);
    leaf->setContentSize({40.f, 40.f});
    leaf->setAnchorPoint({0.5f, 0.5f});
    leaf->setPosition(10.f, 20.f);
    leaf->setSkewX(10.f);
    const Vec2 points[] = {{0.f, 0.f}, {540.f, 960.f}, {-300.f, 2000.f}, {1079.f, 1.f}};
    for (const Vec2& world : points) {
        Vec2 local = leaf->convertToNodeSpace(world);
        Vec2 back = leaf->convertToWorldSpace(local);
        // Wider than the other tolerances, as the points reach 2000 and pass through several float
        // matrices both ways.
        EXPECT_NEAR(back.x, world.x, 1e-2f);
        EXPECT_NEAR(back.y, world.y, 1e-2f);
        Vec2 ar = leaf->convertToNodeSpaceAR(world);
        // The AR variant measures from the anchor point: 0.5 * 40 = 20 less on each axis than from
        // the corner.
        EXPECT_NEAR(ar.x, local.x - 20.f, 1e-3f);
        EXPECT_NEAR(ar.y, local.y - 20.f, 1e-3f);
    }
    RefPtr<Touch> touch = makeRef<Touch>(0, Vec2{300.f, 700.f});
    EXPECT_EQ(leaf->convertTouchToNodeSpace(touch.get()), leaf->convertToNodeSpace({300.f, 700.f}));
    // A null touch is answered with the unreachable point, so callers get a value that they can
    // test like any other.
    EXPECT_EQ(leaf->convertTouchToNodeSpace(nullptr), Node::unreachablePoint());
    // The leaf's anchor point lands where its position says, seen from the root.
    Vec2 anchorInRoot = root->convertToNodeSpace(leaf->convertToWorldSpaceAR({0.f, 0.f}));
    // Worked through: the position (10, 20) scaled by (-2, 3) is (-20, 60), turned 30 degrees
    // clockwise it is about (12.68, 61.96), and with the offset of mid it is (112.68, 61.96).
    Vec2 expected = mid->getNodeToParentTransform().apply(leaf->getPosition());
    EXPECT_NEAR(anchorInRoot.x, expected.x, 1e-3f);
    EXPECT_NEAR(anchorInRoot.y, expected.y, 1e-3f);
}

TEST_F(Geometry, ZeroScaleAncestorGivesAFinitePointInsideNothing) {
    struct Case {
        float sx, sy;
    };
    // One zero axis is enough to lose the inverse. The tiny scale is not zero, but 1e-30 * 1e-30
    // is below what a float can hold, so it has to be treated the same way.
    const Case cases[] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}, {1e-30f, 1e-30f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "x" << c.sy);
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        child->setContentSize({100.f, 100.f});
        parent->setScale(c.sx, c.sy);
        Vec2 p = child->convertToNodeSpace({10.f, 10.f});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        // Finite alone is not enough: the point must also lie outside a square reaching a million
        // units each way, so a hit test on content of ordinary size fails.
        EXPECT_FALSE(Rect(-1e6f, -1e6f, 2e6f, 2e6f).containsPoint(p));
        EXPECT_FALSE(child->isWorldInvertible());
        Vec2 ar = child->convertToNodeSpaceAR({10.f, 10.f});
        EXPECT_TRUE(std::isfinite(ar.x) && std::isfinite(ar.y));
    }
}

TEST_F(Geometry, BadValuesAreIgnored) {
    Node* n = Node::create();
    n->setPosition(1.f, 2.f);
    n->setScale(3.f);
    // One NaN coordinate refuses the whole position, so y stays 2 and does not become 5.
    n->setPosition(std::nanf(""), 5.f);
    n->setScaleX(INFINITY);
    n->setRotation(std::nanf(""));
    // Here the bad part is replaced and not the whole value refused: the negative width becomes 0
    // and the height of 10 is taken.
    n->setContentSize({-5.f, 10.f});
    EXPECT_EQ(n->getPosition(), Vec2(1.f, 2.f));
    EXPECT_EQ(n->getScaleX(), 3.f);
    EXPECT_EQ(n->getRotation(), 0.f);
    EXPECT_EQ(n->getContentSize(), Size(0.f, 10.f));
}

TEST_F(Geometry, OwnOpacityReadsBackExactlyWhileDisplayedCascades) {
    struct Case {
        uint8_t grand, parent, own;
        uint8_t displayed;
    };
    // Displayed opacity is the product of the chain, each factor over 255. For 200, 100, 50: 200 *
    // 100 / 255 is about 78, and 78 * 50 / 255 is about 15. A zero anywhere hides the node, and 1
    // under full parents must not round down to 0.
    const Case cases[] = {
        {255, 255, 77, 77},  {255, 128, 255, 128}, {128, 128, 255, 64},
        {0, 200, 200, 0},    {200, 100, 50, 15},   {255, 255, 0, 0},
        {1, 255, 255, 1},    {254, 254, 254, 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.grand) << "/" << int(c.parent) << "/" << int(c.own));
        Node* g = Node::create();
        Node* p = Node::create();
        Node* n = Node::create();
        g->addChild(p);
        p->addChild(n);
        g->setOpacity(c.grand);
        p->setOpacity(c.parent);
        n->setOpacity(c.own);
        // The setters' values are read back unscaled. Reading the product instead would make a
        // node fade further each time its opacity was read and set again.
        EXPECT_EQ(n->getOpacity(), c.own);
        EXPECT_EQ(p->getOpacity(), c.parent);
        EXPECT_EQ(n->getDisplayedOpacity(), c.displayed);
        // Detached, the node's displayed value is its own again.
        p->removeChild(n, false);
        EXPECT_EQ(n->getDisplayedOpacity(), c.own);
    }
}

TEST_F(Geometry, OwnColourReadsBackExactlyWhileDisplayedCascades) {
    Node* p = Node::create();
    Node* n = Node::create();
    p->addChild(n);
    p->setColor({255, 128, 0});
    n->setColor({100, 255, 255});
    EXPECT_EQ(n->getColor(), Color3B(100, 255, 255));
    // Each channel is multiplied by itself: 100 * 255 / 255 = 100, 255 * 128 / 255 = 128 and 255 *
    // 0 / 255 = 0.
    EXPECT_EQ(n->getDisplayedColor(), Color3B(100, 128, 0));
    EXPECT_EQ(p->getDisplayedColor(), Color3B(255, 128, 0));
}
