/*
 * Fades a node by moving its opacity from the value found at the start to a fixed end value, with
 * byteLerp() keeping each result within a byte.
 */
#include "engine/action/ActionFade.h"

#include "ActionArgs.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

uint8_t detail::byteLerp(int from, int to, float t) {
    if (t == 1.f) return static_cast<uint8_t>(to < 0 ? 0 : (to > 255 ? 255 : to));
    // Fractions are cut off: 0 to 255 at 0.5 gives 127.5, stored as 127. An overshoot of 1.1 gives
    // 280.5, which is held at 255 below.
    const float v = std::trunc(static_cast<float>(from) + static_cast<float>(to - from) * t);
    if (!(v > 0.f)) return 0; // also NaN
    if (v >= 255.f) return 255;
    return static_cast<uint8_t>(v);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo(detail::checkedDuration(duration, "FadeTo"), opacity);
    a->autorelease();
    return a;
}

FadeTo* FadeTo::clone() const { return create(getDuration(), end_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated fade continues from the current opacity.
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    n->setOpacity(detail::byteLerp(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn(detail::checkedDuration(duration, "FadeIn"));
    a->autorelease();
    return a;
}

FadeIn* FadeIn::clone() const { return create(getDuration()); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut(detail::checkedDuration(duration, "FadeOut"));
    a->autorelease();
    return a;
}

FadeOut* FadeOut::clone() const { return create(getDuration()); }

} // namespace engine
