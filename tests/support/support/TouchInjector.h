#pragma once

#include "engine/event/EventDispatcher.h"
#include "engine/event/KeyCode.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Director.h"

#include <map>

namespace fctest {

/// Feeds touches and keys through a real event dispatcher, as the platform would.
///
/// Touch ids are picked automatically: the lowest id not currently down, so ids are reused the
/// way devices reuse them. Locations are window pixels, origin bottom left, y up.
class TouchInjector {
public:
    /// Injects into the director's dispatcher (looked up on every call, so it survives a reset).
    TouchInjector() = default;
    explicit TouchInjector(engine::EventDispatcher& dispatcher) : dispatcher_(&dispatcher) {}

    /// Puts a finger down; returns its id.
    int down(const engine::Vec2& location);
    void move(int id, const engine::Vec2& location);
    /// Lifts the finger where it last was, or at `location`.
    void up(int id);
    void up(int id, const engine::Vec2& location);
    void cancel(int id);
    /// Down and up at one place; returns the id used.
    int tap(const engine::Vec2& location);
    /// Down at `from`, `steps` moves evenly to `to`, up at `to`; returns the id used.
    int drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 4);

    void keyPress(engine::KeyCode key);
    void keyRelease(engine::KeyCode key);
    /// Press then release.
    void key(engine::KeyCode key);

    bool isDown(int id) const { return down_.count(id) != 0; }

private:
    engine::EventDispatcher& dispatcher() const {
        return dispatcher_ ? *dispatcher_ : *engine::Director::getInstance().getEventDispatcher();
    }
    bool known(int id, const char* what) const;

    engine::EventDispatcher* dispatcher_ = nullptr;
    std::map<int, engine::Vec2> down_;
};

} // namespace fctest
