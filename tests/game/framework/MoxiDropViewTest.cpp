/*
 * Drives drags on a small tray view by calling its drop handlers directly with a hand-made touch,
 * then checks the scene tree after each step. A start puts a copy of the dragged node, and a trail
 * if asked for, on the effect layer, while the node itself stays in its holder under the main
 * layer. Moves carry the copy along, and ending or removing the drop flies it back to the node's
 * place over simulated time. The tests therefore read two trees: the tray's for what is visible,
 * the effect layer's for what is out. The fixture sets the drop node once, and a finished fly-back
 * clears it, so a test that drags again after one has to set it again.
 */
#include "ViewFixture.h"

#include "framework/MoxiDropView.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/event/Touch.h"
#include "engine/fx/MotionStreak.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

// A tray of one tool: the tool (tag 3) with two shadows of its own, one shadow of another tool
// and a plain sibling that happens to share the tag.
class Tray : public MoxiDropView {
public:
    static Tray* create() { return finishCreate(new (std::nothrow) Tray()); }
    // Has to have run by the time addChild returns, because SetUp passes `tool` to setDropNode
    // straight afterwards.
    void onRun() override {
        holder = Node::create();
        holder->setPosition(300.f, 200.f);
        addChild(holder);
        tool = Sprite::create("tool.png");
        tool->setTag(3);
        // In the holder's space: with the tray and the main layer at the origin the tool stands at
        // (300 + 100, 200 + 50) = (400, 250) in the world, the target of a fly-back.
        tool->setPosition(100.f, 50.f);
        holder->addChild(tool);
        // The order matters: the tests expect shadows[0] and shadows[2] to follow the tool and
        // shadows[1], with tag 4, to be left alone.
        for (int tag : {3, 4, 3}) {
            Sprite* shadow = Sprite::create("tool.png");
            shadow->setName(kShadowName);
            shadow->setTag(tag);
            holder->addChild(shadow);
            shadows.push_back(shadow);
        }
        // Doubles as a drop node that is not a Sprite and so has no picture of its own to copy.
        other = Node::create();
        other->setTag(3);
        holder->addChild(other);
    }
    // Plain pointers into the scene tree, which owns the nodes. A test that destroys one has to
    // clear the pointer itself.
    Node* holder = nullptr;
    Sprite* tool = nullptr;
    std::vector<Node*> shadows; // tags 3, 4, 3
    Node* other = nullptr;

private:
    Tray() = default;
};

// A window of 1020 x 2048: the design unit is 1.5, so the copy's and the trail's sizes show it.
class MoxiDropViewTest : public fctest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // Set before the layers and the tray are built, so that whatever they measure while being
        // created already sees this window.
        engine::Director::getInstance().setWinSize({1020.f, 2048.f});
        // Written before Tray::create() because onRun loads tool.png. The two pictures differ in
        // size, 44 x 58 against 62 x 36, so a content size tells which one a copy shows.
        writePicture("tool.png", 44, 58);
        writePicture("item.png", 62, 36);
        writePicture("common/streak.png", 16, 64);
        addLayers();
        tray = Tray::create();
        MoxiMainLayer::getInstance()->addChild(tray);
        tray->setDropNode(tray->tool);
    }

    MoxiEffectLayer* effect() const { return MoxiEffectLayer::getInstance(); }
    // A touch that is handed straight to the drop handlers instead of being dispatched. The
    // caller's RefPtr keeps it alive while the handlers get the raw pointer.
    RefPtr<engine::Touch> finger(Vec2 at) { return engine::makeRef<engine::Touch>(0, at); }
    // Looks at direct children only, so a copy that was moved onto another node no longer counts.
    std::vector<Node*> copiesOnLayer() const {
        std::vector<Node*> out;
        for (Node* c : effect()->getChildren())
            if (c->getName() == "drop_view") out.push_back(c);
        return out;
    }
    size_t trailsOnLayer() const {
        size_t n = 0;
        // The comparison adds 1 for a streak and 0 for another kind of child.
        for (Node* c : effect()->getChildren()) n += dynamic_cast<engine::MotionStreak*>(c) != nullptr;
        return n;
    }

    Tray* tray = nullptr;
};

