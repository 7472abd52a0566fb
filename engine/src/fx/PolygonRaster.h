#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <vector>

namespace engine {

class Picture;

namespace fx_detail {

/// Fills closed contours (target pixels, y down) with one colour under the non-zero winding
/// rule, with anti-aliased edges: 4 sample rows per pixel, exact horizontal coverage.
///
/// Contours of the same orientation therefore draw as their union, each pixel blended once.
/// Buffers are kept between fills so steady drawing allocates nothing.
class PolygonRaster {
public:
    void reset();
    void beginContour();
    void addPoint(const Vec2& p);
    bool hasGeometry() const { return !points_.empty(); }

    /// Blends the contours (colour not premultiplied, alpha scaled by `opacity` in [0, 1]) over
    /// `target` inside `clip`, then forgets them.
    void fill(Picture& target, const PixelRect& clip, const Color4F& colour);

private:
    struct Crossing {
        float x;
        int winding;
    };
    std::vector<Vec2> points_;
    std::vector<size_t> starts_;
    std::vector<Crossing> crossings_;
    std::vector<float> area_;
    std::vector<float> delta_;
};

/// Appends a closed circle of `radius` around `centre` (counter-clockwise in y-up space) to
/// `out`, with enough points that the chord error stays under a quarter pixel at `pixelScale`.
void appendCircle(std::vector<Vec2>& out, const Vec2& centre, float radius, float pixelScale);
/// Appends the outline of a segment with round ends (a capsule) of `radius`.
void appendCapsule(std::vector<Vec2>& out, const Vec2& from, const Vec2& to, float radius, float pixelScale);

} // namespace fx_detail
} // namespace engine
