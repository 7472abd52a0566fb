/*
 * Bends the progress of an inner action: the ease is started and stopped together with it, and
 * each update() passes the fraction through ease() before handing it on. The code here drives the
 * inner action by update() alone, never by step(), so the inner action's own elapsed time does not
 * advance. A null inner action is accepted and makes the ease an empty action of duration 0.
 */
#include "engine/action/ActionEase.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
// NaN fails the comparison too, so it also ends up as 1.
float checkedRate(float rate, const char* action) {
    if (rate > 0.f) return rate;
    FC_LOGE("action", "%s: rate %f is not positive, easing linearly", action, static_cast<double>(rate));
    return 1.f;
}

// Shared end of the create() functions: the reference from new goes to the autorelease pool, so a
// caller that keeps the ease must retain it.
template <class T>
T* made(T* ease) {
    ease->autorelease();
    return ease;
}

ActionInterval* cloneInner(const RefPtr<ActionInterval>& inner) { return inner ? inner->clone() : nullptr; }
} // namespace

ActionEase::ActionEase(ActionInterval* inner) : inner_(inner) {
    if (!inner) FC_LOGE("action", "ease: null inner action, the ease does nothing");
    setDuration(inner ? inner->getDuration() : 0.f);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The eased value may leave 0..1, as with a back or elastic curve, so the inner update() must
    // cope with overshoot.
    if (inner_) inner_->update(ease(t));
}


EaseIn::EaseIn(ActionInterval* action, float rate) : ActionEase(action), rate_(checkedRate(rate, "EaseIn")) {}
EaseIn* EaseIn::create(ActionInterval* action, float rate) { return made(new EaseIn(action, rate)); }
// rate_ has already been checked, so a clone does not log a bad rate again.
EaseIn* EaseIn::clone() const { return create(cloneInner(inner_), rate_); }

EaseOut::EaseOut(ActionInterval* action, float rate) : ActionEase(action), rate_(checkedRate(rate, "EaseOut")) {}
EaseOut* EaseOut::create(ActionInterval* action, float rate) { return made(new EaseOut(action, rate)); }
EaseOut* EaseOut::clone() const { return create(cloneInner(inner_), rate_); }

EaseInOut::EaseInOut(ActionInterval* action, float rate)
    : ActionEase(action), rate_(checkedRate(rate, "EaseInOut")) {}
EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return made(new EaseInOut(action, rate)); }
EaseInOut* EaseInOut::clone() const { return create(cloneInner(inner_), rate_); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return made(new EaseBackIn(action)); }
EaseBackIn* EaseBackIn::clone() const { return create(cloneInner(inner_)); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return made(new EaseBackOut(action)); }
EaseBackOut* EaseBackOut::clone() const { return create(cloneInner(inner_)); }

// A zero, negative or NaN period silently falls back to the default, whereas a bad rate is logged.
EaseElasticOut::EaseElasticOut(ActionInterval* action, float period)
    : ActionEase(action), period_(period > 0.f ? period : ease::kElasticPeriod) {}
EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return made(new EaseElasticOut(action, period));
}
EaseElasticOut* EaseElasticOut::clone() const { return create(cloneInner(inner_), period_); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) { return made(new EaseExponentialOut(action)); }
EaseExponentialOut* EaseExponentialOut::clone() const { return create(cloneInner(inner_)); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return made(new EaseSineInOut(action)); }
EaseSineInOut* EaseSineInOut::clone() const { return create(cloneInner(inner_)); }

} // namespace engine