TEST_F(MoxiDropViewTest, StartingHidesTheNodeAndItsOwnShadowsAndPutsACopyUnderTheFinger) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    // After the touch come the picture to show (empty for the node's own), whether the node stays
    // visible, and whether a trail follows.
    tray->onDropBegin(t.get(), "", false, false);

    EXPECT_FALSE(tray->tool->isVisible());
    EXPECT_FALSE(tray->shadows[0]->isVisible());
    EXPECT_TRUE(tray->shadows[1]->isVisible()) << "a shadow of another tag stays";
    EXPECT_FALSE(tray->shadows[2]->isVisible());
    EXPECT_TRUE(tray->other->isVisible()) << "only siblings named yingzi are shadows";

    Sprite* copy = tray->getDropingView();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), effect());
    EXPECT_EQ(copy->getName(), "drop_view");
    EXPECT_EQ(copy->getLocalZOrder(), 100) << "above dialogs, below the hint hands at 101";
    EXPECT_EQ(copy->getTexture(), tray->tool->getTexture()) << "an empty name shows the node's own picture";
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 1.5f);
    EXPECT_EQ(copy->getPosition(), Vec2(500.f, 700.f));
    EXPECT_EQ(tray->getTrail(), nullptr) << "no trail asked for";

    // The copy follows the finger.
    t->moveTo({520.f, 650.f});
    tray->onDropMove(t.get());
    EXPECT_EQ(copy->getPosition(), Vec2(520.f, 650.f));
}

TEST_F(MoxiDropViewTest, AKeptVisibleNodeStaysWithItsShadowsWhileAPictureFollows) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->onDropBegin(t.get(), "item.png", true, false);
    EXPECT_TRUE(tray->tool->isVisible());
    for (Node* s : tray->shadows) EXPECT_TRUE(s->isVisible());
    ASSERT_NE(tray->getDropingView(), nullptr);
    EXPECT_EQ(tray->getDropingView()->getContentSize(), engine::Size(62.f, 36.f));
}

TEST_F(MoxiDropViewTest, TheCopyFliesBackAndTheNodeShowsOrStaysHidden) {
    struct Case {
        int visible;
        bool toolShown;
    };
    for (const Case c : {Case{DROP_NODE_SHOW, true}, Case{DROP_NODE_HIDE, false}}) {
        SCOPED_TRACE(c.visible);
        // The fly-back of the previous round left the drop node null, so without this the second
        // start would have nothing to drag.
        tray->setDropNode(tray->tool);
        RefPtr<engine::Touch> t = finger({800.f, 1500.f});
        tray->onDropBegin(t.get(), "", false, false);
        // Weak, so the test does not keep the copy alive and can see it destroyed on arrival.
        engine::WeakPtr<Sprite> copy(tray->getDropingView());
        tray->onRemoveDropView(c.visible);

        // Half way back: still out, between the finger and the tool's place in the world.
        const Vec2 home = tray->holder->convertToWorldSpace(tray->tool->getPosition());
        advance(0.15);
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_LT(copy->getPositionX(), 800.f);
        EXPECT_GT(copy->getPositionX(), home.x);
        EXPECT_FALSE(tray->tool->isVisible());

        // 0.15 + 0.2 = 0.35 seconds in all, which is past the end of the flight.
        advance(0.2);
        EXPECT_EQ(copy.get(), nullptr) << "removed once it arrived";
        EXPECT_TRUE(copiesOnLayer().empty());
        EXPECT_EQ(tray->tool->isVisible(), c.toolShown);
        EXPECT_EQ(tray->shadows[0]->isVisible(), c.toolShown);
        EXPECT_EQ(tray->shadows[2]->isVisible(), c.toolShown);
        EXPECT_TRUE(tray->shadows[1]->isVisible());
        EXPECT_EQ(tray->getDropNode(), nullptr);
        EXPECT_EQ(tray->getDropingView(), nullptr);
    }
}

