/*
 * Steps the engine frame by frame and checks when actions start, step, finish and get stopped.
 * Each test attaches probe actions to nodes, most of them already in the running scene, advances
 * some frames, and then reads the probe's counters, its last progress value or a log shared by
 * several probes. Probes come back autoreleased, so a test that reads one after frames have run
 * holds it in a `RefPtr`. Expected values rest on a frame of 1/60 second, so a duration in seconds
 * times 60 gives the number of frames.
 */
#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Test-only interval action: records every update(t) and can run a hook on each one.
class Probe : public ActionInterval {
public:
    // `log` may be null, which turns logging off, and an empty `hook` is skipped. The caller
    // doesn't own the result and must retain it to read its counters after the pool drains.
    static Probe* create(float duration, std::string name, std::vector<std::string>* log,
                         std::function<void(Probe&)> hook = {}) {
        auto* p = new Probe(duration, std::move(name), log, std::move(hook));
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Taken at the start, not when the action is handed to the node, so a test can tell which
        // of several positions the action began from.
        startX = target->getPositionX();
        if (log_) log_->push_back(name_ + " start");
    }
    void update(float t) override {
        // Counted before the log entry and the hook, so the first call logs "a 1" and its hook
        // already sees `updates == 1`.
        ++updates;
        lastT = t;
        if (log_) log_->push_back(name_ + " " + std::to_string(updates));
        if (hook_) hook_(*this);
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    // The copy shares the log and the hook, but its counters begin afresh.
    Probe* clone() const override { return create(getDuration(), name_, log_, hook_); }

    int updates = 0;
    int stops = 0;
    // Lies below every progress value, so "no update yet" also passes a check for less than 1.
    float lastT = -1.f;
    float startX = 0.f;

private:
    Probe(float duration, std::string name, std::vector<std::string>* log, std::function<void(Probe&)> hook)
        : ActionInterval(duration), name_(std::move(name)), log_(log), hook_(std::move(hook)) {}
    std::string name_;
    // Not owned: the vector must outlive every probe that writes to it.
    std::vector<std::string>* log_;
    std::function<void(Probe&)> hook_;
};

class Actions : public fctest::EngineFixture {};

} // namespace

