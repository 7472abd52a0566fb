#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    leftover_ = 0.0;
}

void ActionInstant::step(float dt) {
    leftover_ = timing::sanitizeStep(dt);
    if (done_) return;
    // Marked done before update: the update may stop the action or remove its node.
    done_ = true;
    update(1.f);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const { return timing::reached(elapsed_, getDuration()); }

void ActionInterval::step(float dt) {
    elapsed_ += timing::sanitizeStep(dt);
    float t = 1.f;
    if (!isDone()) {
        double duration = getDuration();
        t = duration > 0.0 ? static_cast<float>(std::clamp(elapsed_ / duration, 0.0, 1.0)) : 1.f;
        // Float rounding must not report the end before the action is done.
        if (t >= 1.f) t = 0.99999994f;
    }
    update(t);
}

double ActionInterval::getLeftover() const {
    return isDone() ? timing::leftover(elapsed_, getDuration()) : 0.0;
}

} // namespace engine