// The copy lands on the drop node's place in window pixels through every transform between:
// a lifted main layer (as while the banner shows), a moved view, a moved, anchored holder
// scaled differently on each axis.
TEST_F(MoxiDropViewTest, TheCopyLandsOnTheNodesPlaceInTheWindow) {
    // Lifts the tool's tree but not the effect layer the copy lives on. A target that ignored the
    // lift would be at y = 275 instead of 340.
    MoxiMainLayer::getInstance()->setPositionY(65.f);
    tray->setPosition(40.f, 60.f);
    tray->holder->setContentSize({80.f, 40.f});
    tray->holder->setAnchorPoint({0.5f, 0.5f});
    tray->holder->setScale(1.5f, 0.5f);
    // The tool at (100, 50) in the holder: (100 - 40, 50 - 20) scaled is (90, 15); plus the
    // holder's (300, 200), the view's (40, 60) and the lift (0, 65).
    const Vec2 home{90.f + 300.f + 40.f, 15.f + 200.f + 60.f + 65.f};

    RefPtr<engine::Touch> t = finger({800.f, 1500.f});
    tray->onDropBegin(t.get(), "", false, false);
    // A strong reference this time: the copy is taken off its layer on arrival and must outlive
    // that for its last position to be read.
    RefPtr<Sprite> copy(tray->getDropingView());
    ASSERT_NE(copy, nullptr);
    tray->onRemoveDropView(DROP_NODE_SHOW);
    advance(0.35);
    EXPECT_EQ(copy->getParent(), nullptr) << "it arrived and was taken off";
    // Home works out at (430, 340). The small tolerance allows for float rounding through the
    // chain of transforms and the movement.
    EXPECT_NEAR(copy->getPositionX(), home.x, 0.01f);
    EXPECT_NEAR(copy->getPositionY(), home.y, 0.01f);
}

TEST_F(MoxiDropViewTest, LiftingTheFingerFliesBackByDefaultAndTakesTheTrail) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->onDropBegin(t.get(), "", false, true);
    engine::MotionStreak* trail = tray->getTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParent(), effect());
    EXPECT_FLOAT_EQ(trail->getStrokeWidth(), 15.f) << "10 design units";
    EXPECT_FLOAT_EQ(trail->getFadeTime(), 1.f);
    EXPECT_EQ(trail->getPosition(), Vec2(500.f, 700.f));
    t->moveTo({450.f, 720.f});
    tray->onDropMove(t.get());
    EXPECT_EQ(trail->getPosition(), Vec2(450.f, 720.f));

    tray->onDropEnd(t.get());
    // No time has passed since the finger was lifted: the trail goes within the same call, while
    // the copy still needs its flight.
    EXPECT_EQ(tray->getTrail(), nullptr);
    EXPECT_EQ(trailsOnLayer(), 0u);
    advance(0.35);
    EXPECT_TRUE(tray->tool->isVisible());
    EXPECT_TRUE(copiesOnLayer().empty());
}

TEST_F(MoxiDropViewTest, ASecondStartReplacesTheTrailAndTheCopy) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->onDropBegin(t.get(), "", false, true);
    engine::WeakPtr<engine::MotionStreak> first(tray->getTrail());
    // Starts again with no end in between, so the first copy and trail are still out and the tool
    // is already hidden.
    tray->onDropBegin(t.get(), "", false, true);
    // The weak pointer turns null only when the streak is destroyed, so a frame is run to let
    // pending releases happen.
    frames(1);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_NE(tray->getTrail(), nullptr);
    EXPECT_EQ(trailsOnLayer(), 1u);
    EXPECT_EQ(copiesOnLayer().size(), 1u) << "an old copy left out would swallow every touch";
}

