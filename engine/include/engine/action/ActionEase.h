#pragma once

#include "engine/action/Action.h"
#include "engine/action/EaseCurves.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// Runs an inner interval action over the same duration with its progress reshaped by an easing
/// curve. The inner action starts and stops with the ease; it lands exactly on its end value
/// because every curve maps 1 to 1. A null inner action gives an ease that does nothing.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    explicit ActionEase(ActionInterval* inner);
    /// The eased progress for progress t.
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> inner_;
};

/// t^rate: slow start. A rate that is not positive is replaced by 1 (no easing), with an error.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float getRate() const { return rate_; }

protected:
    float ease(float t) const override { return ease::in(t, rate_); }

private:
    EaseIn(ActionInterval* action, float rate);
    float rate_;
};

/// t^(1/rate): slow end.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float getRate() const { return rate_; }

protected:
    float ease(float t) const override { return ease::out(t, rate_); }

private:
    EaseOut(ActionInterval* action, float rate);
    float rate_;
};

/// Slow start and slow end, `rate` as for EaseIn.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    float getRate() const { return rate_; }

protected:
    float ease(float t) const override { return ease::inOut(t, rate_); }

private:
    EaseInOut(ActionInterval* action, float rate);
    float rate_;
};

/// Pulls back before it goes (overshoot s = 1.70158).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;

protected:
    float ease(float t) const override { return ease::backIn(t); }

private:
    using ActionEase::ActionEase;
};

/// Overshoots the end before it settles (overshoot s = 1.70158).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override { return ease::backOut(t); }

private:
    using ActionEase::ActionEase;
};

/// Swings around the end with shrinking amplitude; `period` in progress units (0.3 by default;
/// a period that is not positive uses the default).
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = ease::kElasticPeriod);
    EaseElasticOut* clone() const override;
    float getPeriod() const { return period_; }

protected:
    float ease(float t) const override { return ease::elasticOut(t, period_); }

private:
    EaseElasticOut(ActionInterval* action, float period);
    float period_;
};

/// Fast start, exponentially slowing end.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;

protected:
    float ease(float t) const override { return ease::exponentialOut(t); }

private:
    using ActionEase::ActionEase;
};

/// Half a cosine wave: slow start and slow end.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;

protected:
    float ease(float t) const override { return ease::sineInOut(t); }

private:
    using ActionEase::ActionEase;
};

} // namespace engine
