/*
 * Puts views and dialogs into a running scene, sends touches and steps frames, and checks who
 * hears a touch, when throttled sounds play, what counts as a hit and how hints move. The logging
 * views append their name and the event to one shared list, so a joined string shows the order
 * across views. Layers have to be added before the views that go into them, and a frame is stepped
 * before most touches. The later fixtures build on the first one, adding a way to wait for a given
 * tick and a shifted view with two boxes for the hint tests.
 */
#include "ViewFixture.h"

#include "engine/action/ActionMove.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/Sprite.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;
using engine::Vec2;
using fctest::joined;
using fctest::LoggingView;

using SceneView = LoggingView<MoxiBaseView>;
using UIDialog = LoggingView<MoxiUIView>;
using SDialog = LoggingView<SUIView>;

class MoxiBaseViewTest : public fctest::ViewFixture {
protected:
    engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance().getEventDispatcher(); }

    // Views get the address of this list when they are created, so one list records events of
    // different views in the order they happened.
    std::vector<std::string> log;
    fctest::TouchInjector touch;
};

TEST_F(MoxiBaseViewTest, CreateBuildsTheViewOnceBeforeItHasAParent) {
    SceneView* view = SceneView::create(&log, "v", false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->runs, 1);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(view->getEffectTick(), 0);
    EXPECT_EQ(view->getClickNode(), nullptr);
    EXPECT_EQ(view->getUINode(), nullptr);
    EXPECT_EQ(view->getUIBgNode(), nullptr);
    EXPECT_FALSE(view->getIsClose());

    // Nobody took it: the frame's pool frees it.
    engine::WeakPtr<SceneView> weak(view);
    // A weak pointer does not keep the view alive, so reading null after the drain shows that the
    // pool held the last reference. A caller that wants to keep a created view must add it to a
    // parent or retain it before the frame ends.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(weak.get(), nullptr);
}

// 2 is binary 10 and has a clear lowest bit, so the view counts as open; 3 is binary 11 and counts
// as closed.
TEST_F(MoxiBaseViewTest, SetIsCloseKeepsOnlyTheLowestBit) {
    MoxiBaseView* view = MoxiBaseView::create();
    view->setIsClose(2);
    EXPECT_FALSE(view->getIsClose());
    view->setIsClose(3);
    EXPECT_TRUE(view->getIsClose());
}