TEST_F(MoxiDropViewTest, WithoutACopyNothingMovesAndTheNodeStaysAsItIs) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    // No drag has started yet, so each handler is called with neither a copy nor a trail to work
    // on.
    tray->onDropMove(t.get());
    tray->onRemoveDropView(DROP_NODE_SHOW);
    tray->onDropEnd(t.get());
    advance(0.5);
    EXPECT_EQ(tray->getDropNode(), tray->tool) << "no fly-back started, the node stays set";
    EXPECT_TRUE(tray->tool->isVisible());

    // The switch empties the effect layer in the middle of a drag.
    tray->onDropBegin(t.get(), "", false, true);
    effect()->removeAllChildren();
    frames(1);
    EXPECT_EQ(tray->getDropingView(), nullptr);
    EXPECT_EQ(tray->getTrail(), nullptr);
    tray->onDropMove(t.get());
    tray->onDropEnd(t.get());
    advance(0.5);
    EXPECT_EQ(tray->getDropNode(), tray->tool);
    // The start hid the tool, and only a finished fly-back shows it again. None ran here, unlike
    // in the first half, where the tool was never hidden.
    EXPECT_FALSE(tray->tool->isVisible());
}

TEST_F(MoxiDropViewTest, ACopyTheRoomTookAwayIsNoLongerTheViewsCopy) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->onDropBegin(t.get(), "", false, false);
    // The strong reference keeps the sprite alive once it is off the layer, so the null from
    // getDropingView() comes from the lost parent and not from destruction.
    RefPtr<Sprite> taken(tray->getDropingView()); // a room keeps it a moment for its own effect
    taken->removeFromParent();
    EXPECT_EQ(tray->getDropingView(), nullptr);
    tray->onRemoveDropView(DROP_NODE_SHOW);
    advance(0.5);
    EXPECT_EQ(taken->getParent(), nullptr) << "the view does not put it back or fly it";
}

// A room that takes the drop may move the copy onto a node of its own (an item put on the pet):
// the copy is the room's from then on, and nothing the view does later takes it away.
TEST_F(MoxiDropViewTest, ACopyTheRoomMovedElsewhereStaysWhereTheRoomPutIt) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    struct Case {
        const char* then;
        std::function<void()> act;
    };
    // The actions capture `this` and not the tray, because the loop below replaces the tray before
    // each one runs.
    const Case cases[] = {
        {"the view leaves the scene and goes", [this] { tray->removeFromParent(); }},
        {"the next drag starts",
         [this, &t] {
             tray->setDropNode(tray->tool);
             tray->onDropBegin(t.get(), "", false, false);
         }},
        {"a fly-back is asked for", [this] { tray->onRemoveDropView(DROP_NODE_SHOW); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        // Starts each case from a new tray, since the first case takes its tray out of the scene.
        // This also clears away the plate of the case before.
        MoxiMainLayer::getInstance()->removeAllChildren();
        tray = Tray::create();
        MoxiMainLayer::getInstance()->addChild(tray);
        tray->setDropNode(tray->tool);
        Node* plate = Node::create();
        MoxiMainLayer::getInstance()->addChild(plate);

        tray->onDropBegin(t.get(), "", false, false);
        RefPtr<Sprite> copy(tray->getDropingView());
        ASSERT_NE(copy, nullptr);
        // The local RefPtr carries the copy over the moment between its two parents. Afterwards it
        // has a parent again, so the view can disown it only by noticing that the parent is not
        // the effect layer.
        copy->removeFromParent(false);
        plate->addChild(copy.get());
        EXPECT_EQ(tray->getDropingView(), nullptr) << "no longer the view's copy";

        c.act();
        // Longer than a whole flight, so a fly-back started by mistake would have taken the copy
        // off the plate by now.
        advance(0.5);
        EXPECT_EQ(copy->getParent(), plate);
    }
}

TEST_F(MoxiDropViewTest, AViewLeavingTheSceneTakesItsCopyAndTrailAlongSoTouchesFlowAgain) {
    std::vector<std::string> log;
    auto* below = fctest::LoggingView<MoxiBaseView>::create(&log, "scene", true);
    // Placed at -1, beneath the tray, to record the touches that get through the layers above it.
    MoxiMainLayer::getInstance()->addChild(below, -1);
    fctest::TouchInjector touch;

    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->onDropBegin(t.get(), "", false, true);
    // The tap is far from the copy, which is 66 x 87 pixels around (500, 700). Swallowing thus
    // does not depend on hitting the copy.
    touch.up(touch.down({100.f, 100.f}));
    EXPECT_EQ(fctest::joined(log), "") << "the effect layer swallows while the copy is out";

    // Still held elsewhere, so it is leaving the scene (not being freed) that counts.
    RefPtr<Tray> held(tray);
    tray->removeFromParent();
    EXPECT_TRUE(copiesOnLayer().empty());
    EXPECT_EQ(trailsOnLayer(), 0u);
    touch.up(touch.down({100.f, 100.f}));
    EXPECT_EQ(fctest::joined(log), "scene:began scene:ended");
}

TEST_F(MoxiDropViewTest, AStartWithoutWhatItNeedsStartsNothing) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->setDropNode(nullptr);
    tray->onDropBegin(t.get(), "", false, false);
    EXPECT_TRUE(copiesOnLayer().empty());

    tray->setDropNode(tray->other); // not a sprite, and no picture given
    tray->onDropBegin(t.get(), "", false, false);
    EXPECT_TRUE(copiesOnLayer().empty());
    EXPECT_TRUE(tray->other->isVisible());
    // This shadow shares tag 3 with `other`, so it would be hidden if the start hid anything
    // before finding that there is no picture to show.
    EXPECT_TRUE(tray->shadows[0]->isVisible());
}

