/*
 * Checks the hint arrows and hands, the falling stars, the particles and the scale effects that
 * are played over the main layer. The fixture builds one scaled, off-centre target node and one
 * plain node, and most tests ask the effect layer for a hint on them and compare positions in
 * window coordinates. Time is driven by hand through frames and advance, so animations are sampled
 * at chosen moments with a tolerance of a frame or two. The manager tests at the end reuse the
 * same nodes and also read the recorded sound calls.
 */
#include "ViewFixture.h"

#include "framework/MoxiEffectManager.h"

#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using engine::Node;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;

// Holds the layers and two nodes for the tests below. The target has unequal scales and an anchor
// away from its middle, so code that ignores the parent, the scale or the anchor gives a wrong
// position.
class MoxiEffectLayerTest : public fctest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addLayers();
        layer = MoxiEffectLayer::getInstance();
        // On screen: position (500, 250), scales (3, 2), content 100 x 60, anchor (0.2, 0.4).
        auto* parent = Node::create();
        parent->setPosition(100.f, 50.f);
        parent->setScale(2.f);
        MoxiMainLayer::getInstance()->addChild(parent);
        target = Node::create();
        target->setContentSize({100.f, 60.f});
        target->setAnchorPoint({0.2f, 0.4f});
        // Through the parent this becomes x = 100 + 200 x 2 = 500 and y = 50 + 100 x 2 = 250; the
        // scales multiply to 1.5 x 2 = 3 and 1 x 2 = 2.
        target->setPosition(200.f, 100.f);
        target->setScale(1.5f, 1.f);
        parent->addChild(target);
        other = Node::create();
        other->setPosition(10.f, 20.f);
        MoxiMainLayer::getInstance()->addChild(other);
    }

    // Counts the children with a name, so a second hint left behind shows up, which a lookup by
    // name would not reveal.
    size_t named(const std::string& name) const {
        size_t n = 0;
        for (Node* c : layer->getChildren()) n += c->getName() == name;
        return n;
    }
    Node* hint(const std::string& name) const { return layer->getChildByName(name); }

    MoxiEffectLayer* layer = nullptr;
    Node* target = nullptr;
    Node* other = nullptr;
};

void expectAt(const Node* n, Vec2 p, float tolerance = 1e-3f) {
    EXPECT_NEAR(n->getPositionX(), p.x, tolerance);
    EXPECT_NEAR(n->getPositionY(), p.y, tolerance);
}

// The arrow sits on a corner or edge of the node's on-screen box around its position.
TEST_F(MoxiEffectLayerTest, ArrowPlacesAndTurnsByPosition) {
    // One arrow request and the result expected. Position 0 lies at 500 - 150 = 350 and 250 + 60 =
    // 310; with outside set it moves on by half the arrow, 7.5 left and 18.75 up. Position 2
    // ignores the flag. Positions 1, 4, 9 and -3 leave the arrow unturned at the origin.
    struct Case {
        int position;
        bool outside;
        float rotation;
        Vec2 at;
        Vec2 anchor;
    };
    const Vec2 mid{0.5f, 0.5f};
    // Half box 150 x 60; the arrow is 20 x 50 at scale 0.75, so 15 x 37.5.
    const Case cases[] = {
        {0, false, -40.f, {350.f, 310.f}, mid},  {0, true, -40.f, {342.5f, 328.75f}, mid},
        {2, false, -140.f, {350.f, 190.f}, mid}, {2, true, -140.f, {350.f, 190.f}, mid},
        {3, false, 40.f, {650.f, 310.f}, mid},   {5, false, 140.f, {650.f, 190.f}, mid},
        {6, false, 0.f, {500.f, 250.f}, mid},    {7, false, 0.f, {500.f, 310.f}, {0.5f, 0.f}},
        {8, false, 180.f, {500.f, 190.f}, mid},  {1, false, 0.f, {0.f, 0.f}, mid},
        {4, true, 0.f, {0.f, 0.f}, mid},         {9, false, 0.f, {0.f, 0.f}, mid},
        {-3, false, 0.f, {0.f, 0.f}, mid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + (c.outside ? " outside" : ""));
        layer->addInstructHead(target, c.position, HEAD_MOVE_STILL_2, c.outside);
        // Nothing is removed between the cases, so a count of one also shows that the new arrow
        // took the place of the last.
        ASSERT_EQ(named("instruct_head"), 1u);
        Node* arrow = hint("instruct_head");
        EXPECT_EQ(arrow->getLocalZOrder(), 101);
        EXPECT_FLOAT_EQ(arrow->getScale(), 0.75f);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation);
        EXPECT_EQ(arrow->getAnchorPoint(), c.anchor);
        expectAt(arrow, c.at);
        frames(20); // a still arrow stays put
        expectAt(arrow, c.at);
    }
}