// Who is asked, in which order, and who gets the rest of the touch, for every mix of claims.
TEST_F(MoxiBaseViewTest, TouchOrderFollowsTheFixedPrioritiesThenTheDrawingOrder) {
    // The flags stand in the order in which the listeners are asked, which makes a row readable
    // from left to right: the first true one ends the chain.
    struct Case {
        bool sClaims, uiClaims, dragging, listClaims, popupClaims, barClaims, sceneClaims;
        const char* expected;
    };
    // A listener that refuses gets no further event, so "ended" appears for the claiming one
    // alone. In the drag row nobody logs an end, because the effect layer takes the touch without
    // writing to the list, and the listeners behind it are not even asked.
    const Case cases[] = {
        {true, true, true, true, true, true, true, "s:began s:ended"},
        {false, true, true, true, true, true, true, "s:began ui:began ui:ended"},
        // A drag in progress: the effect layer swallows the touch after the dialogs.
        {false, false, true, true, true, true, true, "s:began ui:began"},
        {false, false, false, true, true, true, true, "s:began ui:began list:began list:ended"},
        {false, false, false, false, true, true, true, "s:began ui:began list:began popup:began popup:ended"},
        {false, false, false, false, false, true, true,
         "s:began ui:began list:began popup:began bar:began bar:ended"},
        {false, false, false, false, false, false, true,
         "s:began ui:began list:began popup:began bar:began scene:began scene:ended"},
        {false, false, false, false, false, false, false, "s:began ui:began list:began popup:began bar:began scene:began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Every case starts from a rebuilt scene; otherwise listeners left by the case before
        // would answer the touch as well.
        SetUp();
        auto* bar = engine::Layer::create();
        addLayers(bar);
        MoxiMainLayer::getInstance()->addUINode(SceneView::create(&log, "scene", c.sceneClaims));
        bar->addChild(SceneView::create(&log, "bar", c.barClaims));
        MoxiUiLayer::getInstance()->addChild(SceneView::create(&log, "popup", c.popupClaims));
        // Dialogs added before the list and in reverse, so only their priorities can order them.
        MoxiUiLayer::getInstance()->addChild(UIDialog::create(&log, "ui", c.uiClaims));
        MoxiUiLayer::getInstance()->addChild(SDialog::create(&log, "s", c.sClaims));
        // A plain listener plays the part of a list here. Its priority of -1 puts it behind the
        // dialogs, whose priorities are lower, and ahead of the listeners that follow the drawing
        // order, which come after all negative priorities.
        auto* list = engine::EventListenerTouchOneByOne::create();
        list->setSwallowTouches(true);
        // The claim is copied into the lambda, so the listener does not depend on the loop
        // variable.
        list->onTouchBegan = [this, claims = c.listClaims](engine::Touch*, engine::Event*) {
            log.push_back("list:began");
            return claims;
        };
        list->onTouchEnded = [this](engine::Touch*, engine::Event*) { log.push_back("list:ended"); };
        dispatcher().addEventListenerWithFixedPriority(list, -1);
        // A drag is recognised by a child of the effect layer that carries this name, so an empty
        // node is enough to simulate one.
        if (c.dragging) {
            auto* copy = engine::Node::create();
            copy->setName(MoxiEffectLayer::kDropViewName);
            MoxiEffectLayer::getInstance()->addChild(copy, 100);
        }
        frames(1);
        // The list is not cleared when the scene is rebuilt, so without this the string would
        // begin with the entries of the previous case.
        log.clear();
        touch.tap({100.f, 100.f});
        EXPECT_EQ(joined(log), c.expected);
        TearDown();
    }
    // The test framework calls TearDown once more after the body, and the last case has already
    // torn its scene down. This gives that call a scene to take apart.
    SetUp();
}

// The exit dialog and the app walls enter an SUIView with their own, lower priority.
TEST_F(MoxiBaseViewTest, AnSUIViewMayEnterWithItsOwnPriorityAndLeavesTheSameWay) {
    class ExitLike : public SUIView {
    public:
        static ExitLike* create(std::vector<std::string>* log) {
            auto* v = new (std::nothrow) ExitLike();
            if (v) v->log_ = log;
            return finishCreate(v);
        }
        // Replaces the entry of SUIView instead of adding to it, so the view ends up with a single
        // listener at -10. Calling the base version as well would register a second one, and the
        // count at the end would not fall by exactly one.
        void onEnter() override { enterWithPriority(-10); }
        // Refusing the touch lets it travel on, so the log shows both that this view was asked
        // first and that the dialog behind it still got its turn.
        bool onTouchBegan(engine::Touch*, engine::Event*) override {
            log_->push_back("exit:began");
            return false;
        }

    private:
        std::vector<std::string>* log_ = nullptr;
    };
    addLayers();
    MoxiUiLayer::getInstance()->addChild(SDialog::create(&log, "s", true));
    ExitLike* exit = ExitLike::create(&log);
    scene()->addChild(exit);
    ASSERT_NE(exit->getTouchListener(), nullptr);
    EXPECT_EQ(exit->getTouchListener()->getFixedPriority(), -10);
    EXPECT_EQ(exit->getEffectTick(), 0);
    frames(1);
    touch.tap({5.f, 5.f});
    EXPECT_EQ(joined(log), "exit:began s:began s:ended");
    // Only the difference is compared, because the layers bring listeners of their own and the
    // absolute number depends on them.
    const size_t listeners = dispatcher().getListenerCount();
    exit->removeFromParent(true);
    EXPECT_EQ(dispatcher().getListenerCount(), listeners - 1);
}

// The dialog layer lies above the scene at all times, so if it claimed touches while empty,
// nothing below it could be pressed.
TEST_F(MoxiBaseViewTest, TheDialogLayerItselfClaimsNoTouch) {
    addLayers();
    MoxiMainLayer::getInstance()->addUINode(SceneView::create(&log, "scene", true));
    frames(1);
    touch.tap({5.f, 5.f});
    EXPECT_EQ(joined(log), "scene:began scene:ended");
}

// Both ways of finishing a touch reach the same handler, so a view that starts something on
// "began" can undo it in one place even when the system takes the touch away.
TEST_F(MoxiBaseViewTest, ACancelledTouchEndsLikeALiftedFinger) {
    addLayers();
    MoxiMainLayer::getInstance()->addUINode(SceneView::create(&log, "scene", true));
    frames(1);
    touch.cancel(touch.down({5.f, 5.f}));
    EXPECT_EQ(joined(log), "scene:began scene:ended");
}

// Follows the listener count through leaving and coming back: two more with both in the scene, one
// more after both leave, two more again. The dialog gives up its fixed-priority listener and makes
// a new one on entry, while the view keeps its own; a view that registered again on entry would
// make it three and be asked twice.
TEST_F(MoxiBaseViewTest, ADialogListensOnlyWhileInTheSceneAndAViewKeepsOneListener) {
    addLayers();
    const size_t before = dispatcher().getListenerCount();
    UIDialog* dialog = UIDialog::create(&log, "ui", true);
    SceneView* view = SceneView::create(&log, "scene", true);
    // Removing a child drops the parent's reference, so these two keep the objects alive while
    // they are out of the scene.
    engine::RefPtr<Node> holdDialog(dialog), holdView(view);
    MoxiUiLayer::getInstance()->addChild(dialog);
    MoxiMainLayer::getInstance()->addChild(view);
    EXPECT_EQ(dispatcher().getListenerCount(), before + 2);
    ASSERT_NE(dialog->getTouchListener(), nullptr);
    EXPECT_EQ(dialog->getTouchListener()->getFixedPriority(), MoxiUIView::kTouchPriority);

    dialog->removeFromParent(false);
    view->removeFromParent(false);
    EXPECT_EQ(dialog->getTouchListener(), nullptr);
    EXPECT_EQ(dispatcher().getListenerCount(), before + 1); // the view's listener waits, paused

    MoxiUiLayer::getInstance()->addChild(dialog);
    MoxiMainLayer::getInstance()->addChild(view);
    EXPECT_EQ(dispatcher().getListenerCount(), before + 2);
    frames(1);
    touch.tap({5.f, 5.f});
    EXPECT_EQ(joined(log), "ui:began ui:ended"); // asked once: no doubled listener
}

TEST_F(MoxiBaseViewTest, ClearEventSwitchesTheDialogListenerOffAndOn) {
    addLayers();
    SDialog* dialog = SDialog::create(&log, "s", true);
    dialog->clearEvent(true); // no listener yet: nothing to do
    MoxiUiLayer::getInstance()->addChild(dialog);
    MoxiMainLayer::getInstance()->addUINode(SceneView::create(&log, "scene", true));
    frames(1);
    // True switches the listener off and false switches it on. The first tap therefore falls
    // through to the scene and the second one stops at the dialog.
    dialog->clearEvent(true);
    touch.tap({5.f, 5.f});
    dialog->clearEvent(false);
    touch.tap({5.f, 5.f});
    EXPECT_EQ(joined(log), "scene:began scene:ended s:began s:ended");
}

TEST_F(MoxiBaseViewTest, ADialogMayRemoveItselfFromItsOwnHandler) {
    class ClosingDialog : public SUIView {
    public:
        static ClosingDialog* create() { return finishCreate(new (std::nothrow) ClosingDialog()); }
        bool onTouchBegan(engine::Touch*, engine::Event*) override {
            // Leaves the tree while its own listener is being called. The dispatch has to survive
            // losing that listener half way, and the return value after it still claims the touch.
            removeFromParent(true);
            return true;
        }
    };
    addLayers();
    // Until addChild runs, the pool alone keeps the dialog alive, so no frame may be stepped
    // between these two lines.
    engine::WeakPtr<ClosingDialog> weak(ClosingDialog::create());
    MoxiUiLayer::getInstance()->addChild(weak.get());
    frames(1);
    touch.tap({5.f, 5.f});
    // References still held from the touch or by the pool are given up by the end of a frame, so
    // the object is checked after one more.
    frames(1);
    EXPECT_EQ(weak.get(), nullptr);
}

// --- Throttled sound -----------------------------------------------------------------------

class ThrottleTest : public MoxiBaseViewTest {
protected:
    /// Steps frames until the view's tick reaches `ticks`.
    void untilTick(MoxiBaseView* view, int ticks) {
        // Stops on the very first frame that shows the wanted tick, so a test can act before the
        // next tick arrives. The limit of 600 frames, ten seconds at sixty a second, turns a view
        // that never ticks into a failure instead of an endless loop.
        for (int i = 0; i < 600 && view->getEffectTick() < ticks; ++i) frames(1);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(view->getEffectTick(), ticks);
    }
};

// A tick comes every 0.05 s, so ten ticks make half a second between sounds. A request at nine
// ticks is dropped and leaves the count alone; one at ten plays and sets the count back to 0.
TEST_F(ThrottleTest, NineTicksAreNotEnoughTenAre) {
    addLayers();
    SceneView* view = SceneView::create(&log, "scene", false);
    MoxiMainLayer::getInstance()->addUINode(view);
    untilTick(view, 9);
    // The small allowance covers rounding in the sum of many frame times.
    EXPECT_GE(elapsed(), 0.45 - 1e-9);
    view->onPlayEffect("a.mp3");
    EXPECT_TRUE(playedEffects().empty());
    EXPECT_EQ(view->getEffectTick(), 9);

    untilTick(view, 10);
    // Ticks are counted on whole frames, so the tenth may come slightly after 0.5 s; a frame and a
    // half is allowed.
    EXPECT_LE(elapsed(), 0.5 + 1.5 / 60.0);
    view->onPlayEffect("a.mp3");
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(view->getEffectTick(), 0);

    advance(0.2); // four ticks later the next one is dropped, not kept for later
    view->onPlayEffect("b.mp3");
    // Waiting until a sound would be allowed again shows that the dropped one was not queued.
    untilTick(view, 10);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"a.mp3"});
}

