/*
 * Moves a node to a fixed point or by an offset. Both actions read the node's position in
 * startWithTarget, which must run before update, and a clone carries only the settings, not the
 * progress.
 */
#include "engine/action/ActionMove.h"

#include "ActionArgs.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo(detail::checkedDuration(duration, "MoveTo"), position);
    a->autorelease();
    return a;
}

MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    n->setPosition(t == 1.f ? end_ : start_.lerp(end_, t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy(detail::checkedDuration(duration, "MoveBy"), delta);
    a->autorelease();
    return a;
}

MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Equal values make the first update see no outside shift.
    if (target) start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    // Whatever moved the node since our last update shifts our path along with it.
    start_ += n->getPosition() - previous_;
    // With delta 10 from 0, t 0.5 puts the node at 5. If something then moves it to 8, start
    // becomes 3 and the end is 13.
    previous_ = start_ + delta_ * t;
    n->setPosition(previous_);
}

} // namespace engine