TEST_F(Actions, RunActionStartsWithTheNextFrameNotAtOnce) {
    Node* node = Node::create();
    scene()->addChild(node);
    RefPtr<Probe> p = Probe::create(1.f, "p", nullptr);
    node->runAction(p.get());
    EXPECT_EQ(p->updates, 0);
    EXPECT_EQ(p->getTarget(), nullptr);
    frames(1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_NEAR(p->lastT, FRAME, 1e-6);
}

TEST_F(Actions, ActionsOfOneNodeStepInTheOrderStarted) {
    std::vector<std::string> log;
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(Probe::create(1.f, "a", &log));
    node->runAction(Probe::create(1.f, "b", &log));
    node->runAction(Probe::create(1.f, "c", &log));
    frames(2);
    // In the first frame each action starts and steps before the next one starts; the starts are
    // not grouped ahead of the steps.
    std::vector<std::string> expected{"a start", "a 1", "b start", "b 1", "c start", "c 1", "a 2", "b 2", "c 2"};
    EXPECT_EQ(log, expected);
}

TEST_F(Actions, IntervalEndsExactlyOnItsFrameWithUpdateOne) {
    struct Case {
        float duration;
        int framesToFinish;
    };
    // 0 finishes with its first step; 0.05 is three frames; 5.1 s is frame 306.
    const Case cases[] = {{0.f, 1}, {FRAME, 1}, {0.05f, 3}, {0.1f, 6}, {1.f, 60}, {5.1f, 306}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Node* node = Node::create();
        scene()->addChild(node);
        RefPtr<Probe> p = Probe::create(c.duration, "p", nullptr);
        node->runAction(p.get());
        // For the first two cases this runs zero frames, so `lastT` is still -1 below.
        frames(c.framesToFinish - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        EXPECT_LT(p->lastT, 1.f);
        frames(1);
        // Compared exactly: the last step must deliver 1 itself, not a sum of frame times that
        // lands close to it.
        EXPECT_EQ(p->lastT, 1.f);
        EXPECT_EQ(p->updates, c.framesToFinish);
        EXPECT_EQ(p->stops, 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(Actions, ActionsWaitUntilTheirNodeEntersAndTakeStartValueThen) {
    RefPtr<Node> node = Node::create(); // outlives the frames' pool drains
    RefPtr<Probe> p = Probe::create(1.f, "p", nullptr);
    node->runAction(p.get());
    node->setPositionX(10.f);
    frames(5);
    EXPECT_EQ(p->updates, 0);
    node->setPositionX(20.f);
    scene()->addChild(node.get());
    frames(1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->startX, 20.f);
    // The five frames spent waiting don't count: progress is that of one frame, not six.
    EXPECT_NEAR(p->lastT, FRAME, 1e-6);
}

TEST_F(Actions, StopAllActionsStopsOnlyTheNodesOwn) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene()->addChild(parent);
    RefPtr<Probe> own = Probe::create(1.f, "own", nullptr);
    RefPtr<Probe> kids = Probe::create(1.f, "kid", nullptr);
    parent->runAction(own.get());
    child->runAction(kids.get());
    frames(1);
    parent->stopAllActions();
    frames(1);
    EXPECT_EQ(own->updates, 1);
    EXPECT_EQ(own->stops, 1);
    EXPECT_EQ(kids->updates, 2);
}

TEST_F(Actions, TagsFindAndStopActions) {
    Node* node = Node::create();
    scene()->addChild(node);
    RefPtr<Probe> a = Probe::create(1.f, "a", nullptr);
    RefPtr<Probe> b = Probe::create(1.f, "b", nullptr);
    RefPtr<Probe> c = Probe::create(1.f, "c", nullptr);
    a->setTag(3);
    b->setTag(3);
    c->setTag(4);
    node->runAction(a.get());
    node->runAction(b.get());
    node->runAction(c.get());
    EXPECT_EQ(node->getActionByTag(3), a.get());
    // Stops just one match, the earliest started, so `b` is found next; the call for all matches
    // then takes the rest. No frame has run yet, so neither ever updates.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), b.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(a->updates + b->updates, 0);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(Actions, TimerStartedFromAnActionCountsFromTheNextFrame) {
    Node* node = Node::create();
    scene()->addChild(node);
    int frame = 0;
    int timerFrame = 0, firstUpdateFrame = 0;
    struct Updating : Node {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    RefPtr<Updating> updating = makeRef<Updating>();
    updating->onUpdate = [&] {
        // Zero means "not seen yet", which works because the frames are numbered from 1.
        if (!firstUpdateFrame) firstUpdateFrame = frame;
    };
    scene()->addChild(updating.get());
    node->runAction(Probe::create(10.f, "p", nullptr, [&](Probe& p) {
        // The hook runs on every step, so without this the timer would be scheduled again each
        // frame.
        if (p.updates != 1) return;
        node->scheduleOnce([&](float) { timerFrame = frame; }, 1.f, "t");
        updating->scheduleUpdate();
    }));
    // Stepped by hand so that `frame` holds the current number while the callbacks read it. One
    // second is 60 frames, so the timer set in frame 1 fires in frame 61.
    for (frame = 1; frame <= 100; ++frame) Director::getInstance().step(FRAME);
    EXPECT_EQ(timerFrame, 61); // scheduled during frame 1: one second later
    EXPECT_EQ(firstUpdateFrame, 2);
}

TEST_F(Actions, OneActionCannotRunOnTwoNodesAtOnce) {
    LogCapture log;
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    RefPtr<Probe> p = Probe::create(0.05f, "p", nullptr);
    a->runAction(p.get());
    a->runAction(p.get());
    frames(1);
    b->runAction(p.get());
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("already runs", LogLevel::Error));
    frames(2);
    // One step from the first frame and two from these make the three that 0.05 s takes, so the
    // refused calls added no extra steps.
    EXPECT_EQ(p->updates, 3);
    // Once finished it may run again, here on the other node.
    b->runAction(p.get());
    frames(1);
    EXPECT_EQ(p->getTarget(), b);
    EXPECT_EQ(p->updates, 4);
}

TEST_F(Actions, ActionRemovingItsNodeMidStepIsStoppedAtOnceAndNeverStepsAgain) {
    Node* node = Node::create();
    scene()->addChild(node);
    RefPtr<Probe> other = Probe::create(1.f, "other", nullptr);
    // `remover` is started first, so it takes the node away before `other` has had its turn in
    // that frame; `other` therefore ends with no updates at all.
    RefPtr<Probe> remover = Probe::create(1.f, "remover", nullptr, [&](Probe& self) {
        node->removeFromParent(true);
        // stop came during this very update: the target is already cleared
        EXPECT_EQ(self.getTarget(), nullptr);
    });
    node->runAction(remover.get());
    node->runAction(other.get());
    frames(3);
    EXPECT_EQ(remover->updates, 1);
    // Exactly one stop: the manager must not stop the action again once the interrupted step
    // returns.
    EXPECT_EQ(remover->stops, 1);
    EXPECT_EQ(other->updates, 0);
}