// The count is paused and not reset: it stays at 3 for a whole second outside the scene and goes
// on with 4 after the return.
TEST_F(ThrottleTest, TheTickStopsWhileTheViewIsOutOfTheScene) {
    addLayers();
    SceneView* view = SceneView::create(&log, "scene", false);
    engine::RefPtr<Node> hold(view);
    MoxiMainLayer::getInstance()->addChild(view);
    untilTick(view, 3);
    view->removeFromParent(false);
    advance(1.0);
    EXPECT_EQ(view->getEffectTick(), 3);
    MoxiMainLayer::getInstance()->addChild(view);
    untilTick(view, 4);
}

// Two seconds would be forty ticks for a scene view. A dialog stays at 0 and so never reaches the
// ten that a throttled sound needs; a sound for a dialog must be played some other way.
TEST_F(ThrottleTest, DialogsNeverTickSoTheirThrottledSoundNeverPlays) {
    addLayers();
    UIDialog* ui = UIDialog::create(&log, "ui", false);
    SDialog* s = SDialog::create(&log, "s", false);
    MoxiUiLayer::getInstance()->addChild(ui);
    MoxiUiLayer::getInstance()->addChild(s);
    advance(2.0);
    ui->onPlayEffect("a.mp3");
    s->onPlayEffect("a.mp3");
    EXPECT_EQ(ui->getEffectTick(), 0);
    EXPECT_EQ(s->getEffectTick(), 0);
    EXPECT_TRUE(playedEffects().empty());
}

