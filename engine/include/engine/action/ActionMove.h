#pragma once

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Moves the node in a straight line from where it is when the action begins to `position`,
/// landing exactly on it.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    MoveTo(float duration, const Vec2& position) : ActionInterval(duration), end_(position) {}
    Vec2 start_;
    Vec2 end_;
};

/// Moves the node by `delta` over the duration. Moves made meanwhile by anything else (another
/// action, a drag) are kept: the offset is added on top of them.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    const Vec2& getDelta() const { return delta_; }

private:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

} // namespace engine
