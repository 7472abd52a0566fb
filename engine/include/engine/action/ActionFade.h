#pragma once

#include "engine/action/Action.h"

#include <cstdint>

namespace engine {

/// Changes the node's own opacity from its value when the action begins to `opacity`. Values in
/// between are truncated to whole bytes; the end value is exact.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    uint8_t end_;
    uint8_t start_ = 255;
};

/// FadeTo full opacity (255).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

/// FadeTo fully transparent (0).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

namespace detail {
/// `from` + (`to` - `from`) * t truncated toward zero and clamped to a byte; exactly `to` at 1.
uint8_t byteLerp(int from, int to, float t);
} // namespace detail

} // namespace engine