// --- Hit tests -----------------------------------------------------------------------------

TEST_F(MoxiBaseViewTest, HitTestsNeedAShownNodeAndCountTheEdge) {
    // Visibility is checked on the node and on the views above it, opacity on the node alone: a
    // hidden parent blocks the hit, a parent at opacity 0 does not.
    addLayers();
    MoxiBaseView* view = MoxiBaseView::create();
    MoxiMainLayer::getInstance()->addUINode(view);
    auto* parent = Node::create();
    parent->setPosition(100.f, 200.f);
    parent->setScale(2.f);
    view->addChild(parent);
    // Box in the parent's space: (10, 20) to (50, 40); in the world: (120, 240) to (200, 280).
    auto* target = Node::create();
    target->setContentSize({40.f, 20.f});
    target->setAnchorPoint({0.5f, 0.5f});
    target->setPosition(30.f, 30.f);
    parent->addChild(target);

    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 point;
        bool hit;
        float side; // > 0: the square test as well
        bool rectHit;
    };
    // Worked through for side 8: half of it is 4 units in the parent's space, which its scale of 2
    // turns into 8 pixels. The right edge is at x 200, so a touch at 208 still reaches the box and
    // one at 208.5 does not.
    const Case cases[] = {
        {"inside", [] {}, {160.f, 260.f}, true, 0.f, false},
        {"on the lower-left corner", [] {}, {120.f, 240.f}, true, 0.f, false},
        {"on the upper-right corner", [] {}, {200.f, 280.f}, true, 0.f, false},
        {"just outside", [] {}, {200.5f, 260.f}, false, 0.f, false},
        {"hidden", [&] { target->setVisible(false); }, {160.f, 260.f}, false, 10.f, false},
        {"opacity 0", [&] { target->setOpacity(0); }, {160.f, 260.f}, false, 10.f, false},
        {"opacity 1 still counts", [&] { target->setOpacity(1); }, {160.f, 260.f}, true, 0.f, false},
        {"hidden parent", [&] { parent->setVisible(false); }, {160.f, 260.f}, false, 10.f, false},
        {"parent at opacity 0 does not matter", [&] { parent->setOpacity(0); }, {160.f, 260.f}, true, 0.f, false},
        {"hidden view above", [&] { view->setVisible(false); }, {160.f, 260.f}, false, 10.f, false},
        // The square reaches side/2 (in the parent's space, 2 px on screen per unit) around the point.
        {"within side/2 on both axes", [] {}, {204.f, 284.f}, false, 8.f, true},
        {"touching at the square's corner", [] {}, {208.f, 288.f}, false, 8.f, true},
        {"beyond side/2", [] {}, {208.5f, 260.f}, false, 8.f, false},
        // A box without area shows nothing to touch, not even exactly on its place (160, 260).
        // A node at scale 0 (waiting to pop in) is not there for the square test either; a node of
        // no size at scale 1 is a point the square may still reach.
        {"at scale 0, on its place", [&] { target->setScale(0.f); }, {160.f, 260.f}, false, 8.f, false},
        {"flattened to scale x 0, on its place", [&] { target->setScaleX(0.f); }, {160.f, 260.f}, false, 8.f, false},
        {"no size, on its place", [&] { target->setContentSize({0.f, 0.f}); }, {160.f, 260.f}, false, 8.f, true},
        {"no height, on its line", [&] { target->setContentSize({40.f, 0.f}); }, {150.f, 260.f}, false, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back everything that the rows change before the next change is applied. A new row
        // that alters another property needs its reset here too, or the rows after it inherit the
        // change. The uniform scale also undoes the row that flattens x alone.
        target->setVisible(true);
        target->setOpacity(255);
        target->setScale(1.f);
        target->setContentSize({40.f, 20.f});
        parent->setVisible(true);
        parent->setOpacity(255);
        view->setVisible(true);
        c.change();
        EXPECT_EQ(view->getIsClickNode(target, c.point), c.hit);
        // Rows with side 0 skip the square test, so their last column carries no meaning.
        if (c.side > 0.f) {
            EXPECT_EQ(view->getIsClickNodeRect(target, c.point, c.side), c.rectHit);
        }
    }
    EXPECT_FALSE(view->getIsClickNode(nullptr, {0.f, 0.f}));
    EXPECT_FALSE(view->getIsClickNodeRect(nullptr, {0.f, 0.f}, 100.f));
}

