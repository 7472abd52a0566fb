/*
 * Checks who keeps a node alive, and that timers, actions and listeners end with it. Small helper
 * classes count destructions or run a hook at a chosen moment, so a test can remove a node from
 * inside its own callbacks. Before the critical step many tests drain the pool, which leaves the
 * scene tree as the node's holder and makes the removal decide its life. Afterwards they compare
 * death counts, call counts and the totals of the scheduler, action manager and event dispatcher,
 * which must show nothing left over.
 */
#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Test-only action: calls `fn` on every update, never done (duration of an hour).
class Each : public ActionInterval {
public:
    // autorelease() hands the creator's reference to the pool, so something must retain the action
    // before the next drain.
    static Each* create(std::function<void(Node*)> fn) {
        auto* a = new Each(std::move(fn));
        a->autorelease();
        return a;
    }
    void update(float) override {
        // Touches the node after the callback: it must still be alive.
        Node* target = getTarget();
        // The callback may remove the node with clean-up, which stops this very action while its
        // update() is still running.
        fn_(target);
        if (target) seenName = target->getName();
    }
    Each* clone() const override { return create(fn_); }
    std::string seenName;

private:
    explicit Each(std::function<void(Node*)> fn) : ActionInterval(3600.f), fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

// Counts its own destruction and lets update() run a hook.
class Watched : public Node {
public:
    // The counter is borrowed and is written by the destructor, so it must outlive the node.
    static Watched* create(int* deaths) {
        auto* w = new Watched(deaths);
        w->autorelease();
        return w;
    }
    ~Watched() override { ++*deaths_; }
    void update(float dt) override {
        // The hook is a member of this node. If the node died inside the call, the function being
        // run would be destroyed with it.
        if (onUpdate) onUpdate(this);
    }
    std::function<void(Watched*)> onUpdate;

private:
    explicit Watched(int* deaths) : deaths_(deaths) { setName("watched"); }
    int* deaths_;
};

class Lifetime : public fctest::EngineFixture {
protected:
    // A node only the scene holds, once the creating frame's pool has drained.
    Watched* adopted() {
        Watched* w = Watched::create(&deaths);
        scene()->addChild(w);
        AutoreleasePool::current().drain();
        return w;
    }
    int deaths = 0;
};

} // namespace

// Each way a node's own callback can remove it; the node lives to the end of the callback,
// dies right after, and nothing else of it runs again.
TEST_F(Lifetime, NodeRemovedInsideItsOwnCallbackStaysAliveThroughIt) {
    // Each row hooks the given removal into one kind of callback. Combined with the three removals
    // below, that makes nine runs.
    struct Case {
        const char* what;
        std::function<void(Watched*, std::function<void(Node*)>)> arm;
    };
    const Case cases[] = {
        {"action", [](Watched* w, std::function<void(Node*)> removeSelf) { w->runAction(Each::create(removeSelf)); }},
        {"timer", [](Watched* w, std::function<void(Node*)> removeSelf) {
             w->schedule([w, removeSelf](float) { removeSelf(w); }, "t");
         }},
        {"update", [](Watched* w, std::function<void(Node*)> removeSelf) {
             w->onUpdate = [removeSelf](Watched* self) { removeSelf(self); };
             w->scheduleUpdate();
         }},
    };
    struct Removal {
        const char* what;
        std::function<void(Node*)> remove;
    };
    const Removal removals[] = {
        {"removeFromParent", [](Node* self) { self->removeFromParent(true); }},
        {"parent removes it", [](Node* self) { self->getParent()->removeChild(self, true); }},
        {"parent removes all", [](Node* self) { self->getParent()->removeAllChildren(true); }},
    };
    for (const Case& c : cases) {
        for (const Removal& r : removals) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.what);
            deaths = 0;
            Watched* w = adopted();
            int calls = 0;
            std::string nameAfter;
            // The lambda refers to locals of this pass. That works because the node, and with it
            // the callback, is gone before the pass ends.
            c.arm(w, [&](Node* self) {
                ++calls;
                r.remove(self);
                nameAfter = self->getName(); // still a whole object
            });
            // A second timer and action of the same node that must never fire after the removal.
            int laterCalls = 0;
            w->schedule([&](float) { ++laterCalls; }, "later");
            w->runAction(Each::create([&](Node*) { ++laterCalls; }));
            // One frame covers it all: the callback runs, the node is removed, and by the end of
            // the step it has been destroyed.
            frames(1);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(nameAfter, "watched");
            EXPECT_EQ(deaths, 1);
            // The second timer and action may have had their turn before the removal in the same
            // frame. The count is therefore noted here, and only a later rise is a failure.
            const int afterRemoval = laterCalls;
            frames(3);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(laterCalls, afterRemoval);
            // Totals for the whole scheduler and action manager, not for one node, so an entry
            // left behind by the dead node would show up.
            EXPECT_EQ(Director::getInstance().getScheduler()->timerCount(), 0u);
            EXPECT_EQ(Director::getInstance().getActionManager()->getNumberOfRunningActions(), 0u);
        }
    }
}

