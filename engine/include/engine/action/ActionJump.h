#pragma once

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Hops `jumps` times while travelling by `delta`: each hop is a parabola `height` high (a
/// negative height hops downwards) and takes an equal share of the duration. 0 jumps just moves.
/// Like MoveBy, moves made meanwhile by anything else are kept.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;

private:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

/// Hops like JumpBy from where the node is when the action begins to `position`, landing
/// exactly on it.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;

private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : ActionInterval(duration), end_(position), height_(height), jumps_(jumps) {}
    Vec2 end_;
    float height_;
    int jumps_;
    Vec2 start_;
};

namespace detail {
/// Height above the straight path after progress t of `jumps` parabolic hops.
float hopHeight(float t, float height, int jumps);
} // namespace detail

} // namespace engine
