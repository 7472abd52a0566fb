/*
 * Plays touches and keys into the engine's dispatcher as a device would. down_ holds the last
 * place of each touch still down, so moving or ending an unknown id fails the test and sends
 * nothing.
 */
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

namespace fctest {

using engine::Vec2;

bool TouchInjector::known(int id, const char* what) const {
    if (isDown(id)) return true;
    ADD_FAILURE() << "TouchInjector::" << what << ": touch " << id << " is not down";
    return false;
}

int TouchInjector::down(const Vec2& location) {
    // Takes the lowest free id: with 0 and 2 down, the next touch is 1.
    int id = 0;
    while (down_.count(id)) ++id;
    down_[id] = location;
    dispatcher().dispatchTouchBegan(id, location);
    return id;
}

void TouchInjector::move(int id, const Vec2& location) {
    if (!known(id, "move")) return;
    down_[id] = location;
    dispatcher().dispatchTouchMoved(id, location);
}

void TouchInjector::up(int id) {
    if (!known(id, "up")) return;
    Vec2 at = down_[id]; // a copy: up() erases the entry
    up(id, at);
}

void TouchInjector::up(int id, const Vec2& location) {
    if (!known(id, "up")) return;
    // Erased before the dispatch, so a handler that starts a new touch can get this id again.
    down_.erase(id);
    dispatcher().dispatchTouchEnded(id, location);
}

void TouchInjector::cancel(int id) {
    if (!known(id, "cancel")) return;
    Vec2 at = down_[id];
    down_.erase(id);
    dispatcher().dispatchTouchCancelled(id, at);
}

int TouchInjector::tap(const Vec2& location) {
    int id = down(location);
    up(id, location);
    return id;
}

int TouchInjector::drag(const Vec2& from, const Vec2& to, int steps) {
    int id = down(from);
    // With 4 steps the moves land at 1/4, 2/4, 3/4 and the end; with 0 there are none.
    for (int i = 1; i <= steps; ++i) move(id, from.lerp(to, static_cast<float>(i) / static_cast<float>(steps)));
    up(id, to);
    return id;
}

void TouchInjector::keyPress(engine::KeyCode key) { dispatcher().dispatchKeyPressed(key); }
void TouchInjector::keyRelease(engine::KeyCode key) { dispatcher().dispatchKeyReleased(key); }

void TouchInjector::key(engine::KeyCode key) {
    keyPress(key);
    keyRelease(key);
}

} // namespace fctest