TEST_F(Lifetime, TouchHandlerMayRemoveItsNode) {
    Watched* w = adopted();
    w->setContentSize({100.f, 100.f});
    auto* listener = EventListenerTouchOneByOne::create();
    std::string nameAfter;
    // Returns true and so claims the touch, although its node has just been removed. The end of
    // the touch then has to be dispatched with the claiming listener's node out of the scene.
    listener->onTouchBegan = [w, &nameAfter](Touch*, Event*) {
        w->removeFromParent(true);
        nameAfter = w->getName();
        return true;
    };
    EventDispatcher* dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, w);
    dispatcher->dispatchTouchBegan(0, {50.f, 50.f});
    dispatcher->dispatchTouchEnded(0, {50.f, 50.f});
    // The frame drains the pool at its end, after which the node must be dead.
    frames(1);
    EXPECT_EQ(nameAfter, "watched");
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

// Removal with clean-up drops timers, actions and listeners throughout the subtree. Without it
// they are only paused and go on when the subtree returns.
TEST_F(Lifetime, CleanupStopsTheWholeSubtreeAndKeepsItWithout) {
    struct Case {
        const char* what;
        std::function<void(Node* parent, Node* top)> remove;
        bool cleaned;
    };
    const Case cases[] = {
        {"removeFromParent", [](Node*, Node* top) { top->removeFromParent(true); }, true},
        {"removeChild", [](Node* parent, Node* top) { parent->removeChild(top, true); }, true},
        {"removeAllChildren", [](Node* parent, Node*) { parent->removeAllChildren(true); }, true},
        {"removeChildByName", [](Node* parent, Node*) { parent->removeChildByName("top", true); }, true},
        {"without clean-up", [](Node*, Node* top) { top->removeFromParent(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        scene()->addChild(parent);
        // Held here so that the subtree outlives its removal and can be inspected and added again.
        // The leaf is kept by top.
        RefPtr<Node> top = Node::create();
        top->setName("top");
        Node* leaf = Node::create();
        top->addChild(leaf);
        parent->addChild(top.get());
        int fired = 0;
        leaf->schedule([&](float) { ++fired; }, "t");
        leaf->runAction(Each::create([&](Node*) { ++fired; }));
        top->runAction(Each::create([&](Node*) { ++fired; }));
        auto* listener = EventListenerTouchOneByOne::create();
        Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, leaf);
        frames(1);
        // One frame fires three callbacks: the leaf's timer, the leaf's action and the action on
        // top.
        ASSERT_EQ(fired, 3);
        c.remove(parent, top.get());
        EXPECT_EQ(top->getParent(), nullptr);
        EXPECT_FALSE(leaf->isRunning());
        frames(2);
        // Detached nodes get no calls in either case. What differs is whether the entries below
        // still exist.
        EXPECT_EQ(fired, 3);
        EXPECT_EQ(leaf->isScheduled("t"), !c.cleaned);
        EXPECT_EQ(leaf->getNumberOfRunningActions(), c.cleaned ? 0u : 1u);
        EXPECT_EQ(Director::getInstance().getEventDispatcher()->getListenerCount(), c.cleaned ? 0u : 1u);
        // Without clean-up everything resumes when the subtree comes back.
        parent->addChild(top.get());
        frames(1);
        // The three callbacks fire once more, 3 + 3 = 6. The two frames spent detached are not
        // made up for.
        EXPECT_EQ(fired, c.cleaned ? 3 : 6);
        // The listener total is read for the whole dispatcher, so the case without clean-up must
        // not leave its listener for the next row.
        Director::getInstance().getEventDispatcher()->removeAllEventListeners();
        // The callbacks write to a counter local to this pass, so the subtree has to leave the
        // scene before the pass ends.
        parent->removeFromParent();
    }
}

// The node never enters the scene, so no removal cleans up after it. Its timer and action must go
// when the last reference does.
TEST_F(Lifetime, DestroyedNodeLeavesNoActionsOrTimersBehind) {
    {
        RefPtr<Node> lonely = Node::create();
        lonely->schedule([](float) {}, "t");
        lonely->runAction(Each::create([](Node*) {}));
        // Gives up the pool's reference, so that the end of this block releases the last one and
        // destroys the node.
        AutoreleasePool::current().drain();
    }
    EXPECT_EQ(Director::getInstance().getScheduler()->timerCount(), 0u);
    EXPECT_EQ(Director::getInstance().getActionManager()->getNumberOfRunningActions(), 0u);
    frames(2); // nothing dangling is stepped (ASan would see it)
}

TEST_F(Lifetime, CallbackReleasingAnotherNodesLastReferenceIsSafe) {
    // A timer holds the only reference to another node that has its own timer and action.
    RefPtr<Node> held = Node::create();
    scene()->addChild(held.get());
    int heldFired = 0;
    held->schedule([&](float) { ++heldFired; }, "h");
    Node* owner = Node::create();
    scene()->addChild(owner);
    // The lambda holds its own copy of the reference and is mutable so that it can clear it. The
    // clearing happens during the scheduler's pass, while the other node's timer may still be
    // waiting for its turn.
    owner->scheduleOnce(
        [&, h = held](float) mutable {
            h->removeFromParent(true);
            h = nullptr;
        },
        0.f, "owner");
    held = nullptr;
    frames(3);
    // At most one call: the test leaves open which of the two timers goes first in the first
    // frame, but after the removal none may follow.
    EXPECT_LE(heldFired, 1);
    EXPECT_FALSE(owner->isScheduled("owner"));
}

// The created node is given to nobody, so the pool is its holder. It must survive until a step
// ends and not beyond it.
TEST_F(Lifetime, PoolIsDrainedAtTheEndOfEachStep) {
    int deaths = 0;
    Watched::create(&deaths);
    EXPECT_EQ(deaths, 0);
    frames(1);
    EXPECT_EQ(deaths, 1);
}

namespace {

// Runs a hook when it leaves the scene.
class ExitHook : public Node {
public:
    static ExitHook* create(std::function<void(ExitHook*)> hook) {
        auto* n = new ExitHook(std::move(hook));
        n->autorelease();
        return n;
    }
    // The base class runs first, so the hook sees a node that has already left the running state.
    void onExit() override {
        Node::onExit();
        if (hook_) hook_(this);
    }

private:
    explicit ExitHook(std::function<void(ExitHook*)> hook) : hook_(std::move(hook)) {}
    std::function<void(ExitHook*)> hook_;
};

// removeAllChildren() calls exit handlers while it works through the children, and a handler may
// change that same list. Each row is one such change, with the number of children expected to
// remain.
TEST_F(Lifetime, ExitHandlersMayChangeTheChildrenWhileAllAreRemoved) {
    struct Case {
        const char* what;
        std::function<void(ExitHook* self, Node* parent, Node* sibling)> hook;
        size_t childrenLeft;
        bool siblingMoved;
    };
    // A child added during the removal stays, hence the count of 1 in that row. The others end
    // with an empty parent.
    const Case cases[] = {
        {"removes a later sibling", [](ExitHook*, Node*, Node* sibling) { sibling->removeFromParent(); }, 0, false},
        {"removes itself", [](ExitHook* self, Node*, Node*) { self->removeFromParent(); }, 0, false},
        {"adds a new child", [](ExitHook*, Node* parent, Node*) { parent->addChild(Node::create()); }, 1, false},
        {"moves the sibling elsewhere", [this](ExitHook*, Node*, Node* sibling) {
             // The tree is the sibling's holder at this point, so without this reference it could
             // die between leaving one parent and joining the other.
             RefPtr<Node> keep(sibling);
             sibling->removeFromParent(false);
             scene()->addChild(sibling);
         }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        scene()->addChild(parent);
        int siblingDeaths = 0;
        // Declared before the hook that captures it by reference and filled in afterwards, because
        // the hooked node must be added first to make this one the later sibling.
        Node* sibling = nullptr;
        ExitHook* first = ExitHook::create([&](ExitHook* self) { c.hook(self, parent, sibling); });
        parent->addChild(first);
        sibling = Watched::create(&siblingDeaths);
        parent->addChild(sibling);
        AutoreleasePool::current().drain(); // only the tree holds them now
        parent->removeAllChildren(true);
        EXPECT_EQ(parent->getChildrenCount(), c.childrenLeft);
        // A child still listed must also point back to this parent, which rules out one that is
        // half removed.
        for (Node* child : parent->getChildren()) EXPECT_EQ(child->getParent(), parent);
        AutoreleasePool::current().drain();
        EXPECT_EQ(siblingDeaths, c.siblingMoved ? 0 : 1);
        if (c.siblingMoved) {
            EXPECT_EQ(sibling->getParent(), scene());
            // The sibling's destructor writes to a counter local to this pass, so a moved sibling
            // has to leave the scene here and die in the drain below.
            sibling->removeFromParent();
        }
        parent->removeFromParent();
        AutoreleasePool::current().drain();
    }
}

} // namespace
