// Key presses and releases: the back key, who hears keys, and in which order.

#include "EventTestSupport.h"

#include "engine/event/Event.h"
#include "engine/event/EventListenerKeyboard.h"

#include "support/TouchInjector.h"

using namespace engine;

namespace {

class Keyboard : public eventtest::RunningSceneTest {
protected:
    // Makes a listener that logs each key as name, phase and numeric code, so pressing BACK on
    // "front" gives "front:down6". It claims nothing, since key handlers return no answer.
    EventListenerKeyboard* keys(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](KeyCode k, Event* e) {
            EXPECT_EQ(e->getType(), Event::Type::Keyboard);
            log.push_back(name + ":down" + std::to_string(static_cast<int>(k)));
        };
        l->onKeyReleased = [this, name](KeyCode k, Event*) {
            log.push_back(name + ":up" + std::to_string(static_cast<int>(k)));
        };
        return l;
    }
};

TEST_F(Keyboard, BackKeySharesTheEscapeCode) {
    // Checked at compile time: BACK and ESCAPE must be the same value, 6, which the expected texts
    // below also rely on.
    static_assert(KeyCode::BACK == KeyCode::ESCAPE);
    static_assert(static_cast<int>(KeyCode::BACK) == 6);
    KeyCode released = KeyCode::NONE;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode k, Event*) { released = k; };
    dispatcher->addEventListenerWithSceneGraphPriority(l, addNode("background"));
    fctest::TouchInjector().keyRelease(KeyCode::ESCAPE);
    EXPECT_EQ(released, KeyCode::BACK);
}

TEST_F(Keyboard, EveryEligibleListenerHearsEachKeyInDispatchOrder) {
    Node* back = addNode("back", 0);
    Node* front = addNode("front", 1);
    Node* paused = addNode("paused", 2);
    // Pausing the node must silence its listener, although at z 2 it would be the first
    // scene-graph listener asked.
    paused->pause();
    auto* disabled = keys("disabled");
    disabled->setEnabled(false);
    dispatcher->addEventListenerWithSceneGraphPriority(keys("back"), back);
    dispatcher->addEventListenerWithSceneGraphPriority(keys("front"), front);
    dispatcher->addEventListenerWithSceneGraphPriority(keys("paused"), paused);
    dispatcher->addEventListenerWithFixedPriority(keys("fixed"), 3);
    dispatcher->addEventListenerWithFixedPriority(disabled, -3);
    dispatcher->addEventListenerWithFixedPriority(logger("touchOnly", true), -5); // not a key listener

    fctest::TouchInjector().key(KeyCode::BACK);
    // Keys are not swallowed: every eligible listener hears the press before any of them hears the
    // release. Fixed priority 3 goes first, then front (z 1), then back (z 0).
    EXPECT_EQ(joined(), "fixed:down6 front:down6 back:down6 fixed:up6 front:up6 back:up6");
}

TEST_F(Keyboard, HandlerMayRemoveItsOwnNodeAndOtherListeners) {
    Node* dialog = addNode("dialog", 1);
    // Leaves the scene as the dialog's only owner, so reading its name after removeFromParent
    // tests that the dispatcher keeps it alive.
    AutoreleasePool::current().drain();
    auto* closer = EventListenerKeyboard::create();
    closer->onKeyReleased = [this](KeyCode, Event* e) {
        Node* self = e->getCurrentTarget();
        self->removeFromParent();
        log.push_back("closed " + self->getName());
    };
    // Held here because remover passes it to removeEventListener again on the second key, after it
    // has been unregistered.
    RefPtr<EventListenerKeyboard> later = keys("later");
    auto* remover = keys("remover");
    remover->onKeyReleased = [&](KeyCode, Event*) {
        log.push_back("remover");
        dispatcher->removeEventListener(later.get());
    };
    dispatcher->addEventListenerWithFixedPriority(remover, -1);
    dispatcher->addEventListenerWithSceneGraphPriority(closer, dialog);
    dispatcher->addEventListenerWithSceneGraphPriority(later.get(), addNode("view", 0));
    fctest::TouchInjector().keyRelease(KeyCode::BACK);
    // The remover (-1) runs first and takes out later, which is then skipped although its turn had
    // not come. The closer still runs and removes its own node.
    EXPECT_EQ(joined(), "remover closed dialog");
    log.clear();
    fctest::TouchInjector().keyRelease(KeyCode::BACK);
    // The closer went with its node, and removing later a second time does nothing.
    EXPECT_EQ(joined(), "remover");
}

} // namespace