TEST_F(MoxiDropViewTest, ADestroyedDropNodeLetsTheCopyGoWithoutFlying) {
    RefPtr<engine::Touch> t = finger({500.f, 700.f});
    tray->onDropBegin(t.get(), "", false, false);
    tray->tool->removeFromParent();
    // The fixture's own pointer would dangle once the tool is destroyed.
    tray->tool = nullptr;
    frames(1);
    EXPECT_EQ(tray->getDropNode(), nullptr);
    tray->onRemoveDropView(DROP_NODE_SHOW);
    // Checked without advancing time: with no node left to give a target, the copy is dropped at
    // once instead of flying.
    EXPECT_TRUE(copiesOnLayer().empty());
}

TEST_F(MoxiDropViewTest, CloningKeepsTheLookAndShadowsAreFoundByTag) {
    Sprite* original = Sprite::create("tool.png");
    // Each value differs from a new sprite's default, and the two scales differ from each other,
    // so a property that was skipped or swapped shows up below.
    original->setRotation(30.f);
    original->setFlippedX(true);
    original->setAnchorPoint({0.2f, 0.9f});
    original->setScale(1.5f, 0.5f);
    Sprite* a = Sprite::create("item.png");
    a->setName("a");
    a->setPosition(4.f, 5.f);
    a->setVisible(false);
    original->addChild(a);
    // The second child is needed for `a` to be copied at all: children are cloned from two
    // upwards, as the single-child check below shows.
    original->addChild(Sprite::create("item.png"));

    Sprite* copy = MoxiDropView::cloneSprite(original);
    EXPECT_EQ(copy->getTexture(), original->getTexture());
    EXPECT_EQ(copy->getRotation(), 30.f);
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.2f, 0.9f));
    EXPECT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_EQ(copy->getScaleY(), 0.5f);
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_EQ(copy->getChildren()[0]->getName(), "a");
    EXPECT_EQ(copy->getChildren()[0]->getPosition(), Vec2(4.f, 5.f));
    EXPECT_FALSE(copy->getChildren()[0]->isVisible());

    Sprite* single = Sprite::create("tool.png");
    single->addChild(Sprite::create("item.png"));
    EXPECT_EQ(MoxiDropView::cloneSprite(single)->getChildrenCount(), 0u) << "one child is not copied";
    EXPECT_EQ(MoxiDropView::cloneSprite(nullptr), nullptr);

    // Both shadows[0] and shadows[2] carry tag 3, and the first in child order is returned.
    EXPECT_EQ(MoxiDropView::getYingZi(tray->tool), tray->shadows[0]);
    // None of the shadows has tag 9, so the name alone is not enough for a match.
    tray->tool->setTag(9);
    EXPECT_EQ(MoxiDropView::getYingZi(tray->tool), nullptr);
}

} // namespace
