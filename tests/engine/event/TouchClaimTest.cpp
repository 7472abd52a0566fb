// What a claimed touch carries and where its later events go.

#include "EventTestSupport.h"

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/Touch.h"

#include "support/TouchInjector.h"

using namespace engine;

namespace {

class TouchClaim : public eventtest::RunningSceneTest {};

// Follows one touch through all its phases. The previous location is where the last event was, the
// start stays at the first point, and at began all three are equal.
TEST_F(TouchClaim, TouchCarriesStartPreviousAndCurrentLocation) {
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    auto note = [&seen](const char* phase, Touch* t) {
        seen.push_back(Log::format("%s %d (%g,%g) prev (%g,%g) start (%g,%g)", phase, t->getId(), t->getLocation().x,
                                   t->getLocation().y, t->getPreviousLocation().x, t->getPreviousLocation().y,
                                   t->getStartLocation().x, t->getStartLocation().y));
    };
    l->onTouchBegan = [&](Touch* t, Event*) { note("began", t); return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { note("moved", t); };
    l->onTouchEnded = [&](Touch* t, Event*) { note("ended", t); };
    dispatcher->addEventListenerWithFixedPriority(l, -1);

    // Calls the dispatcher directly so the test can choose the id, 7, and see it carried through
    // to each handler.
    dispatcher->dispatchTouchBegan(7, {1, 2});
    dispatcher->dispatchTouchMoved(7, {3, 4});
    dispatcher->dispatchTouchMoved(7, {5, 6});
    dispatcher->dispatchTouchEnded(7, {5, 9});
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "began 7 (1,2) prev (1,2) start (1,2)",
                        "moved 7 (3,4) prev (1,2) start (1,2)",
                        "moved 7 (5,6) prev (3,4) start (1,2)",
                        "ended 7 (5,9) prev (5,6) start (1,2)",
                    }));
    // Ending the touch must also free its record, or the id would still count as down.
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(TouchClaim, EachTouchIdIsClaimedSeparately) {
    // Left half belongs to one listener, right half to another; two fingers at once.
    auto* left = logger("left", false);
    // Claims by position: x 100 is below 500 and is claimed, while x 900 is declined and passes on
    // to right.
    left->onTouchBegan = [this](Touch* t, Event*) { log.push_back("left:began"); return t->getLocation().x < 500; };
    auto* right = logger("right", true);
    dispatcher->addEventListenerWithFixedPriority(left, -2);
    dispatcher->addEventListenerWithFixedPriority(right, -1);

    fctest::TouchInjector touch;
    int a = touch.down({100, 100});
    int b = touch.down({900, 100});
    EXPECT_NE(a, b);
    // Touch a is claimed and swallowed by left, so right is not asked. Touch b is declined by left
    // and then claimed by right, which makes three calls in all.
    EXPECT_EQ(joined(), "left:began left:began right:began");
    log.clear();
    touch.move(b, {910, 100});
    touch.move(a, {110, 100});
    touch.up(a);
    touch.cancel(b);
    // Each later event goes straight to the listener that claimed that id, in whatever order the
    // fingers move; left is not asked about b again.
    EXPECT_EQ(joined(), "right:moved left:moved left:ended right:cancelled");
}

TEST_F(TouchClaim, CancelledGoesToTheCancelHandlerOnly) {
    dispatcher->addEventListenerWithFixedPriority(logger("d", true), -1);
    fctest::TouchInjector touch;
    touch.cancel(touch.down({0, 0}));
    EXPECT_EQ(joined(), "d:began d:cancelled");
}