// The arrow jumps by the offset and glides back in 1 s, over and over.
TEST_F(MoxiEffectLayerTest, ArrowBouncesByMotion) {
    struct Case {
        int move;
        Vec2 offset;
    };
    const Case cases[] = {{0, {0, -30}}, {1, {0, 30}},    {2, {0, 0}},   {3, {0, 0}},  {4, {30, -30}},
                          {5, {30, 30}}, {6, {-30, -30}}, {7, {-30, 30}}, {8, {0, 0}}, {-1, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("motion " + std::to_string(c.move));
        // The offset table is checked on its own first, so a wrong entry can be told from a wrong
        // animation. Motions 2, 3, 8 and -1 have no offset.
        EXPECT_EQ(MoxiEffectLayer::headMoveOffset(c.move), c.offset);
        layer->addInstructHead(target, HEAD_CENTER, c.move, false);
        Node* arrow = hint("instruct_head");
        const Vec2 a{500.f, 250.f};
        // One frame is enough for the jump. The glide covers 30 units in a second, 0.5 a frame,
        // which the tolerance of 0.6 allows for.
        frames(1);
        expectAt(arrow, {a.x + c.offset.x, a.y + c.offset.y}, 0.6f);
        advance(0.5);
        expectAt(arrow, {a.x + c.offset.x / 2.f, a.y + c.offset.y / 2.f}, 0.6f);
        // Stops one frame short of the full second, before the next round can jump away again. The
        // wider tolerance of 1.1 covers two frames of glide.
        advance(0.5 - 2 * kFrame);
        expectAt(arrow, a, 1.1f);
        advance(3 * kFrame); // next round: off again
        expectAt(arrow, {a.x + c.offset.x, a.y + c.offset.y}, 1.1f);
    }
    // An unplaced arrow moves about the origin all the same.
    layer->addInstructHead(target, HEAD_NONE, HEAD_MOVE_DOWN, false);
    frames(1);
    expectAt(hint("instruct_head"), {0.f, -30.f}, 0.6f);
}

TEST_F(MoxiEffectLayerTest, TappingHandPointsAtCentreRightEdgeOrAnchor) {
    // A hand position and the window point expected. Unlike the arrow, which takes the node's own
    // position for 6, the hand works out the true middle of the content, so the anchor matters
    // here. Positions 0, 1 and 8 fall back to the node's position.
    struct Case {
        int position;
        Vec2 at;
    };
    // Centre: (500 + (50 - 20) x 3, 250 + (30 - 24) x 2); right edge: 500 + (100 - 20) x 3.
    const Case cases[] = {{6, {590.f, 262.f}}, {4, {740.f, 250.f}}, {0, {500.f, 250.f}}, {1, {500.f, 250.f}},
                          {8, {500.f, 250.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        layer->addClickHead(target, c.position);
        // As with the arrow, asking again without removing must leave a single hand.
        ASSERT_EQ(named("click_head"), 1u);
        Node* hand = hint("click_head");
        expectAt(hand, c.at);
        EXPECT_EQ(hand->getLocalZOrder(), 101);
        EXPECT_FLOAT_EQ(hand->getScale(), 1.5f);
        EXPECT_EQ(hand->getAnchorPoint(), (Vec2{0.25f, 0.7f}));
    }
}

TEST_F(MoxiEffectLayerTest, TappingHandAlternatesItsTwoPicturesEvery0_3s) {
    layer->addClickHead(target, HEAD_CENTER);
    Node* hand = hint("click_head");
    std::vector<float> widths;
    // The samples are 0.3 s apart and start one frame in, so each falls just after a change of
    // picture. The two pictures are told apart by their widths, 30 and 34.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        widths.push_back(hand->getContentSize().width);
        advance(0.3 - kFrame);
    }
    EXPECT_EQ(widths, (std::vector<float>{30.f, 34.f, 30.f, 34.f, 30.f}));
}

TEST_F(MoxiEffectLayerTest, RubbingHandArcsAboveGoingLeftAndBelowComingBack) {
    layer->addCricleHead(target);
    Node* hand = hint("circle_head");
    ASSERT_NE(hand, nullptr);
    // This hand sits at z order 0, while the arrow and the other two hands use 101.
    EXPECT_EQ(hand->getLocalZOrder(), 0);
    EXPECT_EQ(hand->getAnchorPoint(), (Vec2{0.2f, 1.f}));
    EXPECT_FLOAT_EQ(hand->getScale(), 1.5f);
    // The path is a circle of radius 50 around the target's position, starting at its right, 500 +
    // 50. One turn takes a second, so each quarter second reaches the next of top, left, bottom
    // and right.
    expectAt(hand, {550.f, 250.f});
    advance(0.25);
    expectAt(hand, {500.f, 300.f}, 3.f);
    advance(0.25);
    expectAt(hand, {450.f, 250.f}, 3.f);
    advance(0.25);
    expectAt(hand, {500.f, 200.f}, 3.f);
    advance(0.25);
    expectAt(hand, {550.f, 250.f}, 3.f);
}

TEST_F(MoxiEffectLayerTest, DraggingHandRunsFromStartToEndInEveryForm) {
    // The window positions of the target and the other node, which the node forms must arrive at
    // by conversion.
    const Vec2 t{500.f, 250.f}, o{10.f, 20.f};
    // One way of asking for the drag hint, with the start and end it should give. The form with a
    // single node has no end point, so the hand runs right by a third of the window's width: 500 +
    // 1020 / 3 = 840.
    struct Case {
        const char* form;
        std::function<void()> add;
        Vec2 from, to;
    };
    const Case cases[] = {
        {"two points", [&] { layer->addMoveHead(Vec2{1.f, 2.f}, Vec2{301.f, 402.f}); }, {1.f, 2.f}, {301.f, 402.f}},
        {"node and point", [&] { layer->addMoveHead(target, Vec2{800.f, 250.f}); }, t, {800.f, 250.f}},
        {"two nodes", [&] { layer->addMoveHead(target, other); }, t, o},
        {"one node", [&] { layer->addMoveHead(target); }, t, {t.x + 1020.f / 3.f, t.y}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        c.add();
        ASSERT_EQ(named("move_head"), 1u);
        Node* hand = hint("move_head");
        EXPECT_EQ(hand->getLocalZOrder(), 101);
        EXPECT_EQ(hand->getAnchorPoint(), (Vec2{0.2f, 1.f}));
        expectAt(hand, c.from);
        // Two frames of travel.
        const float slack = 2.f / 60.f * std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)) + 0.5f;
        // Half of the one-second run. The slack grows with the distance: a path of 340 units
        // allows 2 / 60 x 340 + 0.5 = 11.8.
        advance(0.5);
        expectAt(hand, {(c.from.x + c.to.x) / 2.f, (c.from.y + c.to.y) / 2.f}, slack);
        // Ends one frame before the full second, while the hand is still at the far end.
        advance(0.5 - kFrame);
        expectAt(hand, c.to, slack);
        // This reaches 1.017 s, later than the end of the jump at 1.01 s, so the hand must be back
        // at its start.
        advance(2 * kFrame); // the 0.01 s jump back
        expectAt(hand, c.from, slack);
    }
}

// The second request of each kind goes to the other node, so the position shows which request won.
// The plain node has no content size, and its centre is therefore its position.
TEST_F(MoxiEffectLayerTest, AHintOfAKindReplacesTheEarlierOneAndRemovingIsSafe) {
    layer->addClickHead(target, HEAD_CENTER);
    layer->addClickHead(other, HEAD_NONE);
    EXPECT_EQ(named("click_head"), 1u);
    expectAt(hint("click_head"), {10.f, 20.f});

    layer->addInstructHead(target, HEAD_CENTER, 0, false);
    layer->addInstructHead(other, HEAD_CENTER, 0, false);
    EXPECT_EQ(named("instruct_head"), 1u);
    expectAt(hint("instruct_head"), {10.f, 20.f});

    layer->addCricleHead(target);
    layer->addCricleHead(other);
    EXPECT_EQ(named("circle_head"), 1u);
    // The circle starts 50 to the right of the node, 10 + 50 = 60.
    expectAt(hint("circle_head"), {60.f, 20.f});

    layer->addMoveHead(target, other);
    layer->addMoveHead(other, target);
    EXPECT_EQ(named("move_head"), 1u);
    expectAt(hint("move_head"), {10.f, 20.f});
    // Replacement works within a kind: one hint of each of the four kinds stays on the layer.
    EXPECT_EQ(layer->getChildrenCount(), 4u);

    layer->removeClickHead();
    layer->removeInstructHead();
    layer->removeCricleHead();
    layer->removeMoveHead();
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // A second round of removals finds nothing and must pass quietly.
    layer->removeClickHead();
    layer->removeInstructHead();
    layer->removeCricleHead();
    layer->removeMoveHead();
    // Without a node to point at, no hint may be added.
    layer->addClickHead(nullptr, HEAD_CENTER);
    layer->addMoveHead(nullptr, other);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// The same tap is made twice, with the copy on the layer and after it has gone; only the second
// may reach the view below.
TEST_F(MoxiEffectLayerTest, ADraggedCopySwallowsNewTouchesUntilItGoes) {
    std::vector<std::string> log;
    MoxiMainLayer::getInstance()->addUINode(fctest::LoggingView<MoxiBaseView>::create(&log, "scene", true));
    auto* copy = Node::create();
    // A plain node plays the dragged copy. The name is the one the list strip's copies carry on
    // this layer.
    copy->setName("drop_view");
    layer->addChild(copy, 100);
    frames(1);
    fctest::TouchInjector touch;
    touch.tap({50.f, 50.f});
    EXPECT_TRUE(log.empty());
    copy->removeFromParent(true);
    touch.tap({50.f, 50.f});
    EXPECT_EQ(fctest::joined(log), "scene:began scene:ended");
}

TEST_F(MoxiEffectLayerTest, StarsComeFiveATickAndEachLives1_1s) {
    // A fixed seed makes the random places and sizes the same on each run with the same library.
    std::srand(7);
    layer->setIsScreenStar(true);
    EXPECT_TRUE(layer->getIsScreenStar());
    // One tick of 0.1 s and a frame to spare, so exactly one batch of five has come.
    advance(0.1 + kFrame);
    ASSERT_EQ(layer->getChildrenCount(), 5u);
    for (Node* star : layer->getChildren()) {
        EXPECT_EQ(star->getContentSize(), (engine::Size{8.f, 12.f}));
        EXPECT_GE(star->getPositionX(), 0.f);
        // The range is half open: a star may lie at 0 but not at the window's width of 1020, and
        // likewise for the height of 2048.
        EXPECT_LT(star->getPositionX(), 1020.f);
        EXPECT_GE(star->getPositionY(), 0.f);
        EXPECT_LT(star->getPositionY(), 2048.f);
    }
    size_t most = 0;
    std::set<float> grown;
    // Three seconds is well beyond one lifetime, so the number of stars levels off. A life of 1.1
    // s spans 11 ticks of five stars, which gives the limit of 55; 50 allows for one batch lost to
    // frame timing.
    for (int i = 0; i < 180; ++i) {
        frames(1);
        most = std::max(most, layer->getChildrenCount());
        // A star begins to turn when it has finished growing, so a rotation above zero means its
        // scale is final.
        for (Node* star : layer->getChildren())
            if (star->getRotation() > 0.f) grown.insert(star->getScale()); // done growing
    }
    EXPECT_LE(most, 55u);
    EXPECT_GE(most, 50u);
    for (float s : grown) {
        // A final scale of 0.6, for example, gives 0.6 / 2 x 10 = 3 tenths. A size of zero is
        // allowed.
        const float tenths = s / 2.f * 10.f; // a tenth of the big scale 2, 0 to 9 of them
        EXPECT_NEAR(tenths, std::round(tenths), 1e-4f) << s;
        EXPECT_LE(std::round(tenths), 9.f);
    }
    layer->setIsScreenStar(false);
    // Lets a tick that was already due pass before the count is taken.
    advance(0.1);
    const size_t left = layer->getChildrenCount();
    advance(0.1);
    EXPECT_LE(layer->getChildrenCount(), left); // no new ones
    // Together with the 0.2 s above this outlasts a whole life, so the last stars must have
    // removed themselves.
    advance(1.1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// One star: grows in 0.3 s, turns to 20 degrees in 0.5 s, fades out in 0.3 s, then goes.
TEST_F(MoxiEffectLayerTest, AStarGrowsTurnsFadesAndGoes) {
    // Called directly, without the tick, so exactly one batch exists and its timing starts here.
    layer->addScreenStar();
    ASSERT_EQ(layer->getChildrenCount(), 5u);
    // The reference keeps the star alive after it leaves the layer; its parent and opacity are
    // read once more at the end.
    engine::RefPtr<Node> star(layer->getChildren()[0]);
    EXPECT_EQ(star->getScale(), 0.f);
    advance(0.8); // grown and turned; the fade has not yet begun
    EXPECT_FLOAT_EQ(star->getRotation(), 20.f);
    EXPECT_EQ(star->getOpacity(), 255);
    EXPECT_EQ(star->getParent(), layer);
    advance(0.15);
    EXPECT_GT(star->getOpacity(), 0);
    EXPECT_LT(star->getOpacity(), 255);
    // The total is now 0.8 + 0.15 + 0.15 = 1.1 s and one frame, just past the end of the fade.
    advance(0.15 + kFrame);
    EXPECT_EQ(star->getParent(), nullptr);
    EXPECT_EQ(star->getOpacity(), 0);
}

// The switch stays on throughout, but stars may come only while the layer is on the scene.
TEST_F(MoxiEffectLayerTest, TheTickStopsWhenTheLayerLeaves) {
    layer->setIsScreenStar(true);
    layer->removeFromParent(false);
    advance(0.5);
    // Half a second would have brought five batches had the tick gone on.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    scene()->addChild(layer);
    // Back on the scene the tick starts again by itself, without another call to setIsScreenStar.
    advance(0.1 + kFrame);
    EXPECT_EQ(layer->getChildrenCount(), 5u);
}

TEST_F(MoxiEffectLayerTest, ParticlesSitAtThePointOrTheNodeScaledToTheScreenAndStay) {
    // The particle count of 17 serves as a mark that shows the right file was read.
    writeParticle("particle/xiaoxing.plist", 17);
    layer->addParticle("xiaoxing.plist", Vec2{300.f, 400.f});
    layer->addParticle("xiaoxing.plist", target);
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    auto* first = dynamic_cast<engine::ParticleSystem*>(layer->getChildren()[0]);
    auto* second = dynamic_cast<engine::ParticleSystem*>(layer->getChildren()[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getTotalParticles(), 17);
    expectAt(first, {300.f, 400.f});
    expectAt(second, {500.f, 250.f});
    EXPECT_FLOAT_EQ(first->getScale(), 1.5f);
    // Finished systems do not leave by themselves, so they add up on the layer until something
    // removes them.
    advance(3.0); // long finished, still there
    EXPECT_TRUE(first->isFinished());
    EXPECT_EQ(layer->getChildrenCount(), 2u);
    // A missing list is the engine's concern: an empty system, no crash.
    layer->addParticle("nothing.plist", Vec2{1.f, 1.f});
    EXPECT_EQ(layer->getChildrenCount(), 3u);
}

// --- Effect manager ------------------------------------------------------------------------

class MoxiEffectManagerTest : public MoxiEffectLayerTest {};

// Each file gets its own particle count, so the counts found on the layer tell which files were
// picked: 11 to 13, 21 to 24, or 31.
TEST_F(MoxiEffectManagerTest, BursePicksAmongTheirFilesWithTheChime) {
    for (int n = 1; n <= 3; ++n) writeParticle("particle/sanhua" + std::to_string(n) + ".plist", 10 + n);
    for (int n = 1; n <= 4; ++n) writeParticle("particle/wancheng" + std::to_string(n) + ".plist", 20 + n);
    writeParticle("particle/texiao1.plist", 31);
    struct Case {
        const char* what;
        void (MoxiEffectManager::*add)(Node*);
        std::set<int> lists;
    };
    const Case cases[] = {
        {"dressed", &MoxiEffectManager::addDressUpPar, {11, 12, 13}},
        {"finished", &MoxiEffectManager::addFinishedPar, {21, 22, 23, 24}},
        {"birth", &MoxiEffectManager::addchushengPar, {31}},
    };
    // With a fixed seed the picks repeat from run to run, and 60 of them are plenty to meet each
    // of at most four files.
    std::srand(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer->removeAllChildren(true);
        // The layer and the sound record are emptied for each case, so files and chimes of an
        // earlier one are not counted again.
        recorder->clearCalls();
        for (int i = 0; i < 60; ++i) (MoxiEffectManager::getInstance().*c.add)(target);
        std::set<int> seen;
        for (Node* n : layer->getChildren()) {
            auto* p = dynamic_cast<engine::ParticleSystem*>(n);
            ASSERT_NE(p, nullptr);
            seen.insert(p->getTotalParticles());
            expectAt(p, {500.f, 250.f});
        }
        EXPECT_EQ(seen, c.lists);
        // One chime for each call, whichever file was picked.
        EXPECT_EQ(playedEffects(), std::vector<std::string>(60, "lingling.mp3"));
    }
}

// The bounce takes 0.2 s up to 1.2 times the starting scale, here 2 x 1.2 = 2.4, and 0.2 s back.
// The callback is due when both halves are over.
TEST_F(MoxiEffectManagerTest, PressBounceGrowsAndComesBackAndCallsBackAfter0_4s) {
    target->setScale(2.f);
    int calls = 0;
    MoxiEffectManager::getInstance().playBigToSmall(target, [&] { ++calls; });
    advance(0.2);
    EXPECT_NEAR(target->getScale(), 2.4f, 1e-3f);
    // Two frames before 0.4 s the callback must still be waiting; three frames later it must have
    // run exactly once.
    advance(0.2 - 2 * kFrame);
    EXPECT_EQ(calls, 0);
    advance(3 * kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(target->getScale(), 2.f);
    EXPECT_FLOAT_EQ(target->getScaleY(), 2.f);

    MoxiEffectManager::getInstance().playBigToSmall(other, nullptr);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u); // the bounce only, no waiting call
    advance(1.0);
    EXPECT_TRUE(playedEffects().empty()); // no sound
}

// Both halves of the bounce ease back-out: past 1.2 x on the way up, below the start on the way
// back.
TEST_F(MoxiEffectManagerTest, PressBounceOvershootsBothWays) {
    target->setScale(2.f);
    MoxiEffectManager::getInstance().playBigToSmall(target, nullptr);
    float highest = 0.f, lowestAfterTop = 1e9f;
    bool topped = false;
    // Thirty frames are half a second, enough for the whole 0.4 s bounce.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, target->getScale());
        // Set once the scale has passed 2.4 and begun to fall, so the low start of the way up is
        // not taken for the dip on the way back.
        if (highest > 2.4f && target->getScale() < highest) topped = true;
        if (topped) lowestAfterTop = std::min(lowestAfterTop, target->getScale());
    }
    // Back-out passes its target by about a tenth of the way.
    EXPECT_GT(highest, 2.4f + 0.05f * 0.4f);
    // The scale travels 0.4 each way, so a tenth is 0.04. Half of that is asked for, which means a
    // top above 2.42 and a dip below 1.98.
    EXPECT_LT(lowestAfterTop, 2.f - 0.05f * 0.4f);
    EXPECT_FLOAT_EQ(target->getScale(), 2.f);
}

// The width goes to 0.8 of its start, 2 x 0.8 = 1.6, and is back by 0.45 s, while the height keeps
// its value.
TEST_F(MoxiEffectManagerTest, SqueezeNarrowsOnlyTheWidth) {
    target->setScale(2.f);
    MoxiEffectManager::getInstance().playFineToWide(target);
    advance(0.2);
    EXPECT_NEAR(target->getScaleX(), 1.6f, 1e-3f);
    EXPECT_NEAR(target->getScaleY(), 2.f, 1e-3f);
    advance(0.25);
    EXPECT_FLOAT_EQ(target->getScaleX(), 2.f);
}

} // namespace
