/*
 * Turns closed contours into pixels and blends one colour through them. Points gathered by
 * beginContour and addPoint wait until fill, which cuts each pixel row with four sample lines,
 * finds the spans inside by winding and sums them into coverage before blending. Every way out of
 * fill drops the contours, so a caller has to add them again for each fill. The append functions
 * at the end build outlines in a list of the caller's own.
 */
#include "PolygonRaster.h"

#include "engine/render/Picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::fx_detail {

namespace {

constexpr int kSamplesPerRow = 4;
// Each sample line stands for a quarter of the pixel's height, so a pixel spanned fully by all
// four sums to 1.
constexpr float kSampleWeight = 1.f / kSamplesPerRow;
// Points beyond this are clamped: far outside any target, and safe for float arithmetic.
constexpr float kFar = 1.0e6f;

int circleSteps(float radius, float pixelScale) {
    const float r = std::fabs(radius * pixelScale);
    if (!(r > 0.f)) return 8;
    // Chord error r(1 - cos(pi/n)) under a quarter pixel.
    const float ratio = 1.f - 0.25f / std::max(r, 0.25f);
    // Solved for n, the error bound gives pi / acos(1 - 0.25 / r). A radius of 25 pixels has a
    // ratio of 0.99 and a half angle of about 0.1415, which makes 23 points.
    const float half = std::acos(std::clamp(ratio, -1.f, 1.f));
    // For a huge radius the ratio rounds to 1 and the half angle to 0; 256 then stands in for the
    // division.
    int n = half > 0.f ? static_cast<int>(std::ceil(std::numbers::pi_v<float> / half)) : 256;
    return std::clamp(n, 8, 256);
}

} // namespace

void PolygonRaster::reset() {
    points_.clear();
    starts_.clear();
}

void PolygonRaster::beginContour() { starts_.push_back(points_.size()); }

void PolygonRaster::addPoint(const Vec2& p) {
    // Points added without beginContour form a first contour of their own.
    if (starts_.empty()) starts_.push_back(0);
    // Infinite coordinates end up at the limit, while a NaN is left for fill to catch.
    points_.push_back({std::clamp(p.x, -kFar, kFar), std::clamp(p.y, -kFar, kFar)});
}