TEST_F(TouchClaim, EventNamesTheListenersNode) {
    Node* view = addNode("view");
    std::vector<Node*> targets;
    auto* sg = EventListenerTouchOneByOne::create();
    sg->onTouchBegan = [&](Touch*, Event* e) {
        EXPECT_EQ(e->getType(), Event::Type::Touch);
        targets.push_back(e->getCurrentTarget());
        return false;
    };
    auto* fixed = EventListenerTouchOneByOne::create();
    // Both listeners share one handler, and it returns false so that the touch reaches the second
    // of them too.
    fixed->onTouchBegan = sg->onTouchBegan;
    dispatcher->addEventListenerWithSceneGraphPriority(sg, view);
    dispatcher->addEventListenerWithFixedPriority(fixed, -1);
    fctest::TouchInjector().tap({0, 0});
    // The fixed listener is asked first and has no node, so its target is null; the scene-graph
    // listener then reports view.
    EXPECT_EQ(targets, (std::vector<Node*>{nullptr, view}));
}

TEST_F(TouchClaim, OwnerWhoseNodeLeavesTheSceneHearsNoMore) {
    Node* view = addNode("view");
    dispatcher->addEventListenerWithSceneGraphPriority(logger("v", true), view);
    fctest::TouchInjector touch;
    int id = touch.down({0, 0});
    // Keeps the node alive while it has no parent; the release below balances this once the scene
    // holds it again.
    view->retain();
    view->removeFromParent(false); // kept with its listener, but no longer running
    touch.move(id, {1, 1});
    touch.up(id);
    EXPECT_EQ(joined(), "v:began");

    log.clear();
    scene->addChild(view); // back in the scene: asked again
    view->release();
    touch.tap({0, 0});
    // The new tap is a new touch that is claimed afresh; the events missed while the node was away
    // are not delivered later.
    EXPECT_EQ(joined(), "v:began v:ended");
}

TEST_F(TouchClaim, OwnerPausedMidTouchSkipsEventsWhilePaused) {
    Node* view = addNode("view");
    dispatcher->addEventListenerWithSceneGraphPriority(logger("v", true), view);
    fctest::TouchInjector touch;
    int id = touch.down({0, 0});
    view->pause();
    touch.move(id, {1, 1});
    view->resume();
    touch.up(id);
    // The move made during the pause is dropped rather than kept for later, but the claim
    // survives, so the end arrives after resume.
    EXPECT_EQ(joined(), "v:began v:ended");
}

TEST_F(TouchClaim, BadTouchSequencesAreLoggedAndHarmless) {
    dispatcher->addEventListenerWithFixedPriority(logger("d", true), -1);
    LogCapture capture;
    // None of these ids has had a began, so each call must warn and reach no listener.
    dispatcher->dispatchTouchMoved(3, {0, 0});
    dispatcher->dispatchTouchEnded(4, {0, 0});
    dispatcher->dispatchTouchCancelled(5, {0, 0});
    EXPECT_EQ(joined(), "");
    EXPECT_TRUE(capture.contains("not down", LogLevel::Warning));

    // A second began for an id that is still down first cancels the earlier touch.
    dispatcher->dispatchTouchBegan(1, {0, 0});
    dispatcher->dispatchTouchBegan(1, {5, 5});
    dispatcher->dispatchTouchEnded(1, {5, 5});
    // The second began on id 1 sends a cancel to the old owner before asking again, so each began
    // is matched by exactly one closing event.
    EXPECT_EQ(joined(), "d:began d:cancelled d:began d:ended");
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

// Without a began handler the listener cannot claim, so its swallow setting has no effect and the
// touch passes on to d. Its ended handler stays silent because it does not own the touch.
TEST_F(TouchClaim, ListenerWithoutBeganHandlerClaimsNothing) {
    auto* empty = EventListenerTouchOneByOne::create();
    empty->setSwallowTouches(true);
    empty->onTouchEnded = [this](Touch*, Event*) { log.push_back("empty:ended"); };
    dispatcher->addEventListenerWithFixedPriority(empty, -5);
    dispatcher->addEventListenerWithFixedPriority(logger("d", true), -1);
    fctest::TouchInjector().tap({0, 0});
    EXPECT_EQ(joined(), "d:began d:ended");
}

} // namespace
