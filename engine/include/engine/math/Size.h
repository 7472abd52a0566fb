/*
 * Holds a pair of float extents and converts to or from Vec2 only by explicit cast, so a point
 * never silently passes as a size.
 */
#pragma once

#include "engine/math/Vec2.h"

namespace engine {

/// Width and height of a content area or window.
struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    // Compares exactly, without tolerance; a NaN side makes a size unequal even to itself.
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr explicit operator Vec2() const { return {width, height}; }
};

} // namespace engine