void PolygonRaster::fill(Picture& target, const PixelRect& clip, const Color4F& colour) {
    if (points_.empty() || target.empty()) {
        reset();
        return;
    }
    float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
    for (const Vec2& p : points_) {
        if (std::isnan(p.x) || std::isnan(p.y)) { // a broken transform: draw nothing
            reset();
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const PixelRect area = clip.intersection(target.bounds());
    // Rounding outwards keeps the partly covered border pixels: a shape from 2.3 to 5.1 gives 2
    // and 6, with the right end exclusive. The limit on coordinates keeps these casts within int
    // range.
    const int x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(area.right(), static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(area.bottom(), static_cast<int>(std::ceil(maxY)));
    const float alpha = std::clamp(colour.a, 0.f, 1.f);
    if (x1 <= x0 || y1 <= y0 || alpha <= 0.f) {
        reset();
        return;
    }
    const int width = x1 - x0;
    // area_ holds coverage belonging to one pixel, delta_ a change that lasts from its pixel
    // rightwards, so a long span costs four writes whatever its length. The spare entries take the
    // writes of a span that ends at the right edge, where ib equals the width.
    area_.assign(static_cast<size_t>(width) + 2, 0.f);
    delta_.assign(static_cast<size_t>(width) + 2, 0.f);
    // Premultiplied source at full coverage, in 0..255.
    const float sr = std::clamp(colour.r, 0.f, 1.f) * alpha * 255.f;
    const float sg = std::clamp(colour.g, 0.f, 1.f) * alpha * 255.f;
    const float sb = std::clamp(colour.b, 0.f, 1.f) * alpha * 255.f;
    const float sa = alpha * 255.f;

    // Adds one sample line's span. From 1.25 to 3.5, relative to x0, it gives pixel 1 three
    // quarters of a sample, pixel 2 a whole one through delta_, and pixel 3 half of one.
    auto addSpan = [&](float xa, float xb) {
        float a = std::clamp(xa, static_cast<float>(x0), static_cast<float>(x1)) - static_cast<float>(x0);
        float b = std::clamp(xb, static_cast<float>(x0), static_cast<float>(x1)) - static_cast<float>(x0);
        if (!(b > a)) return;
        const int ia = static_cast<int>(a), ib = static_cast<int>(b);
        if (ia == ib) {
            area_[ia] += (b - a) * kSampleWeight;
            return;
        }
        area_[ia] += (static_cast<float>(ia + 1) - a) * kSampleWeight;
        delta_[ia + 1] += kSampleWeight;
        delta_[ib] -= kSampleWeight;
        area_[ib] += (b - static_cast<float>(ib)) * kSampleWeight;
    };

    uint32_t* pixels = target.mutableData();
    const size_t rowPixels = static_cast<size_t>(target.width());
    for (int py = y0; py < y1; ++py) {
        for (int s = 0; s < kSamplesPerRow; ++s) {
            // The lines lie in the middle of each quarter, at 0.125, 0.375, 0.625 and 0.875 below
            // the pixel's top.
            const float sy = static_cast<float>(py) + (static_cast<float>(s) + 0.5f) * kSampleWeight;
            crossings_.clear();
            for (size_t c = 0; c < starts_.size(); ++c) {
                const size_t begin = starts_[c];
                const size_t end = c + 1 < starts_.size() ? starts_[c + 1] : points_.size();
                if (end - begin < 3) continue;
                for (size_t i = begin; i < end; ++i) {
                    const Vec2& p = points_[i];
                    // The last point joins the first, so contours close without repeating a point.
                    const Vec2& q = points_[i + 1 < end ? i + 1 : begin];
                    int winding = 0;
                    // An edge includes its end with the smaller y but not the other. A line
                    // through a vertex shared by two descending edges therefore counts once, and a
                    // horizontal edge never matches, which keeps the division below from being by
                    // zero.
                    if (p.y <= sy && sy < q.y) winding = 1;
                    else if (q.y <= sy && sy < p.y) winding = -1;
                    if (winding == 0) continue;
                    const float x = p.x + (sy - p.y) * (q.x - p.x) / (q.y - p.y);
                    crossings_.push_back({x, winding});
                }
            }
            // Crossings at the same x may come in either order, since addSpan ignores a span
            // without width.
            std::sort(crossings_.begin(), crossings_.end(),
                      [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int winding = 0;
            float start = 0.f;
            for (const Crossing& c : crossings_) {
                const int before = winding;
                winding += c.winding;
                // A span runs from where the winding leaves zero to where it returns. Two
                // overlapping contours of the same direction go 1, 2, 1, 0 and give one span, so
                // the overlap is not blended twice.
                if (before == 0 && winding != 0) start = c.x;
                else if (before != 0 && winding == 0) addSpan(start, c.x);
            }
        }
        uint32_t* row = pixels + static_cast<size_t>(py) * rowPixels + static_cast<size_t>(x0);
        float running = 0.f;
        for (int i = 0; i < width; ++i) {
            // The running sum carries whole-pixel coverage along the row. Entries are zeroed as
            // they are read, so the next row starts clean without another assign.
            running += delta_[i];
            float cover = area_[i] + running;
            area_[i] = 0.f;
            delta_[i] = 0.f;
            // Below 1/512 even a change of 255 would move a channel by less than half a step, so
            // the pixel would stay as it is.
            if (cover < 1.f / 512.f) continue;
            cover = std::min(cover, 1.f);
            const uint32_t d = row[i];
            // Source-over on premultiplied values: red 1 at alpha 0.5 and full cover adds 127.5
            // and keeps half of what is there, so 100 becomes 178.
            const float keep = 1.f - sa * cover / 255.f;
            auto channel = [&](float src, int shift) {
                const float v = src * cover + static_cast<float>((d >> shift) & 0xffu) * keep;
                return static_cast<uint32_t>(std::clamp(std::lround(v), 0l, 255l)) << shift;
            };
            // Picture words are 0xAARRGGBB.
            row[i] = channel(sb, 0) | channel(sg, 8) | channel(sr, 16) | channel(sa, 24);
        }
        delta_[width] = delta_[width + 1] = 0.f;
        area_[width] = area_[width + 1] = 0.f;
    }
    reset();
}

// The start point is not repeated, so whoever uses the list has to join its last point to its
// first, as fill does.
void appendCircle(std::vector<Vec2>& out, const Vec2& centre, float radius, float pixelScale) {
    const int n = circleSteps(radius, pixelScale);
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

void appendCapsule(std::vector<Vec2>& out, const Vec2& from, const Vec2& to, float radius, float pixelScale) {
    const Vec2 d = to - from;
    // Equal ends have no direction to set the caps by, and the shape is a plain circle.
    if (d.lengthSquared() <= 0.f) {
        appendCircle(out, from, radius, pixelScale);
        return;
    }
    const int half = std::max(4, circleSteps(radius, pixelScale) / 2);
    // For a segment along +x, the arc around `to` runs from -90 to 90 degrees through the tip, and
    // the one around `from` from 90 to 270. The straight sides are the joins between the arcs.
    const float base = d.angle() - std::numbers::pi_v<float> / 2.f;
    // Half circle around `to` from the right side to the left side, then around `from` back.
    for (int i = 0; i <= half; ++i) {
        const float a = base + std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(half);
        out.push_back({to.x + radius * std::cos(a), to.y + radius * std::sin(a)});
    }
    for (int i = 0; i <= half; ++i) {
        const float a = base + std::numbers::pi_v<float> * (1.f + static_cast<float>(i) / static_cast<float>(half));
        out.push_back({from.x + radius * std::cos(a), from.y + radius * std::sin(a)});
    }
}

} // namespace engine::fx_detail