// Turned by 90 degrees, the box spans x 495 to 505 and y 450 to 550. The second point lies inside
// the unrotated box, so a test that ignored rotation would get both answers wrong.
TEST_F(MoxiBaseViewTest, HitTestsFollowRotation) {
    MoxiBaseView* view = MoxiBaseView::create();
    scene()->addChild(view);
    auto* target = Node::create();
    target->setContentSize({100.f, 10.f});
    target->setAnchorPoint({0.5f, 0.5f});
    target->setPosition(500.f, 500.f);
    target->setRotation(90.f); // now 10 wide, 100 tall
    view->addChild(target);
    EXPECT_TRUE(view->getIsClickNode(target, {500.f, 545.f}));
    EXPECT_FALSE(view->getIsClickNode(target, {545.f, 500.f}));
}

// --- Grey sheet ----------------------------------------------------------------------------

TEST_F(MoxiBaseViewTest, TheGreySheetCoversTheWindow) {
    MoxiBaseView* view = MoxiBaseView::create();
    view->addGrayLayer();
    Node* sheet = view->getChildByName("grayLayer");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getPosition(), (Vec2{510.f, 1024.f}));
    // The picture measures 10 by 16 pixels and is stretched separately on each axis: 1020 / 10 =
    // 102 and 2048 / 16 = 128. Centred at half the window, it then covers exactly the window.
    EXPECT_FLOAT_EQ(sheet->getScaleX(), 1020.f / 10.f);
    EXPECT_FLOAT_EQ(sheet->getScaleY(), 2048.f / 16.f);
    const engine::Rect box = sheet->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0.f);
    EXPECT_FLOAT_EQ(box.origin.y, 0.f);
    EXPECT_FLOAT_EQ(box.size.width, 1020.f);
    EXPECT_FLOAT_EQ(box.size.height, 2048.f);
    // Laid under what the popup adds after it.
    view->addChild(Node::create());
    // Children with the same z order are drawn in the order they were added, so the sheet has to
    // be added before the popup's own content.
    EXPECT_EQ(view->getChildren().front(), sheet);
}

