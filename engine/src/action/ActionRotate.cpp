/*
 * Turns a node to an angle by the shorter way, or by a given number of degrees. The start angle is
 * read once in startWithTarget, so a rotation set by others in between is overwritten by the next
 * update.
 */
#include "engine/action/ActionRotate.h"

#include "ActionArgs.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

// The result lies in (-180, 180]. From 350 to 10 the difference of -340 becomes 20, and an exact
// half turn goes the positive way.
float detail::shortestTurn(float from, float to) {
    float turn = std::fmod(to - from, 360.f); // (-360, 360)
    if (turn > 180.f) turn -= 360.f;
    else if (turn <= -180.f) turn += 360.f;
    return turn;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(detail::checkedDuration(duration, "RotateTo"), degrees);
    a->autorelease();
    return a;
}

RotateTo* RotateTo::clone() const { return create(getDuration(), end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    start_ = target->getRotation();
    turn_ = detail::shortestTurn(start_, end_);
}

void RotateTo::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    // Ends on the requested angle itself: from 350 to 10 the sum would give 370.
    n->setRotation(t == 1.f ? end_ : start_ + turn_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy(detail::checkedDuration(duration, "RotateBy"), degrees);
    a->autorelease();
    return a;
}

RotateBy* RotateBy::clone() const { return create(getDuration(), turn_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    n->setRotation(start_ + turn_ * t);
}

} // namespace engine
