/*
 * Builds, chains and inverts 2D affine maps; a point (x, y) goes to (a*x + c*y + tx, b*x + d*y +
 * ty).
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransform::rotation(float radians) {
    float s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0.f, 0.f};
}

// Rotation can push any corner outermost, so four are mapped and boxed: a unit square turned 45
// degrees gives a box about 1.414 wide.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p0 = apply(Vec2{r.getMinX(), r.getMinY()});
    Vec2 p1 = apply(Vec2{r.getMaxX(), r.getMinY()});
    Vec2 p2 = apply(Vec2{r.getMinX(), r.getMaxY()});
    Vec2 p3 = apply(Vec2{r.getMaxX(), r.getMaxY()});
    float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

// Applies this map first, then o: a shift by 1 followed by a scale of 2 gives tx = 2, the reverse
// order gives 1.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b,
            o.a * c + o.c * d, o.b * c + o.d * d,
            o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

bool AffineTransform::invertible() const {
    float det = determinant();
    return std::isfinite(det) && std::fabs(det) > 1e-12f;
}

// A singular or non-finite map yields identity, so ask invertible() first to tell the cases apart.
AffineTransform AffineTransform::inverted() const {
    if (!invertible()) return identity();
    float det = determinant();
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

} // namespace engine