TEST_F(MoxiBaseViewTest, AMissingGreyPictureLeavesAnEmptySheetAndNoCrash) {
    std::filesystem::remove(searchRoot().path() / "common/hui.png");
    // The picture may already be cached from an earlier load; with the file alone removed, the
    // cache could still supply it.
    engine::TextureCache::getInstance().removeAllTextures();
    MoxiBaseView* view = MoxiBaseView::create();
    view->addGrayLayer();
    Node* sheet = view->getChildByName("grayLayer");
    ASSERT_NE(sheet, nullptr);
    // A scale of 1 shows that the stretch was left out. Dividing the window size by a picture of
    // no size would not give a finite scale. The node itself still exists under its name.
    EXPECT_EQ(sheet->getScaleX(), 1.f);
}

// --- Tapping hand --------------------------------------------------------------------------

TEST_F(MoxiBaseViewTest, TheTappingHandTapsThreeTimesAndGivesThePictureBack) {
    // Two frames of 0.2 s, three times over, make 1.2 s of tapping.
    engine::Animation* animation = MoxiBaseView::createAnimation();
    ASSERT_EQ(animation->getFrameCount(), 2u);
    EXPECT_EQ(animation->getFrame(0)->getPixelsWide(), 30);
    EXPECT_EQ(animation->getFrame(1)->getPixelsWide(), 34);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(animation->getLoops(), 3u);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());

    // The pictures differ in width, so the content size tells which one is showing: 24 for the
    // sprite's own, 30 and 34 for the two hands.
    auto* hand = engine::Sprite::create("head.png");
    scene()->addChild(hand);
    hand->runAction(engine::Animate::create(animation));
    frames(2);
    EXPECT_EQ(hand->getContentSize().width, 30.f);
    advance(0.2);
    EXPECT_EQ(hand->getContentSize().width, 34.f);
    advance(1.0); // 1.2 s in all: ended
    EXPECT_EQ(hand->getContentSize().width, 24.f);
}

