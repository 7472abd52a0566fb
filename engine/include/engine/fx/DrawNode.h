#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

#include <memory>
#include <vector>

namespace engine {

namespace fx_detail {
class PolygonRaster;
}

/// A node that draws simple shapes given in its content space: dots, segments with round ends
/// and polygons with a fill and a border.
///
/// Shapes are kept until `clear` and drawn in the order added, each with anti-aliased edges and
/// blended once (overlapping parts of one shape do not darken). Colours are not premultiplied;
/// the node's displayed opacity and colour scale them. Polygons follow the non-zero winding rule.
/// Shapes with fewer points than they need, non-finite values or negative sizes are refused
/// (logged) and draw nothing.
class DrawNode : public Node {
public:
    static DrawNode* create();

    /// A filled circle.
    void drawDot(const Vec2& centre, float radius, const Color4F& colour);
    /// A line from `from` to `to`, `radius` wide on each side, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& colour);
    /// A closed polygon: filled with `fill`, then, when `borderWidth` is positive, a band of that
    /// width centred on its edges (round joints) in `border`.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth, const Color4F& border) {
        drawPolygon(points.data(), static_cast<int>(points.size()), fill, borderWidth, border);
    }
    /// Forgets every shape.
    void clear();
    /// Shapes drawn now.
    size_t getShapeCount() const { return shapes_.size(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    ~DrawNode() override;

protected:
    DrawNode();

private:
    enum class Kind { Dot, Segment, Polygon };
    struct Shape {
        Kind kind;
        size_t first; ///< index of the first point in points_
        size_t count;
        float size; ///< radius, or the border width of a polygon
        Color4F fill;
        Color4F border;
    };

    std::vector<Shape> shapes_;
    std::vector<Vec2> points_;
    // Drawing scratch, kept so redrawing an unchanged node allocates nothing.
    std::unique_ptr<fx_detail::PolygonRaster> raster_;
    std::vector<Vec2> outline_;
};

} // namespace engine
