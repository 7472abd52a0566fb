/*
 * Counts action steps and timer firings to show when a node is held still by a pause, its own or
 * an ancestor's, and when it runs again. An armed node adds two ticks for each frame it runs, one
 * from its action and one from its timer, so the expected totals are twice the running frames. The
 * tests vary the order of arming, adding to the scene, pausing and resuming.
 */
#include "engine/action/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Test-only action that counts its steps and never ends.
class Ticker : public ActionInterval {
public:
    static Ticker* create(int* count) {
        auto* t = new Ticker(count);
        t->autorelease();
        return t;
    }
    void update(float) override { ++*count_; }
    // A clone counts into the same integer as its source.
    Ticker* clone() const override { return create(count_); }

private:
    // An hour is far longer than the few frames stepped here, so the action never finishes.
    explicit Ticker(int* count) : ActionInterval(3600.f), count_(count) {}
    int* count_;
};

// A node with one action and one timer, each counting into `ticks`.
struct Busy {
    Node* node = nullptr;
    int ticks = 0;
    // The action and the timer both keep addresses inside this object, so it must not move and
    // must outlive every frame in which the node runs.
    void arm(Node* n) {
        node = n;
        n->runAction(Ticker::create(&ticks));
        n->schedule([this](float) { ++ticks; }, "t");
    }
};

class Pausing : public fctest::EngineFixture {};

} // namespace

TEST_F(Pausing, PauseCoversDescendantsAndIsIdempotent) {
    Busy parent, child;
    parent.arm(Node::create());
    child.arm(Node::create());
    parent.node->addChild(child.node);
    scene()->addChild(parent.node);
    frames(1);
    ASSERT_EQ(parent.ticks, 2);
    ASSERT_EQ(child.ticks, 2);

    parent.node->pause();
    parent.node->pause();
    EXPECT_TRUE(child.node->isPaused());
    frames(3);
    EXPECT_EQ(parent.ticks, 2);
    EXPECT_EQ(child.ticks, 2);

    parent.node->resume(); // one resume undoes both pauses
    EXPECT_FALSE(child.node->isPaused());
    frames(1);
    EXPECT_EQ(parent.ticks, 4);
    EXPECT_EQ(child.ticks, 4);
    parent.node->resume();
    frames(1);
    // Resuming a node that already runs changes nothing: still two ticks for the frame, not four.
    EXPECT_EQ(parent.ticks, 6);
}

TEST_F(Pausing, ChildPauseLeavesParentRunning) {
    Busy parent, child;
    parent.arm(Node::create());
    child.arm(Node::create());
    parent.node->addChild(child.node);
    scene()->addChild(parent.node);
    child.node->pause();
    frames(2);
    EXPECT_EQ(parent.ticks, 4);
    EXPECT_EQ(child.ticks, 0);
}

TEST_F(Pausing, PauseMarkSurvivesLeavingAndReentering) {
    Busy b;
    // The reference keeps the node alive while it has no parent.
    RefPtr<Node> n = Node::create();
    b.arm(n.get());
    scene()->addChild(n.get());
    n->pause();
    // False leaves out the clean-up, so the action and timer survive and can tick after the
    // resume.
    n->removeFromParent(false);
    scene()->addChild(n.get());
    frames(2);
    EXPECT_EQ(b.ticks, 0);
    EXPECT_TRUE(n->isPaused());
    n->resume();
    frames(1);
    EXPECT_EQ(b.ticks, 2);
}

TEST_F(Pausing, ResumingANodeOutsideTheSceneKeepsItWaiting) {
    Busy b;
    RefPtr<Node> n = Node::create();
    b.arm(n.get());
    n->pause();
    n->resume();
    frames(2);
    // Lifting the pause is not enough; the node must also be in the running scene.
    EXPECT_EQ(b.ticks, 0);
    scene()->addChild(n.get());
    frames(1);
    EXPECT_EQ(b.ticks, 2);
}

TEST_F(Pausing, TimersAndActionsAddedWhilePausedWait) {
    Node* n = Node::create();
    scene()->addChild(n);
    n->pause();
    Busy b;
    b.arm(n);
    frames(2);
    EXPECT_EQ(b.ticks, 0);
    n->resume();
    frames(1);
    // Frames spent waiting are not made up for, or this would be 6.
    EXPECT_EQ(b.ticks, 2);
}

TEST_F(Pausing, ChildAddedToAPausedNodeWaitsWithIt) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    parent->pause();
    Busy child;
    child.arm(Node::create());
    parent->addChild(child.node);
    frames(2);
    // The child was never paused itself; it reports its parent's state, and resuming the parent
    // frees it.
    EXPECT_TRUE(child.node->isPaused());
    EXPECT_EQ(child.ticks, 0);
    parent->resume();
    frames(1);
    EXPECT_EQ(child.ticks, 2);
}
