#pragma once

#include "engine/math/Vec2.h"

#include <cmath>

// The finger arithmetic of the selection frame that moves, turns and scales a node.
namespace operategeom {

constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 2.f;
/// Pixels a finger may move on each axis and still count as a tap.
constexpr float kTapSlop = 30.f;

/// The finger's angle around the node, from its offset to the node: clockwise degrees in
/// [0, 360), 0 along +x.
inline float touchAngle(const engine::Vec2& offset) {
    const float a = std::atan2(offset.y, offset.x) * 180.f / 3.14159265358979f;
    return a <= 0.f ? -a : 360.f - a;
}

/// The node's scale after a pinch: `startScale` times the larger of the finger's current to
/// starting distance from the node along x and along y, kept within kMinScale and kMaxScale.
/// An axis on which the finger started exactly on the node gives no ratio (it would divide by
/// zero); when both do, the scale stays `startScale`.
inline float pinchScale(float startScale, const engine::Vec2& startOffset, const engine::Vec2& nowOffset) {
    bool any = false;
    float ratio = 0.f;
    if (startOffset.x != 0.f) {
        ratio = std::fabs(nowOffset.x) / std::fabs(startOffset.x);
        any = true;
    }
    if (startOffset.y != 0.f) {
        const float ry = std::fabs(nowOffset.y) / std::fabs(startOffset.y);
        ratio = any ? std::fmax(ratio, ry) : ry;
        any = true;
    }
    if (!any) return startScale;
    const float s = startScale * ratio;
    return s < kMinScale ? kMinScale : (s > kMaxScale ? kMaxScale : s);
}

/// Whether a finger that moved by `delta` still counts as a tap (at most `slop` on each axis).
inline bool isTap(const engine::Vec2& delta, float slop) {
    return std::fabs(delta.x) <= slop && std::fabs(delta.y) <= slop;
}

} // namespace operategeom
