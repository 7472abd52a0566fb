/*
 * Easing curves that map progress from 0 to 1 onto a changed pace. They run through pinned, which
 * fixes both ends, so the formulas only matter strictly in between.
 */
#include "engine/action/EaseCurves.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace ease {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

/// Pins the ends so every curve starts and lands exactly.
template <class F>
float pinned(float t, F curve) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return curve(t);
}
} // namespace

float in(float t, float rate) {
    return pinned(t, [rate](float x) { return std::pow(x, rate); });
}

float out(float t, float rate) {
    // A zero rate would divide by zero, so the curve jumps to its end instead.
    return pinned(t, [rate](float x) { return rate != 0.f ? std::pow(x, 1.f / rate) : 1.f; });
}

float inOut(float t, float rate) {
    return pinned(t, [rate](float x) {
        // Two mirrored halves: with rate 2, t 0.25 gives 0.125 and t 0.75 gives 0.875.
        x *= 2.f;
        if (x < 1.f) return 0.5f * std::pow(x, rate);
        return 1.f - 0.5f * std::pow(2.f - x, rate);
    });
}

float backIn(float t) {
    return pinned(t, [](float x) {
        const float s = kBackOvershoot;
        // Negative while x is below s / (s + 1), which makes the backward pull.
        return x * x * ((s + 1.f) * x - s);
    });
}

float backOut(float t) {
    return pinned(t, [](float x) {
        const float s = kBackOvershoot;
        x -= 1.f;
        return x * x * ((s + 1.f) * x + s) + 1.f;
    });
}

float elasticOut(float t, float period) {
    if (period <= 0.f) period = kElasticPeriod;
    return pinned(t, [period](float x) {
        const float shift = period / 4.f;
        return std::pow(2.f, -10.f * x) * std::sin((x - shift) * 2.f * kPi / period) + 1.f;
    });
}

float exponentialOut(float t) {
    // Near 1 the formula reaches only about 0.999; pinned closes the gap.
    return pinned(t, [](float x) { return 1.f - std::pow(2.f, -10.f * x); });
}

float sineInOut(float t) {
    return pinned(t, [](float x) { return -0.5f * (std::cos(kPi * x) - 1.f); });
}

} // namespace ease

} // namespace engine
