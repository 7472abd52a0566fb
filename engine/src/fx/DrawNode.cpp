#include "engine/fx/DrawNode.h"

#include "PolygonRaster.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

namespace {

bool finite(const Color4F& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

} // namespace

DrawNode::DrawNode() : raster_(std::make_unique<fx_detail::PolygonRaster>()) {}
DrawNode::~DrawNode() = default;

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& colour) {
    if (!centre.isFinite() || !std::isfinite(radius) || radius < 0.f || !finite(colour)) {
        FC_LOGW("fx", "draw node: dot with a broken centre, radius or colour refused");
        return;
    }
    shapes_.push_back({Kind::Dot, points_.size(), 1, radius, colour, {}});
    points_.push_back(centre);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& colour) {
    if (!from.isFinite() || !to.isFinite() || !std::isfinite(radius) || radius < 0.f || !finite(colour)) {
        FC_LOGW("fx", "draw node: segment with broken ends, radius or colour refused");
        return;
    }
    shapes_.push_back({Kind::Segment, points_.size(), 2, radius, colour, {}});
    points_.push_back(from);
    points_.push_back(to);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) {
        FC_LOGW("fx", "draw node: polygon with %d points refused (at least 3 needed)", points ? count : 0);
        return;
    }
    bool ok = std::isfinite(borderWidth) && finite(fill) && finite(border);
    for (int i = 0; ok && i < count; ++i) ok = points[i].isFinite();
    if (!ok) {
        FC_LOGW("fx", "draw node: polygon with non-finite points, colours or border refused");
        return;
    }
    shapes_.push_back({Kind::Polygon, points_.size(), static_cast<size_t>(count), std::fmax(borderWidth, 0.f),
                       fill, border});
    points_.insert(points_.end(), points, points + count);
}

void DrawNode::clear() {
    shapes_.clear();
    points_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world) {
    if (shapes_.empty()) return;
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const AffineTransform toTarget = world.then(renderer.worldToTarget());
    const float pixelScale = std::sqrt(std::fabs(toTarget.determinant()));
    if (!std::isfinite(pixelScale) || pixelScale <= 0.f) return;
    const Color3B tint = getDisplayedColor();
    auto shade = [&](const Color4F& c) {
        return Color4F{c.r * tint.r / 255.f, c.g * tint.g / 255.f, c.b * tint.b / 255.f, c.a * opacity / 255.f};
    };
    Picture& target = renderer.canvas().pictureForDirectWrite();
    const PixelRect clip = renderer.canvas().currentClip();
    fx_detail::PolygonRaster& raster = *raster_;

    auto addOutline = [&]() {
        raster.beginContour();
        for (const Vec2& p : outline_) raster.addPoint(toTarget.apply(p));
        outline_.clear();
    };

    for (const Shape& s : shapes_) {
        const Vec2* pts = points_.data() + s.first;
        switch (s.kind) {
        case Kind::Dot:
            fx_detail::appendCircle(outline_, pts[0], s.size, pixelScale);
            addOutline();
            raster.fill(target, clip, shade(s.fill));
            break;
        case Kind::Segment:
            fx_detail::appendCapsule(outline_, pts[0], pts[1], s.size, pixelScale);
            addOutline();
            raster.fill(target, clip, shade(s.fill));
            break;
        case Kind::Polygon:
            if (s.fill.a > 0.f) {
                raster.beginContour();
                for (size_t i = 0; i < s.count; ++i) raster.addPoint(toTarget.apply(pts[i]));
                raster.fill(target, clip, shade(s.fill));
            }
            if (s.size > 0.f && s.border.a > 0.f) {
                // All edge capsules share one orientation, so the band is their union.
                for (size_t i = 0; i < s.count; ++i) {
                    fx_detail::appendCapsule(outline_, pts[i], pts[(i + 1) % s.count], s.size / 2.f, pixelScale);
                    addOutline();
                }
                raster.fill(target, clip, shade(s.border));
            }
            break;
        }
    }
}

} // namespace engine
