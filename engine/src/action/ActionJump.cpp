/*
 * Moves a node to a point or by an offset while adding parabolic hops on y. JumpBy carries along
 * movement that others give the node, while JumpTo works from a fixed start and lands on its end
 * point.
 */
#include "engine/action/ActionJump.h"

#include "ActionArgs.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
int checkedJumps(int jumps, const char* action) {
    // Zero passes too: it gives a straight move, as does a negative count after the log line.
    if (jumps >= 0) return jumps;
    FC_LOGE("action", "%s: negative jump count %d, moving without hops", action, jumps);
    return 0;
}
} // namespace

float detail::hopHeight(float t, float height, int jumps) {
    // The whole part counts finished hops and the fraction is the place within the current one.
    // With t 0.25, 2 jumps and height 10, hops is 0.5 and the result is 10 * 4 * 0.5 * 0.5 = 10,
    // the peak.
    const float hops = t * static_cast<float>(jumps);
    const float frac = hops - std::floor(hops);
    return height * 4.f * frac * (1.f - frac);
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy(detail::checkedDuration(duration, "JumpBy"), delta, height, checkedJumps(jumps, "JumpBy"));
    a->autorelease();
    return a;
}

JumpBy* JumpBy::clone() const { return create(getDuration(), delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    // Movement by others since the last update shifts the whole path.
    start_ += n->getPosition() - previous_;
    const float hop = t == 1.f ? 0.f : detail::hopHeight(t, height_, jumps_);
    previous_ = start_ + Vec2{delta_.x * t, delta_.y * t + hop};
    n->setPosition(previous_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo(detail::checkedDuration(duration, "JumpTo"), position, height, checkedJumps(jumps, "JumpTo"));
    a->autorelease();
    return a;
}

JumpTo* JumpTo::clone() const { return create(getDuration(), end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void JumpTo::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    if (t == 1.f) {
        n->setPosition(end_);
        return;
    }
    Vec2 p = start_.lerp(end_, t);
    p.y += detail::hopHeight(t, height_, jumps_);
    n->setPosition(p);
}

} // namespace engine
