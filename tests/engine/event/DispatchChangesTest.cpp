// Listeners and nodes that change while an event is being dispatched, and registration errors.

#include "EventTestSupport.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"

#include "support/TouchInjector.h"

using namespace engine;

namespace {

class DispatchChanges : public eventtest::RunningSceneTest {};

// A listener added during a dispatch must not join that dispatch, whatever its priority. The first
// tap reaches adder alone; the second reaches late (-100) before adder (-1), since lower numbers
// are asked first.
TEST_F(DispatchChanges, ListenerAddedDuringDispatchWaitsForTheNextTouch) {
    RefPtr<EventListenerTouchOneByOne> late = logger("late", false);
    auto* adder = logger("adder", false);
    // Guards against a second registration on the second tap, which the dispatcher would log as an
    // error.
    bool added = false;
    adder->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("adder:began");
        if (!added) dispatcher->addEventListenerWithFixedPriority(late.get(), -100); // would be first
        added = true;
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(adder, -1);
    fctest::TouchInjector touch;
    touch.tap({0, 0});
    EXPECT_EQ(joined(), "adder:began");
    log.clear();
    touch.tap({0, 0});
    EXPECT_EQ(joined(), "late:began adder:began");
}

// The remover (-2) is asked before the victim (-1), so the victim is still waiting its turn when
// it is removed. It must be passed over, and the touch goes on to next, which claims it and so
// also hears the end.
TEST_F(DispatchChanges, ListenerRemovedDuringDispatchIsSkipped) {
    RefPtr<EventListenerTouchOneByOne> victim = logger("victim", true);
    auto* remover = logger("remover", false);
    remover->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("remover:began");
        dispatcher->removeEventListener(victim.get());
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(remover, -2);
    dispatcher->addEventListenerWithFixedPriority(victim.get(), -1);
    dispatcher->addEventListenerWithFixedPriority(logger("next", true), 0);
    fctest::TouchInjector().tap({0, 0});
    EXPECT_EQ(joined(), "remover:began next:began next:ended");
    EXPECT_FALSE(victim->isRegistered());
}

TEST_F(DispatchChanges, OwnerRemovedMidTouchGetsNoMoreEvents) {
    auto* owner = logger("owner", true);
    // Keeps the listener alive after removal, so the test shows that events stop because it is
    // unregistered, not because it is gone.
    RefPtr<EventListenerTouchOneByOne> keep(owner);
    dispatcher->addEventListenerWithFixedPriority(owner, -1);
    fctest::TouchInjector touch;
    int id = touch.down({0, 0});
    dispatcher->removeEventListener(owner);
    touch.move(id, {1, 1});
    touch.up(id);
    EXPECT_EQ(joined(), "owner:began");
}

TEST_F(DispatchChanges, ListenerThatRemovesItselfWhileClaimingStillSwallows) {
    // A tap-anywhere-to-close sheet: it unregisters and takes the touch in one go.
    auto* sheet = logger("sheet", true);
    // Captures sheet as a raw pointer: a RefPtr to the listener inside its own handler would form
    // a cycle and keep it alive for good.
    sheet->onTouchBegan = [this, sheet](Touch*, Event*) {
        log.push_back("sheet:began");
        dispatcher->removeEventListener(sheet); // the dispatcher may have held the last reference
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(sheet, -3);
    dispatcher->addEventListenerWithFixedPriority(logger("below", true), -1);
    AutoreleasePool::current().drain(); // only the dispatcher keeps the sheet now
    fctest::TouchInjector().tap({0, 0});
    // Neither "below:began" nor "sheet:ended" may appear: the claim still swallows the touch, yet
    // the removed listener gets no later events.
    EXPECT_EQ(joined(), "sheet:began");
}

TEST_F(DispatchChanges, NodeRemovedInsideItsOwnBeganHandlerStaysAliveForTheHandler) {
    Node* popup = addNode("popup");
    AutoreleasePool::current().drain(); // the scene holds the only reference
    ASSERT_EQ(popup->getReferenceCount(), 1u);
    auto* l = logger("popup", true);
    std::string nameAfterRemoval;
    l->onTouchBegan = [&](Touch*, Event* e) {
        Node* self = e->getCurrentTarget();
        // This gives up the scene's reference, the last one outside the dispatch, so the calls on
        // self below work only if the dispatcher holds the node while its handler runs.
        self->removeFromParent(); // clean-up drops this very listener
        nameAfterRemoval = self->getName();
        self->setPosition(1, 1);
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, popup);
    // At z -1 this node lies behind the popup and is asked after it, so it would log a began if
    // the claim were lost with the popup.
    dispatcher->addEventListenerWithSceneGraphPriority(logger("behind", true), addNode("behind", -1));
    fctest::TouchInjector().tap({0, 0});
    EXPECT_EQ(nameAfterRemoval, "popup");
    EXPECT_EQ(joined(), ""); // claimed and swallowed; the gone listener hears nothing more
    EXPECT_EQ(scene->getChildByName("popup"), nullptr);
}

TEST_F(DispatchChanges, NodeRemovedInsideItsOwnEndedHandlerStaysAliveForTheHandler) {
    Node* popup = addNode("popup");
    AutoreleasePool::current().drain();
    auto* l = logger("popup", true);
    // Replaces the ended handler only; the began handler from logger stays and claims the touch,
    // which gives "popup:began closed".
    l->onTouchEnded = [&](Touch*, Event* e) {
        Node* self = e->getCurrentTarget();
        self->getParent()->removeChild(self);
        self->setName("closed");
        log.push_back(self->getName());
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, popup);
    fctest::TouchInjector touch;
    touch.tap({0, 0});
    EXPECT_EQ(joined(), "popup:began closed");
    log.clear();
    // The removal cleaned up the popup's listener, so a second tap finds nobody to ask.
    touch.tap({0, 0});
    EXPECT_EQ(joined(), "");
}

// A dialog with a fixed-priority listener that it registers on entry and drops on exit, the way
// dialogs over the scene do. Its handler holds the dialog, so closing itself is safe.
class Dialog : public Node {
public:
    // Returns an autoreleased dialog: the caller must add it to a parent or hold it before the
    // pool is drained. The text that note points to must outlive the dialog's touch handler.
    static Dialog* create(std::string* note) {
        auto* d = new Dialog();
        d->note_ = note;
        d->init();
        d->autorelease();
        return d;
    }
    void onEnter() override {
        Node::onEnter();
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        // The handler holds the dialog, the dialog holds the listener and the listener holds the
        // handler. This cycle is broken in onExit, so a dialog that enters but does not exit is
        // not freed.
        RefPtr<Dialog> self(this);
        listener_->onTouchBegan = [self](Touch*, Event*) {
            // Runs onExit, which unregisters the listener and clears listener_. The captured self
            // keeps the dialog alive for the lines below, provided the dispatcher keeps the
            // listener until the handler returns.
            self->removeFromParent(); // exit drops the listener that runs this very handler
            self->setName("closed");
            *self->note_ = self->getName() + (self->getParent() ? " but attached" : " and detached");
            return true;
        };
        Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(listener_.get(), -3);
    }
    // Unregisters while listener_ still points to the listener, then drops the dialog's reference,
    // which breaks the cycle made in onEnter.
    void onExit() override {
        Director::getInstance().getEventDispatcher()->removeEventListener(listener_.get());
        listener_ = nullptr;
        Node::onExit();
    }
private:
    std::string* note_ = nullptr;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

TEST_F(DispatchChanges, FixedPriorityDialogClosingItselfStaysAliveThroughItsHandler) {
    std::string note;
    // A weak handle watches the dialog without keeping it alive; until addChild, the autorelease
    // pool holds it.
    WeakPtr<Dialog> dialog = Dialog::create(&note);
    scene->addChild(dialog.get(), 10);
    dispatcher->addEventListenerWithSceneGraphPriority(logger("view", true), addNode("view"));
    AutoreleasePool::current().drain(); // the scene holds the only reference to the dialog
    fctest::TouchInjector touch;
    int id = touch.down({0, 0});
    EXPECT_EQ(note, "closed and detached");
    // Once the handler returns, the dispatcher lets go of the listener. That destroys the handler
    // and its self, the last reference to the dialog.
    EXPECT_EQ(dialog.get(), nullptr) << "freed once its handler returned";
    touch.up(id);
    EXPECT_EQ(joined(), ""); // the dialog swallowed the touch; nobody hears its end
}

TEST_F(DispatchChanges, HandlerRemovingALaterNodeSkipsItsListener) {
    Node* front = addNode("front", 1);
    Node* back = addNode("back", 0);
    Node* backChild = addNode("backChild", 0, back);
    // Leaves the scene tree as the only owner of the nodes, so removing back in the handler really
    // destroys it and backChild.
    AutoreleasePool::current().drain();
    auto* f = logger("front", false);
    f->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front:began");
        back->removeFromParent(); // frees back and its child while the dispatch still lists them
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(f, front);
    dispatcher->addEventListenerWithSceneGraphPriority(logger("back", true), back);
    dispatcher->addEventListenerWithSceneGraphPriority(logger("backChild", true), backChild);
    dispatcher->addEventListenerWithFixedPriority(logger("fixed", false), 10);
    fctest::TouchInjector().tap({0, 0});
    // The fixed listener is asked before the scene-graph ones even with a positive priority of 10.
    // Then front (z 1) removes back (z 0) before its turn, and neither back nor backChild may be
    // called.
    EXPECT_EQ(joined(), "fixed:began front:began");
}

TEST_F(DispatchChanges, CleanupRemovesTheSubtreesListenersButRemovalWithoutCleanupKeepsThem) {
    Node* parent = addNode("parent");
    Node* child = addNode("child", 0, parent);
    auto* pl = logger("parent", false);
    auto* cl = logger("child", false);
    dispatcher->addEventListenerWithSceneGraphPriority(pl, parent);
    dispatcher->addEventListenerWithSceneGraphPriority(cl, child);
    // Holds the parent, and through it the child, while they are out of the scene between removal
    // and re-adding.
    RefPtr<Node> keep(parent);

    // Without clean-up both listeners stay registered, so adding the parent back is enough to make
    // them hear touches again. The child is asked before its parent.
    parent->removeFromParent(false);
    EXPECT_TRUE(pl->isRegistered());
    EXPECT_TRUE(cl->isRegistered());
    scene->addChild(parent);
    fctest::TouchInjector touch;
    touch.tap({0, 0});
    EXPECT_EQ(joined(), "child:began parent:began");

    parent->removeFromParent(true);
    EXPECT_FALSE(pl->isRegistered());
    EXPECT_FALSE(cl->isRegistered());
    // Adding the nodes back does not restore listeners that clean-up has removed; they would have
    // to be registered again.
    scene->addChild(parent);
    log.clear();
    touch.tap({0, 0});
    EXPECT_EQ(joined(), "");
}

TEST_F(DispatchChanges, RemoveForTargetAloneOrWithDescendants) {
    struct Case {
        bool recursive;
        bool parentLeft, childLeft;
    };
    // Without recursion only the parent's own listener goes; with it the child's goes too. The
    // listener on an unrelated node stays in both rounds.
    for (Case c : {Case{false, false, true}, Case{true, false, false}}) {
        Node* parent = addNode("parent");
        Node* child = addNode("child", 0, parent);
        auto* pl = logger("p", false);
        auto* cl = logger("c", false);
        auto* other = logger("o", false);
        dispatcher->addEventListenerWithSceneGraphPriority(pl, parent);
        dispatcher->addEventListenerWithSceneGraphPriority(cl, child);
        dispatcher->addEventListenerWithSceneGraphPriority(other, addNode("other"));
        dispatcher->removeEventListenersForTarget(parent, c.recursive);
        EXPECT_EQ(pl->isRegistered(), c.parentLeft) << "recursive " << c.recursive;
        EXPECT_EQ(cl->isRegistered(), c.childLeft) << "recursive " << c.recursive;
        EXPECT_TRUE(other->isRegistered());
        // Clears listeners and nodes so that the second round starts from an empty scene.
        dispatcher->removeAllEventListeners();
        scene->removeAllChildren();
    }
}

TEST_F(DispatchChanges, NodeDestroyedWithoutCleanupLeavesNoDanglingListener) {
    Node* view = addNode("view");
    // The RefPtr lets the listener outlive its node, so the test can check afterwards that its
    // link to the node was cleared.
    RefPtr<EventListenerTouchOneByOne> l = logger("view", true);
    dispatcher->addEventListenerWithSceneGraphPriority(l.get(), view);
    AutoreleasePool::current().drain();
    view->removeFromParent(false); // last reference gone: the node is destroyed
    dispatcher->addEventListenerWithFixedPriority(logger("fixed", false), 1);
    fctest::TouchInjector().tap({0, 0});
    EXPECT_EQ(joined(), "fixed:began");
    EXPECT_EQ(l->getAssociatedNode(), nullptr);
}

// Four calls are refused, each with one error: a null listener by either route, a null node, and a
// second registration of the same listener. The refused second registration must leave the first
// one as it was.
TEST_F(DispatchChanges, BadRegistrationsAreLoggedAndIgnored) {
    LogCapture capture;
    dispatcher->addEventListenerWithFixedPriority(nullptr, 1);
    dispatcher->addEventListenerWithSceneGraphPriority(nullptr, scene);
    auto* orphan = logger("orphan", false);
    dispatcher->addEventListenerWithSceneGraphPriority(orphan, nullptr);
    EXPECT_FALSE(orphan->isRegistered());

    auto* twice = logger("twice", false);
    dispatcher->addEventListenerWithFixedPriority(twice, -1);
    dispatcher->addEventListenerWithSceneGraphPriority(twice, addNode("n"));
    EXPECT_TRUE(twice->isFixedPriority());
    // Count before the removals below; those are checked only for doing no harm, not for what they
    // log.
    EXPECT_EQ(capture.records().size(), 4u);
    for (const auto& r : capture.records()) EXPECT_EQ(r.level, LogLevel::Error) << r.message;

    dispatcher->removeEventListener(nullptr);
    dispatcher->removeEventListener(orphan); // never registered
    fctest::TouchInjector().tap({0, 0});
    EXPECT_EQ(joined(), "twice:began");
}

// The listener is held here so that it survives the reset and can be registered again with the new
// dispatcher.
TEST_F(DispatchChanges, DirectorResetDropsListenersOfTheOldDispatcher) {
    RefPtr<EventListenerTouchOneByOne> l = logger("old", true);
    dispatcher->addEventListenerWithFixedPriority(l.get(), -1);
    Director::getInstance().reset();
    EXPECT_FALSE(l->isRegistered());
    // Ask the director again, because the fixture's dispatcher pointer was taken before the reset.
    Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(l.get(), -1);
    fctest::TouchInjector().tap({0, 0});
    EXPECT_EQ(joined(), "old:began old:ended");
}

} // namespace