// --- Older hints on the view ---------------------------------------------------------------

class OlderHintTest : public MoxiBaseViewTest {
protected:
    // The base set-up comes first because the view is added to the scene that it builds.
    void SetUp() override {
        MoxiBaseViewTest::SetUp();
        // The view is moved, so its hints must be placed in its own space, not the window's.
        view = MoxiBaseView::create();
        view->setPosition(100.f, 50.f);
        scene()->addChild(view);
        // Centres at (300, 400) and (600, 100) in the view, whatever their anchors.
        a = addBox({40.f, 20.f}, {0.f, 0.f}, {280.f, 390.f}, 1.f);
        // Scaled by 2, the box is 100 by 60 with its upper-right corner at (650, 130), so its
        // centre is (650 - 50, 130 - 30) = (600, 100).
        b = addBox({50.f, 30.f}, {1.f, 1.f}, {650.f, 130.f}, 2.f);
    }

    Node* addBox(engine::Size size, Vec2 anchor, Vec2 position, float scale) {
        auto* n = Node::create();
        n->setContentSize(size);
        n->setAnchorPoint(anchor);
        n->setPosition(position);
        n->setScale(scale);
        view->addChild(n);
        return n;
    }

    // Counts instead of looking one up, because a lookup by name finds a hint even when a second
    // one has been left beside it.
    size_t named(const std::string& name) const {
        size_t n = 0;
        for (Node* c : view->getChildren()) n += c->getName() == name;
        return n;
    }

    static void expectNear(const Node* n, Vec2 p, float tolerance) {
        EXPECT_NEAR(n->getPositionX(), p.x, tolerance);
        EXPECT_NEAR(n->getPositionY(), p.y, tolerance);
    }

    MoxiBaseView* view = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
};

TEST_F(OlderHintTest, ClickHintShowsTheNodeStopsItAndTapsForEver) {
    view->ClickHint(nullptr); // ignored

    auto* door = engine::Sprite::create("head.png");
    door->setVisible(false);
    door->setOpacity(0);
    door->setPosition(10.f, 10.f);
    view->addChild(door);
    // This move would carry the door 100 units in a second. The x position compared at the end
    // shows that the hint stopped it.
    door->runAction(engine::MoveBy::create(1.f, {100.f, 0.f}));
    frames(1);

    view->ClickHint(door);
    EXPECT_TRUE(door->isVisible());
    EXPECT_EQ(door->getOpacity(), 255);
    const float x = door->getPositionX();

    // Sampled mid-frame: the two pictures alternate every 0.2 s, well past the three loops of
    // one animation.
    std::vector<float> widths;
    // Samples fall at 0.1, 0.3, 0.5 s and so on, in the middle of each picture. The seventh, at
    // about 1.3 s, comes after the three loops and would show 24 if the animation were not
    // repeated.
    advance(0.1);
    for (int i = 0; i < 10; ++i) {
        widths.push_back(door->getContentSize().width);
        advance(0.2);
    }
    EXPECT_EQ(widths, (std::vector<float>{30.f, 34.f, 30.f, 34.f, 30.f, 34.f, 30.f, 34.f, 30.f, 34.f}));
    EXPECT_FLOAT_EQ(door->getPositionX(), x);
}

