/*
 * Scales a node on x and y, either to given values or by factors. ScaleBy has no update of its own
 * here: it works out its end values when it starts and leaves the stepping to ScaleTo.
 */
#include "engine/action/ActionScale.h"

#include "ActionArgs.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo(detail::checkedDuration(duration, "ScaleTo"), scaleX, scaleY);
    a->autorelease();
    return a;
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    if (t == 1.f) {
        // Sets the end values directly, so rounding in the interpolation cannot leave a small
        // error.
        n->setScaleX(endX_);
        n->setScaleY(endY_);
        return;
    }
    n->setScaleX(startX_ + (endX_ - startX_) * t);
    n->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* a = new ScaleBy(detail::checkedDuration(duration, "ScaleBy"), factorX, factorY);
    a->autorelease();
    return a;
}

// Passes the factors and not the computed ends, so the copy multiplies the scale it finds when it
// starts.
ScaleBy* ScaleBy::clone() const { return create(getDuration(), factorX_, factorY_); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start values that the base call has just read. A factor of 2 on a scale of 1.5
    // ends at 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

} // namespace engine
