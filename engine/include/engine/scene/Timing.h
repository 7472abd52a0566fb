#pragma once

namespace engine::timing {

/// The frame-boundary rule shared by timers and interval actions.
///
/// Time is accumulated in double. A wait of `length` seconds is over once the accumulated time
/// reaches `length - TOLERANCE`; what is left over (accumulated - length) is carried into the
/// next wait, except that a leftover smaller than TOLERANCE counts as exactly zero. Frame steps
/// arrive as float (1/60 is not exact), so without the tolerance a wait of three frames could
/// end one frame late, and without zeroing tiny leftovers their noise would slowly add up.
inline constexpr double TOLERANCE = 1e-6;

/// True when `elapsed` seconds complete a wait of `length` seconds.
constexpr bool reached(double elapsed, double length) { return elapsed >= length - TOLERANCE; }

/// Time to carry past a completed wait; zero when it is within the tolerance.
constexpr double leftover(double elapsed, double length) {
    double rest = elapsed - length;
    return rest < TOLERANCE ? 0.0 : rest;
}

/// A frame step as the clock counts it: non-finite or negative steps count as zero.
constexpr double sanitizeStep(double dt) { return (dt > 0.0 && dt < 1e300) ? dt : 0.0; }

} // namespace engine::timing