// The second call replaces the hand of the first, so the path runs from a to b. Positions are in
// the view's own space: the start is (300, 400) although the view itself is shifted by (100, 50).
TEST_F(OlderHintTest, MoveHintSlidesBetweenTheNodeCentresAndOnlyOneIsShown) {
    view->MoveHint(b, a);
    view->MoveHint(a, b);
    ASSERT_EQ(named("move_hint"), 1u);
    Node* hand = view->getChildByName("move_hint");
    EXPECT_EQ(hand->getLocalZOrder(), 101);
    EXPECT_EQ(hand->getAnchorPoint(), (Vec2{0.2f, 1.f}));
    EXPECT_FLOAT_EQ(hand->getScale(), 1.5f);
    expectNear(hand, {300.f, 400.f}, 1e-3f);
    advance(0.5);
    // The hand covers 300 units on each axis in one second, which is 5 per frame. The tolerance of
    // 6 therefore allows for being one frame off.
    expectNear(hand, {450.f, 250.f}, 6.f);
    // Stops one frame short of a full second, because the hand returns to its start once the slide
    // is complete.
    advance(0.5 - 1.0 / 60.0);
    expectNear(hand, {600.f, 100.f}, 6.f);
    advance(2.0 / 60.0); // jumps back
    expectNear(hand, {300.f, 400.f}, 6.f);

    view->MoveHint(a, nullptr); // refused; the hand stays
    EXPECT_EQ(named("move_hint"), 1u);
    view->DeleMoveHint();
    EXPECT_EQ(named("move_hint"), 0u);
    view->DeleMoveHint();
    // The two boxes are all that is left, so neither removal took anything else with it.
    EXPECT_EQ(view->getChildrenCount(), 2u);
}

TEST_F(OlderHintTest, JumpHintHopsOnTheTopEdgeAndDeleHintTakesItAway) {
    // The arrow moves to the latest target: after both calls there is one, and it stands on b.
    view->JumpHint(a);
    view->JumpHint(b);
    ASSERT_EQ(named("jump_hint"), 1u);
    Node* arrow = view->getChildByName("jump_hint");
    EXPECT_EQ(arrow->getLocalZOrder(), 101);
    EXPECT_EQ(arrow->getContentSize().width, 20.f); // the arrow picture
    EXPECT_EQ(arrow->getAnchorPoint(), (Vec2{0.5f, 0.f}));
    EXPECT_FLOAT_EQ(arrow->getScale(), 0.75f);
    // b's top edge: centre (600, 100), 60 px high on screen.
    expectNear(arrow, {600.f, 130.f}, 1e-3f);
    // One hop lasts half a second: 30 units up by 0.25 s, back on the edge by 0.5 s, then up
    // again.
    advance(0.25);
    expectNear(arrow, {600.f, 160.f}, 2.f);
    advance(0.25);
    expectNear(arrow, {600.f, 130.f}, 2.f);
    advance(0.25);
    expectNear(arrow, {600.f, 160.f}, 2.f);

    // The sliding hand and the arrow are separate hints.
    view->MoveHint(a, b);
    view->DeleHint();
    EXPECT_EQ(named("jump_hint"), 0u);
    EXPECT_EQ(named("move_hint"), 1u);
    // No arrow is left by now; removing it again must do nothing.
    view->DeleHint();
}

TEST_F(OlderHintTest, ChangeGrayNodeToWhiteRestoresTheWholeBranchOnly) {
    const engine::Color3B grey{128, 128, 128};
    auto* child = Node::create();
    a->addChild(child);
    auto* grandchild = Node::create();
    child->addChild(grandchild);
    for (Node* n : {a, child, grandchild, b}) n->setColor(grey);

    MoxiBaseView::changeGRAYNodeToWhite(a);
    MoxiBaseView::changeGRAYNodeToWhite(nullptr);
    // The displayed colour also includes what a node takes over from its parents, so white here
    // means that nothing above it in the branch is still grey. The box b lies outside the branch
    // and keeps its colour.
    for (Node* n : {a, child, grandchild}) EXPECT_EQ(n->getDisplayedColor(), engine::Color3B::white());
    EXPECT_EQ(b->getColor(), grey);
}

} // namespace
