#pragma once

namespace engine {

/// Easing curves: progress 0..1 in, eased progress out. Every curve maps 0 to exactly 0 and
/// 1 to exactly 1; in between some overshoot (back, elastic).
namespace ease {
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticPeriod = 0.3f;

/// t^rate: slow start.
float in(float t, float rate);
/// t^(1/rate): slow end.
float out(float t, float rate);
/// `in` on the first half, mirrored on the second.
float inOut(float t, float rate);
/// Pulls back below 0 before it goes.
float backIn(float t);
/// Overshoots above 1 before it settles.
float backOut(float t);
/// Overshoots and swings around 1 with shrinking amplitude; `period` is the swing time in progress
/// units (a non-positive period falls back to the default).
float elasticOut(float t, float period = kElasticPeriod);
/// 1 - 2^(-10t): fast start, exponentially slowing end.
float exponentialOut(float t);
/// Half a cosine wave: slow start and slow end.
float sineInOut(float t);
} // namespace ease

} // namespace engine
