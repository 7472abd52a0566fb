#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

/// How a drawn picture combines with what is already in the target.
///
/// Past Additive these are the separable blend modes of image editors on premultiplied colour
/// (pixman's PDF operators): where the source is transparent the target stays, where the target
/// is transparent the source is drawn as it is, in between the blend B(source, target) mixes in.
enum class BlendMode {
    Normal,     ///< premultiplied source-over
    Additive,   ///< source added to the target (glow, sparks)
    Multiply,   ///< B = source x target: darkens
    Screen,     ///< B = 1 - (1 - source)(1 - target): lightens
    Darken,     ///< B = min(source, target)
    Lighten,    ///< B = max(source, target)
    Overlay,    ///< multiply where the target is dark, screen where it is light
    HardLight,  ///< multiply where the source is dark, screen where it is light
    Difference, ///< B = |source - target|
};

/// How source pixels are sampled under a transform.
enum class Filter {
    Nearest,
    Bilinear,
};

/// Integer rectangle in top-down pixel space: x to the right, y down from the top row.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    /// Overlap of both; an empty rectangle (zero size) when they do not overlap.
    constexpr PixelRect intersection(const PixelRect& o) const {
        int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

} // namespace engine
