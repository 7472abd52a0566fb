/*
 * Builds small scenes of sprites and nodes, renders them in software and probes the resulting
 * Image. Most tests add nodes to the scene that the fixture has already started and call render();
 * a few drive a Renderer directly to feed it raw transforms or to draw one tree repeatedly. Probes
 * use world coordinates with y up, so a picture's top row appears at its highest y. Parameterised
 * suites cover placement, colour cascading and blending, where case names serve as test names and
 * failure messages.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using fctest::rgba;
using fctest::worldPixel;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

/// 4x4 picture: top-left red, top-right green, bottom-left blue, bottom-right yellow (2x2 each).
Texture2D* quadrants() {
    Image image(4, 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            image.setPixel(x, y, rgba(y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kYellow)));
    Texture2D* t = Texture2D::create(image);
    // Without smoothing, the borders between the quadrants stay sharp and probes can demand exact
    // colours.
    t->setAliasTexParameters();
    return t;
}

Texture2D* solid(uint32_t w, uint32_t h, Color4B c) {
    Texture2D* t = Texture2D::create(Image(w, h, rgba(c)));
    t->setAliasTexParameters();
    return t;
}

bool near(Color4B a, Color4B b, int tolerance = 1) {
    // The 8-bit channels are promoted to int before subtraction, so 0 - 1 is -1 and not 255.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::string str(Color4B c) {
    std::string out = "(";
    // The casts make to_string print numbers, giving text such as (255,0,0,255); the size test
    // skips the comma before the first one.
    for (int v : {int(c.r), int(c.g), int(c.b), int(c.a)}) {
        if (out.size() > 1) out += ',';
        out += std::to_string(v);
    }
    return out + ")";
}

/// A node that narrows drawing of its subtree to a world rectangle, as a scroll view does.
class ClipNode : public Node {
public:
    // Ownership goes to the autorelease pool, so the caller must not delete the node; adding it to
    // a parent is what the tests do with it.
    static ClipNode* create(const Rect& clip) {
        auto* n = new ClipNode();
        n->init();
        n->clip_ = clip;
        n->autorelease();
        return n;
    }
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override {
        // Push and pop must pair up around the subtree. A missing pop would leave the clip in
        // force for siblings drawn later.
        renderer.pushClip(clip_);
        Node::visit(renderer, parentWorld);
        renderer.popClip();
    }

private:
    // In world units: visit() passes it on without applying parentWorld, so moving a parent does
    // not move the clip.
    Rect clip_;
};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        Director::getInstance().setWinSize(Size{20.f, 20.f});
        // Running the scene here lets a test add nodes and call render() straight away.
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
        TextureCache::getInstance().removeAllTextures();
    }
    Image render() { return fctest::renderRunningScene(); }

    Scene* scene_ = nullptr;
};

// A world position, y up, with the colour expected there.
struct Probe {
    int x, y;
    Color4B colour;
};

struct PlacementCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float rotation;
    float scaleX, scaleY;
    bool flipX, flipY;
    std::vector<Probe> probes;
};

// googletest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// RendererTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SpritePlacement : public RendererTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, LandsOnExpectedPixels) {
    const PlacementCase& c = GetParam();
    Sprite* s = Sprite::createWithTexture(quadrants());
    s->setPosition(c.position);
    s->setAnchorPoint(c.anchor);
    s->setRotation(c.rotation);
    s->setScale(c.scaleX, c.scaleY);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    scene_->addChild(s);
    Image image = render();
    // Probes sit on the outermost pixels of the picture and just past them. With a centre anchor
    // at (10, 10) the 4x4 picture covers 8 to 11 on both axes, so 7 and 12 must be black. At scale
    // 10000 it is 40000 wide, yet the colours still have to change exactly between columns 9 and
    // 10.
    for (const Probe& p : c.probes) {
        EXPECT_EQ(worldPixel(image, p.x, p.y), p.colour)
            << c.name << " at (" << p.x << "," << p.y << ") got " << str(worldPixel(image, p.x, p.y));
    }
}

// World y runs up: the picture's top rows are the high y values.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacement,
    ::testing::Values(
        PlacementCase{"centre anchor", {10, 10}, {0.5f, 0.5f}, 0, 1, 1, false, false,
                      {{8, 11, kRed}, {11, 11, kGreen}, {8, 8, kBlue}, {11, 8, kYellow}, {7, 8, kBlack},
                       {12, 8, kBlack}, {8, 12, kBlack}, {8, 7, kBlack}}},
        PlacementCase{"lower-left anchor", {2, 3}, {0, 0}, 0, 1, 1, false, false,
                      {{2, 6, kRed}, {5, 6, kGreen}, {2, 3, kBlue}, {5, 3, kYellow}, {6, 3, kBlack}, {2, 7, kBlack}}},
        PlacementCase{"upper-right anchor", {10, 10}, {1, 1}, 0, 1, 1, false, false,
                      {{6, 9, kRed}, {9, 9, kGreen}, {6, 6, kBlue}, {9, 6, kYellow}, {10, 9, kBlack}}},
        PlacementCase{"flip x", {10, 10}, {0.5f, 0.5f}, 0, 1, 1, true, false,
                      {{8, 11, kGreen}, {11, 11, kRed}, {8, 8, kYellow}, {11, 8, kBlue}}},
        PlacementCase{"flip y", {10, 10}, {0.5f, 0.5f}, 0, 1, 1, false, true,
                      {{8, 11, kBlue}, {11, 11, kYellow}, {8, 8, kRed}, {11, 8, kGreen}}},
        PlacementCase{"flip both", {10, 10}, {0.5f, 0.5f}, 0, 1, 1, true, true,
                      {{8, 11, kYellow}, {11, 11, kBlue}, {8, 8, kGreen}, {11, 8, kRed}}},
        PlacementCase{"negative x scale mirrors", {10, 10}, {0.5f, 0.5f}, 0, -1, 1, false, false,
                      {{8, 11, kGreen}, {11, 11, kRed}, {8, 8, kYellow}, {11, 8, kBlue}}},
        PlacementCase{"rotation 90 turns clockwise", {10, 10}, {0.5f, 0.5f}, 90, 1, 1, false, false,
                      {{11, 11, kRed}, {11, 8, kGreen}, {8, 8, kYellow}, {8, 11, kBlue}}},
        PlacementCase{"rotation about a corner anchor", {10, 10}, {0, 0}, 180, 1, 1, false, false,
                      {{6, 9, kYellow}, {9, 9, kBlue}, {6, 6, kGreen}, {9, 6, kRed}, {10, 10, kBlack}}},
        PlacementCase{"scale 2", {10, 10}, {0.5f, 0.5f}, 0, 2, 2, false, false,
                      {{6, 13, kRed}, {9, 10, kRed}, {10, 10, kGreen}, {13, 6, kYellow}, {14, 6, kBlack},
                       {5, 13, kBlack}}},
        PlacementCase{"scale 10000 is clipped to the window", {10, 10}, {0.5f, 0.5f}, 0, 10000, 10000, false,
                      false, {{9, 10, kRed}, {10, 10, kGreen}, {9, 9, kBlue}, {10, 9, kYellow}, {0, 19, kRed},
                              {19, 0, kYellow}}},
        PlacementCase{"scale 10000 rotated keeps the centre exact", {10, 10}, {0.5f, 0.5f}, 90, 10000, 10000, false,
                      false, {{9, 10, kBlue}, {10, 10, kRed}, {9, 9, kYellow}, {10, 9, kGreen}}},
        PlacementCase{"stretched 5000 across", {10, 10}, {0.5f, 0.5f}, 0, 5000, 1, false, false,
                      {{9, 11, kRed}, {10, 11, kGreen}, {9, 8, kBlue}, {10, 8, kYellow}, {0, 12, kBlack}}},
        PlacementCase{"scale 10000 far away is off screen", {-50000, 10}, {0.5f, 0.5f}, 0, 10000, 10000, false,
                      false, {{0, 0, kBlack}, {19, 19, kBlack}}},
        PlacementCase{"zero scale draws nothing", {10, 10}, {0.5f, 0.5f}, 0, 0, 0, false, false,
                      {{10, 10, kBlack}, {9, 9, kBlack}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // googletest accepts only letters, digits and underscores in test names, so "scale 2"
        // becomes "scale_2". The cast matters because isalnum is undefined for negative char
        // values.
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RendererTest, ChildFollowsParentTransform) {
    Node* parent = Node::create();
    parent->setPosition(10, 10);
    parent->setRotation(90);
    scene_->addChild(parent);
    Sprite* s = Sprite::createWithTexture(quadrants());
    // A clockwise quarter turn takes the offset (4, 0) to (0, -4), so the child's centre ends up
    // at (10, 10 - 4) = (10, 6).
    s->setPosition(4, 0); // right of the parent, which turns it to below the parent
    parent->addChild(s);
    Image image = render();
    // Centre lands at (10, 6): picture turned clockwise, spanning x 8..12, y 4..8.
    EXPECT_EQ(worldPixel(image, 11, 7), kRed);
    EXPECT_EQ(worldPixel(image, 8, 4), kYellow);
    EXPECT_EQ(worldPixel(image, 10, 10), kBlack);
}

TEST_F(RendererTest, BrokenTransformsDrawNothingAndHugeOnesCoverTheWindow) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Texture2D* white = solid(4, 4, kWhite);
    Renderer renderer(20, 20);
    renderer.clear(kBlack);
    // Infinite, NaN, extremely distant, vanishingly small and flat cases. The last is huge in x
    // but has no height, so it covers no area.
    const AffineTransform broken[] = {
        AffineTransform{inf, 0.f, 0.f, 1.f, 0.f, 0.f}, AffineTransform{nan, 0.f, 0.f, nan, 0.f, 0.f},
        AffineTransform::translation(nan, 5.f),        AffineTransform::translation(1e38f, 0.f),
        AffineTransform::scaling(1e-30f, 1e-30f),      AffineTransform::scaling(1e30f, 0.f),
    };
    for (const AffineTransform& m : broken) {
        renderer.drawTexture(*white, nullptr, m, {});
        renderer.fillRect(Size{4.f, 4.f}, m, kWhite);
    }
    // Checked once after the whole loop: the background is black and both draws are white, so a
    // mark left by any of the transforms would still show here.
    Image untouched = renderer.picture().toImage();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(worldPixel(untouched, x, y), kBlack) << x << "," << y;

    Sprite* s = Sprite::createWithTexture(white);
    s->setPosition(10, 10);
    // The opposite case: the size is extreme but the shape is valid and surrounds the window, so
    // it has to fill it, corners included, even when turned.
    s->setScale(1e30f);
    s->setRotation(30.f);
    scene_->addChild(s);
    Image image = render();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(worldPixel(image, x, y), kWhite) << x << "," << y;
}

struct ColourCase {
    const char* name;
    // Opacity and colour multiply down the tree. Two opacities of 128 give 128 x 128 / 255 = 64,
    // and the tints (255, 128, 0) and (0, 255, 255) give (0, 128, 0).
    uint8_t parentOpacity, childOpacity;
    Color3B parentColour, childColour;
    Color4B expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourCascade : public RendererTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourCascade, DisplayedColourAndOpacityReachThePixels) {
    const ColourCase& c = GetParam();
    Node* parent = Node::create();
    parent->setOpacity(c.parentOpacity);
    parent->setColor(c.parentColour);
    scene_->addChild(parent);
    // White over the black window makes the pixel read directly as displayed colour times
    // displayed opacity.
    Sprite* s = Sprite::createWithTexture(solid(20, 20, kWhite));
    s->setAnchorPoint({0, 0});
    s->setOpacity(c.childOpacity);
    s->setColor(c.childColour);
    parent->addChild(s);
    Color4B got = worldPixel(render(), 5, 5);
    // One step of tolerance per channel allows for rounding in the chained products.
    EXPECT_TRUE(near(got, c.expected)) << c.name << ": got " << str(got) << " want " << str(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourCascade,
    ::testing::Values(
        ColourCase{"plain", 255, 255, Color3B::white(), Color3B::white(), kWhite},
        ColourCase{"parent half", 128, 255, Color3B::white(), Color3B::white(), {128, 128, 128, 255}},
        ColourCase{"both half", 128, 128, Color3B::white(), Color3B::white(), {64, 64, 64, 255}},
        ColourCase{"parent transparent", 0, 255, Color3B::white(), Color3B::white(), kBlack},
        ColourCase{"parent tint", 255, 255, {255, 128, 0}, Color3B::white(), {255, 128, 0, 255}},
        ColourCase{"tints multiply", 255, 255, {255, 128, 0}, {0, 255, 255}, {0, 128, 0, 255}},
        ColourCase{"tint and opacity", 255, 128, Color3B::white(), {255, 0, 0}, {128, 0, 0, 255}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

struct BlendCase {
    const char* name;
    BlendFunc blend;
    uint8_t opacity;
    Color4B expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class SpriteBlend : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SpriteBlend, CombinesWithWhatIsBelow) {
    const BlendCase& c = GetParam();
    // Added first at the same z order, so it is drawn first and becomes what the top sprite blends
    // with.
    Sprite* bg = Sprite::createWithTexture(solid(20, 20, {100, 50, 0, 255}));
    bg->setAnchorPoint({0, 0});
    scene_->addChild(bg);
    Sprite* top = Sprite::createWithTexture(solid(20, 20, {100, 100, 100, 255}));
    top->setAnchorPoint({0, 0});
    top->setBlendFunc(c.blend);
    // At 128 a normal blend gives green 100 x 0.5 + 50 x 0.5 = 75, whereas additive keeps the full
    // 50 and adds 50 to make 100.
    top->setOpacity(c.opacity);
    scene_->addChild(top);
    Color4B got = worldPixel(render(), 3, 3);
    EXPECT_TRUE(near(got, c.expected)) << c.name << ": got " << str(got);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteBlend,
    ::testing::Values(BlendCase{"normal", BlendFunc::alphaPremultiplied(), 255, {100, 100, 100, 255}},
                      BlendCase{"normal half", BlendFunc::alphaNonPremultiplied(), 128, {100, 75, 50, 255}},
                      BlendCase{"additive", BlendFunc::additive(), 255, {200, 150, 100, 255}},
                      BlendCase{"additive half", BlendFunc::additive(), 128, {150, 100, 50, 255}},
                      BlendCase{"one one is additive", {BlendFactor::One, BlendFactor::One}, 255,
                                {200, 150, 100, 255}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RendererTest, ClipRectanglesNestAndUseWorldCoordinates) {
    ClipNode* outer = ClipNode::create(Rect{0, 0, 12, 5}); // bottom five rows, left twelve columns
    scene_->addChild(outer);
    // Overlaps the outer clip in x 8 to 11 and y 2 to 4. Its rectangle is not relative to outer;
    // here outer sits at the origin, and visit() ignores parent transforms for clips anyway.
    ClipNode* inner = ClipNode::create(Rect{8, 2, 10, 10});
    outer->addChild(inner);
    Sprite* s = Sprite::createWithTexture(solid(20, 20, kWhite));
    s->setAnchorPoint({0, 0});
    inner->addChild(s);
    // Lies outside both clips, so it appears only if they have been removed again by the time it
    // is drawn.
    Sprite* after = Sprite::createWithTexture(solid(2, 2, kRed)); // drawn after both pops
    after->setAnchorPoint({0, 0});
    after->setPosition(18, 18);
    scene_->addChild(after);
    Image image = render();
    // Stops below row 18, where the red square begins.
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 8 && x < 12 && y >= 2 && y < 5;
            ASSERT_EQ(worldPixel(image, x, y), inside ? kWhite : kBlack) << x << "," << y;
        }
    }
    EXPECT_EQ(worldPixel(image, 19, 19), kRed);
}

TEST_F(RendererTest, BilinearScaleBlendsBetweenPixelsAndKeepsTheOutline) {
    Image image(2, 1);
    image.setPixel(0, 0, rgba(kBlack));
    image.setPixel(1, 0, rgba(kWhite));
    Texture2D* t = Texture2D::create(image);
    // Guards the premise of the test: a new texture is smoothed unless told otherwise, unlike
    // those made by the helpers above.
    ASSERT_EQ(t->getFilter(), Filter::Bilinear);
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint({0, 0});
    s->setPosition(2, 0);
    s->setScale(8, 4);
    scene_->addChild(s);
    Sprite* under = Sprite::createWithTexture(solid(20, 20, kRed));
    under->setAnchorPoint({0, 0});
    // z order -1 puts the red sprite underneath although it was added later. Red showing inside
    // the scaled picture would mean that its edges were blended with the background.
    scene_->addChild(under, -1);
    Image out = render();
    EXPECT_EQ(worldPixel(out, 1, 1), kRed);
    EXPECT_EQ(worldPixel(out, 18, 1), kRed);
    // Column 2 samples left of the first source pixel's centre and column 17 right of the
    // second's, so clamping keeps them pure black and pure white.
    EXPECT_EQ(worldPixel(out, 2, 1), kBlack);
    EXPECT_EQ(worldPixel(out, 17, 1), kWhite);
    // Starts below the smallest channel value, so the black first column passes the comparison.
    int last = -1;
    for (int x = 2; x < 18; ++x) {
        Color4B p = worldPixel(out, x, 1);
        EXPECT_EQ(p.r, p.g);
        EXPECT_GE(int(p.r), last) << x;
        last = p.r;
    }
    Color4B mid = worldPixel(out, 9, 1);
    // Column 9 samples (9.5 - 2) / 8 - 0.5 = 0.44 of the way from black to white, about 112. The
    // wide bounds demand a blend without fixing its rounding.
    EXPECT_GT(mid.r, 60);
    EXPECT_LT(mid.r, 200);
}

TEST_F(RendererTest, SameSceneGivesSameBytes) {
    for (int i = 0; i < 6; ++i) {
        // quadrants() builds a texture per call, so changing the filter below affects this sprite
        // and not the others.
        Sprite* s = Sprite::createWithTexture(quadrants());
        s->setPosition(3.f + 2.7f * i, 4.f + 1.9f * i);
        s->setRotation(17.f * i);
        s->setScale(0.7f + 0.4f * i);
        // Ends at 90 + 25 x 5 = 215, so the cast to 8 bits loses nothing.
        s->setOpacity(static_cast<uint8_t>(90 + 25 * i));
        s->setColor({255, static_cast<uint8_t>(200 - 20 * i), 100});
        if (i % 2) s->getTexture()->setAntiAliasTexParameters();
        if (i % 3 == 0) s->setBlendFunc(BlendFunc::additive());
        scene_->addChild(s);
    }
    Image a = render();
    Image b = render();
    ASSERT_EQ(a.byteSize(), b.byteSize());
    // Compares raw bytes without tolerance: a second render of an unchanged scene may not differ
    // anywhere.
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.byteSize()));
}

TEST_F(RendererTest, ThreadCountNeverChangesThePixels) {
    // Not part of the running scene; the Renderer visits this tree directly, so the target can be
    // far larger than the fixture's 20x20 window.
    Node* root = Node::create();
    for (int i = 0; i < 8; ++i) {
        Sprite* s = Sprite::createWithTexture(quadrants());
        s->setPosition(40.f + 31.f * i, 300.f - 29.f * i);
        s->setRotation(11.f + 23.f * i);
        // Large overlapping quads, 80 to 332 units wide, spread the work over many rows, and the
        // different angles, filters and blends make a change in drawing order or sampling visible.
        s->setScale(20.f + 9.f * i, 30.f - 2.f * i);
        s->setOpacity(static_cast<uint8_t>(120 + 15 * i));
        if (i % 2) s->getTexture()->setAntiAliasTexParameters();
        if (i % 3 == 1) s->setColor({200, 255, static_cast<uint8_t>(30 * i)});
        if (i % 4 == 2) s->setBlendFunc(BlendFunc::additive());
        root->addChild(s);
    }
    auto draw = [&](int threads) {
        // The thread count is a setting of Canvas as a whole, not of this Renderer, so it outlives
        // the lambda.
        Canvas::setThreadCount(threads);
        Renderer r(320, 400);
        r.clear({10, 20, 30, 255});
        r.visit(root, AffineTransform::identity());
        return r.picture().toImage();
    };
    const int before = Canvas::threadCount();
    Image one = draw(1);
    Image three = draw(3);
    // Restored before the assertions, because a failing ASSERT returns from the test at once and
    // would leave later tests running with three threads.
    Canvas::setThreadCount(before);
    ASSERT_EQ(one.byteSize(), three.byteSize());
    EXPECT_EQ(0, std::memcmp(one.data(), three.data(), one.byteSize()));
}

TEST_F(RendererTest, InvisibleNodesAndEmptySpritesDrawNothing) {
    Node* hidden = Node::create();
    // Hiding the parent must hide the child too, although the child itself remains visible; it
    // would otherwise turn the whole window white.
    hidden->setVisible(false);
    scene_->addChild(hidden);
    Sprite* s = Sprite::createWithTexture(solid(20, 20, kWhite));
    s->setAnchorPoint({0, 0});
    hidden->addChild(s);
    // Sprites without a texture are legal children and have to pass through rendering without
    // drawing or failing.
    scene_->addChild(Sprite::create());
    scene_->addChild(Sprite::createWithTexture(nullptr));
    EXPECT_EQ(worldPixel(render(), 10, 10), kBlack);
}

// Uses no fixture because the fixture always starts a scene. The reset makes sure that none is
// left running, and the window size is then set by hand.
TEST(RendererNoScene, RendersBlackWindow) {
    Director::getInstance().reset();
    Director::getInstance().setWinSize(Size{8.f, 6.f});
    Image image = fctest::renderRunningScene();
    ASSERT_EQ(image.width(), 8u);
    ASSERT_EQ(image.height(), 6u);
    EXPECT_EQ(worldPixel(image, 3, 3), kBlack);
}

} // namespace
