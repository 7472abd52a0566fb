#include "engine/render/Canvas.h"

#include "engine/base/Log.h"

#include "RowWorkers.h"
#include "Spans.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

namespace engine {
namespace canvas_detail {

/// Where a draw reads from: the top-left pixel of a rectangle of a picture.
struct Source {
    uint32_t* first = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
    bool opaque = false;
    bool uniform = false; // every pixel is *first (only our loops read such a source)
};

/// Double-precision affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix from(const AffineTransform& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
    /// Applies this first, then `o`.
    Matrix then(const Matrix& o) const {
        return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
    bool finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
               std::isfinite(ty);
    }
    bool axisAligned() const { return (b == 0 && c == 0) || (a == 0 && d == 0); }
};

/// One non-horizontal edge of a triangle, its ends ordered by y. Two triangles that share an
/// edge store the same numbers, so both find the same crossing on every row.
struct Edge {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// A triangle of a `drawTriangles` call, ready for the bands.
struct Triangle {
    Edge edges[3];
    int edgeCount = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The sampling transform is measured from this target pixel, fixed per triangle, so the
    // samples do not depend on the band or clip a pixel is drawn in.
    int originX = 0, originY = 0;
    pixman_transform_t transform{};
};

/// One recorded call.
struct Op {
    enum class Kind { Draw, Fill, Clear, Triangles };
    Kind kind = Kind::Draw;
    Source source;
    Matrix m;
    DrawOptions options;
    PixelRect clip;
    Color4B colour;
    size_t firstTriangle = 0, triangleCount = 0; // in Batch::triangles
};

/// Reusable buffers of one band of rows.
struct BandScratch {
    std::vector<uint32_t> tint;
    std::vector<uint32_t> enlarged;
    std::vector<PixelRect> strips;
    std::vector<uint32_t> mask;           // a8 coverage, four pixels a word
    std::vector<std::array<int, 2>> spans; // per row of a triangle: first and past-last column
    std::vector<PixelRect> covers;         // what later opaque pictures replace in the band
    std::vector<char> hidden;              // per op: wholly replaced in the band
    std::vector<size_t> coversAfter;       // per op: covers[0, n) are those of later ops
};

struct Batch {
    int depth = 0;
    std::vector<Op> ops;
    std::vector<Triangle> triangles;
    std::vector<BandScratch> bands;
};

} // namespace canvas_detail

namespace {

using canvas_detail::BandScratch;
using canvas_detail::Edge;
using canvas_detail::Matrix;
using canvas_detail::Op;
using canvas_detail::Source;
using canvas_detail::Triangle;

// pixman transforms are 16.16 fixed point; keep every entry well inside that range.
constexpr double kMaxFixed = 30000.0;
// From this magnification along a source axis on, draws go through an enlarged copy.
constexpr int kMagnifyShift = 4;
constexpr int kMaxShift = 15;
// Upper bound for one enlarged copy; beyond it the draw goes the direct way.
constexpr size_t kMaxEnlargedPixels = size_t(1) << 20;
// Bands are fixed, whatever the thread count, so the pixels never depend on it.
constexpr int kBandRows = 64;
// Magnified draws enlarge the source tile by tile, which keeps each copy small.
constexpr int kTile = 64;

pixman_color_t pixmanColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto w = [](uint8_t v) { return static_cast<uint16_t>(v * 257); };
    return {w(r), w(g), w(b), w(a)};
}

/// Rounds to the nearest 16.16 value (pixman's own conversion truncates).
pixman_fixed_t toFixed(double v) { return static_cast<pixman_fixed_t>(std::lround(v * 65536.0)); }

std::atomic<CanvasLoops> gLoops{CanvasLoops::Fastest};

bool ownLoops() { return gLoops.load(std::memory_order_relaxed) != CanvasLoops::General; }

/// Owns one pixman image reference for the length of a draw.
struct ImageRef {
    pixman_image_t* p = nullptr;
    explicit ImageRef(pixman_image_t* image) : p(image) {}
    ~ImageRef() { if (p) pixman_image_unref(p); }
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
};

/// The rectangle `part` (inside the picture) of `picture`, as draws read it.
Source sourceOf(const Picture& picture, const PixelRect& part) {
    Source s;
    s.first = const_cast<uint32_t*>(picture.data()) + static_cast<size_t>(part.y) * size_t(picture.width()) +
              static_cast<size_t>(part.x);
    s.width = part.width;
    s.height = part.height;
    s.strideBytes = static_cast<int>(picture.stride());
    s.opaque = picture.opaque();
    return s;
}

/// A pixman view of just the source rectangle: outside it the source reads as transparent, unless
/// the caller sets a repeat. `masked`: drawn through an opacity. pixman's fast paths for that
/// read only a8r8g8b8, and an opaque picture's words carry alpha 0xff already, so it is then
/// described as that (it changes no pixel).
pixman_image_t* sourceImage(const Source& source, bool masked = false) {
    const bool x8 = source.opaque && !(masked && ownLoops());
    return pixman_image_create_bits(x8 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, source.width, source.height, source.first,
                                    source.strideBytes);
}

bool invert(const Matrix& m, Matrix& out) {
    double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-18) return false;
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    out = {ia, ib, ic, id, -(ia * m.tx + ic * m.ty), -(ib * m.tx + id * m.ty)};
    return out.finite();
}

/// Target-to-source mapping for pixman: takes the centre of box pixel (i, j), measured from
/// the box's top-left corner, to the source rectangle's own pixel space. Measuring from the box
/// keeps the fixed-point translation small whatever the sprite's scale and position.
bool boxTransform(const Matrix& m, const PixelRect& box, pixman_transform_t& out) {
    Matrix inv;
    if (!invert(m, inv)) return false;
    double tx = inv.a * box.x + inv.c * box.y + inv.tx;
    double ty = inv.b * box.x + inv.d * box.y + inv.ty;
    for (double v : {inv.a, inv.b, inv.c, inv.d, tx, ty}) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxFixed) return false;
    }
    out = {{{toFixed(inv.a), toFixed(inv.c), toFixed(tx)},
            {toFixed(inv.b), toFixed(inv.d), toFixed(ty)},
            {0, 0, pixman_fixed_1}}};
    return true;
}

int clampTo(double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); }

/// Target pixels touched by the quad (0, 0)-(w, h) grown by `margin` source pixels, inside `clip`.
std::optional<PixelRect> destinationBox(const Matrix& m, double w, double h, double margin, const PixelRect& clip) {
    if (clip.empty()) return std::nullopt;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (double x : {-margin, w + margin}) {
        for (double y : {-margin, h + margin}) {
            double px = m.a * x + m.c * y + m.tx, py = m.b * x + m.d * y + m.ty;
            minX = std::min(minX, px); maxX = std::max(maxX, px);
            minY = std::min(minY, py); maxY = std::max(maxY, py);
        }
    }
    // Clamp in floating point first so huge coordinates never overflow the integer cast.
    int x0 = clampTo(std::floor(minX), clip.x, clip.right());
    int x1 = clampTo(std::ceil(maxX), clip.x, clip.right());
    int y0 = clampTo(std::floor(minY), clip.y, clip.bottom());
    int y1 = clampTo(std::ceil(maxY), clip.y, clip.bottom());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

/// For axis-aligned draws: the pixels whose centres fall inside the quad, nothing more.
/// [minX, maxX) holds centre x + 0.5 exactly for x in [ceil(minX - 0.5), ceil(maxX - 0.5)).
std::optional<PixelRect> centreBox(const Matrix& m, double w, double h, const PixelRect& clip) {
    auto box = destinationBox(m, w, h, 0.0, clip);
    if (!box) return box;
    double x0 = std::min(m.tx, m.tx + m.a * w + m.c * h), x1 = std::max(m.tx, m.tx + m.a * w + m.c * h);
    double y0 = std::min(m.ty, m.ty + m.b * w + m.d * h), y1 = std::max(m.ty, m.ty + m.b * w + m.d * h);
    int ix0 = clampTo(std::ceil(x0 - 0.5), box->x, box->right());
    int ix1 = clampTo(std::ceil(x1 - 0.5), box->x, box->right());
    int iy0 = clampTo(std::ceil(y0 - 0.5), box->y, box->bottom());
    int iy1 = clampTo(std::ceil(y1 - 0.5), box->y, box->bottom());
    if (ix1 <= ix0 || iy1 <= iy0) return std::nullopt;
    return PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

pixman_op_t pixmanOp(BlendMode blend) {
    switch (blend) {
    case BlendMode::Normal: return PIXMAN_OP_OVER;
    case BlendMode::Additive: return PIXMAN_OP_ADD;
    case BlendMode::Multiply: return PIXMAN_OP_MULTIPLY;
    case BlendMode::Screen: return PIXMAN_OP_SCREEN;
    case BlendMode::Darken: return PIXMAN_OP_DARKEN;
    case BlendMode::Lighten: return PIXMAN_OP_LIGHTEN;
    case BlendMode::Overlay: return PIXMAN_OP_OVERLAY;
    case BlendMode::HardLight: return PIXMAN_OP_HARD_LIGHT;
    case BlendMode::Difference: return PIXMAN_OP_DIFFERENCE;
    }
    return PIXMAN_OP_OVER;
}

spans::Kernels kernels() {
    return gLoops.load(std::memory_order_relaxed) == CanvasLoops::Portable ? spans::Kernels::Portable
                                                                           : spans::Kernels::Simd;
}

bool wholePixelShift(const pixman_transform_t& t) {
    return t.matrix[0][0] == pixman_fixed_1 && t.matrix[1][1] == pixman_fixed_1 && t.matrix[0][1] == 0 &&
           t.matrix[1][0] == 0 && (t.matrix[0][2] & 0xffff) == 0 && (t.matrix[1][2] & 0xffff) == 0;
}

/// Whether our loops may draw with these options at all: they have source-over and add.
bool loopsCover(const DrawOptions& options) {
    return ownLoops() && (options.blend == BlendMode::Normal || options.blend == BlendMode::Additive);
}

/// Whether our loops composite a draw (a picture through `t`, triangles without). pixman has fast
/// paths of its own for an untinted picture moved by whole pixels and for scaled pictures; every
/// other draw (turned, tinted, triangles) it only has in its general path, which fetches in plain
/// C and blends in a second pass. With SIMD our loops beat both, scaled bilinear draws included;
/// the plain loops beat the general path where they copy opaque samples or save a tint's extra
/// pass, and lose to pixman's SIMD blending elsewhere. The portable choice takes all that the
/// loops cover, so tests see them everywhere.
bool loopsTake(const Source& source, const DrawOptions& options, const pixman_transform_t* t) {
    if (source.uniform) return true;
    if (!loopsCover(options)) return false;
    const CanvasLoops mode = gLoops.load(std::memory_order_relaxed);
    const bool tinted = options.tint != Color3B::white();
    if (t && !tinted && wholePixelShift(*t)) return false;
    if (mode == CanvasLoops::Portable) return true;
    const bool scaledOnly = t && t->matrix[0][1] == 0 && t->matrix[1][0] == 0;
    if (!spans::haveSimd()) {
        const bool copies = source.opaque && options.opacity == 255 && options.blend == BlendMode::Normal;
        return tinted || (copies && !scaledOnly);
    }
    return tinted || !scaledOnly || options.filter == Filter::Bilinear;
}

spans::Source spanSource(const Source& s) {
    spans::Source out;
    out.pixels = s.first;
    out.width = s.width;
    out.height = s.height;
    out.strideWords = s.strideBytes / 4;
    out.opaque = s.opaque;
    out.uniform = s.uniform;
    return out;
}

spans::Style spanStyle(const DrawOptions& options, spans::Outside outside) {
    spans::Style style;
    style.sampling = options.filter == Filter::Bilinear ? spans::Sampling::Bilinear : spans::Sampling::Nearest;
    style.outside = outside;
    style.op = options.blend == BlendMode::Additive ? spans::Op::Add : spans::Op::Over;
    style.opacity = options.opacity;
    style.tint = uint32_t(options.tint.b) | uint32_t(options.tint.g) << 8 | uint32_t(options.tint.r) << 16;
    return style;
}

/// pixman's sample point for source-image pixel (x, y) under `t` and the steps along a row of
/// `count` pixels; false when they leave the 32-bit range pixman steps in.
bool runAt(const pixman_transform_t& t, int x, int y, int count, spans::Run& run) {
    pixman_vector_t p = {{pixman_int_to_fixed(x) + pixman_fixed_1 / 2, pixman_int_to_fixed(y) + pixman_fixed_1 / 2,
                          pixman_fixed_1}};
    if (!pixman_transform_point_3d(&t, &p)) return false;
    run.u = p.vector[0];
    run.v = p.vector[1];
    run.du = t.matrix[0][0];
    run.dv = t.matrix[1][0];
    return spans::fits(run, count);
}

/// The runs of the rows of a source-image rectangle: pixman's sample points move by whole
/// matrix entries from pixel to pixel and from row to row.
class Runs {
public:
    /// False when a sample point of `area` leaves pixman's 32-bit range (the map is affine, so
    /// its corner rows bound the rest).
    bool start(const pixman_transform_t& t, const PixelRect& area) {
        spans::Run last;
        if (!runAt(t, area.x, area.y, area.width, first_) || !runAt(t, area.x, area.bottom() - 1, area.width, last))
            return false;
        x_ = area.x;
        y_ = area.y;
        downU_ = t.matrix[0][1];
        downV_ = t.matrix[1][1];
        return true;
    }
    /// The run from source-image pixel (x, y) on.
    spans::Run at(int x, int y) const {
        spans::Run run = first_;
        run.u += int64_t(x - x_) * first_.du + int64_t(y - y_) * downU_;
        run.v += int64_t(x - x_) * first_.dv + int64_t(y - y_) * downV_;
        return run;
    }

private:
    spans::Run first_;
    int x_ = 0, y_ = 0;
    int64_t downU_ = 0, downV_ = 0;
};

/// Whole powers of two of the magnification along each source axis, 0 when not magnified.
int magnifyShift(double dx, double dy) {
    double len = std::hypot(dx, dy);
    if (!(len >= 2.0)) return 0;
    return std::min(kMaxShift, static_cast<int>(std::floor(std::log2(len))));
}

constexpr int kStripRows = 32;

using Quad = std::array<std::array<double, 2>, 4>;

Quad quadCorners(const Matrix& m, double w, double h, double margin) {
    Quad q;
    const double xs[4] = {-margin, w + margin, w + margin, -margin};
    const double ys[4] = {-margin, -margin, h + margin, h + margin};
    for (int i = 0; i < 4; ++i) q[size_t(i)] = {m.a * xs[i] + m.c * ys[i] + m.tx, m.b * xs[i] + m.d * ys[i] + m.ty};
    return q;
}

/// Smallest and largest x of the convex quad between rows y0 and y1; false when it misses them.
bool slabExtent(const Quad& q, double y0, double y1, double& minX, double& maxX) {
    minX = INFINITY;
    maxX = -INFINITY;
    for (size_t i = 0; i < 4; ++i) {
        double ax = q[i][0], ay = q[i][1], bx = q[(i + 1) % 4][0], by = q[(i + 1) % 4][1];
        double ta = 0.0, tb = 1.0, dy = by - ay;
        if (dy == 0.0) {
            if (ay < y0 || ay > y1) continue;
        } else {
            double t0 = (y0 - ay) / dy, t1 = (y1 - ay) / dy;
            if (t0 > t1) std::swap(t0, t1);
            ta = std::max(ta, t0);
            tb = std::min(tb, t1);
            if (ta > tb) continue;
        }
        double xa = ax + (bx - ax) * ta, xb = ax + (bx - ax) * tb;
        minX = std::min({minX, xa, xb});
        maxX = std::max({maxX, xa, xb});
    }
    return minX <= maxX;
}

/// Row strips of `box` into `out`, each cut down to the columns a rotated quad touches (a pixel
/// of slack on each side); the whole width when `quad` is null.
void stripsOf(const PixelRect& box, const Quad* quad, std::vector<PixelRect>& out) {
    out.clear();
    for (int y = box.y; y < box.bottom(); y += kStripRows) {
        int h = std::min(kStripRows, box.bottom() - y);
        if (!quad) {
            out.push_back({box.x, y, box.width, h});
            continue;
        }
        double minX, maxX;
        if (!slabExtent(*quad, y, y + h, minX, maxX)) continue;
        int x0 = clampTo(std::floor(minX) - 1.0, box.x, box.right());
        int x1 = clampTo(std::ceil(maxX) + 1.0, box.x, box.right());
        if (x1 > x0) out.push_back({x0, y, x1 - x0, h});
    }
}


/// What one thread needs to composite one band of rows.
struct Band {
    pixman_image_t* dest = nullptr; // this band's own handle on the target
    uint32_t* pixels = nullptr;
    int width = 0;
    PixelRect rows;
    BandScratch* scratch = nullptr;
    // What later ops of the batch replace in the band: the op being drawn may leave it out.
    const PixelRect* covers = nullptr;
    size_t coverCount = 0;
};

/// Calls `draw(x0, x1)` for the parts of columns [x0, x1) of row y that no later opaque picture
/// replaces (our loops leave those out; every pixel they do draw is the same).
template <class F>
void visibleParts(const Band& band, int y, int x0, int x1, F&& draw) {
    while (x0 < x1) {
        int end = x1;
        bool covered = false;
        for (size_t i = 0; i < band.coverCount; ++i) {
            const PixelRect& c = band.covers[i];
            if (y < c.y || y >= c.bottom() || c.right() <= x0 || c.x >= end) continue;
            if (c.x <= x0) {
                x0 = c.right();
                covered = true;
                break;
            }
            end = c.x;
        }
        if (covered) continue;
        draw(x0, end);
        x0 = end;
    }
}

void drawDirect(Band& band, const Source& source, const Matrix& m, const DrawOptions& options, const PixelRect& clip) {
    // Bilinear sampling of an axis-aligned quad clamps at the picture's edges, so the quad keeps
    // its exact outline; a rotated one fades out over half a source pixel past its edges.
    bool bilinear = options.filter == Filter::Bilinear;
    bool clampEdges = bilinear && m.axisAligned();
    auto box = clampEdges ? centreBox(m, source.width, source.height, clip)
                          : destinationBox(m, source.width, source.height, bilinear ? 1.0 : 0.0, clip);
    if (!box) return;
    pixman_transform_t transform;
    if (!boxTransform(m, *box, transform)) return;
    const PixelRect b = *box;

    Runs runs;
    if (loopsTake(source, options, &transform) && runs.start(transform, {0, 0, b.width, b.height})) {
        // Row by row, from pixman's own sample points. Pixels of the box outside the quad sample
        // nothing and stay as they are.
        const spans::Source src = spanSource(source);
        const spans::Style style = spanStyle(options, clampEdges ? spans::Outside::Clamp : spans::Outside::Transparent);
        const spans::Kernels k = kernels();
        for (int y = b.y; y < b.bottom(); ++y) {
            visibleParts(band, y, b.x, b.right(), [&](int x0, int x1) {
                spans::composite(band.pixels + size_t(y) * size_t(band.width) + size_t(x0), x1 - x0, src,
                                 runs.at(x0 - b.x, y - b.y), style, k);
            });
        }
        return;
    }
    if (source.uniform) return; // pixman cannot read a source stored as one pixel

    ImageRef src(sourceImage(source, options.opacity != 255 && options.tint == Color3B::white()));
    if (!src.p) return;
    pixman_image_set_transform(src.p, &transform);
    pixman_image_set_filter(src.p, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src.p, clampEdges ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);

    ImageRef opacity(nullptr);
    if (options.opacity != 255) {
        pixman_color_t c = pixmanColour(0, 0, 0, options.opacity);
        opacity.p = pixman_image_create_solid_fill(&c);
    }
    pixman_op_t op = pixmanOp(options.blend);
    Quad quad = quadCorners(m, source.width, source.height, bilinear ? 1.0 : 0.0);
    // Every draw of a frame lists its strips; the band's buffer keeps that free of allocations.
    std::vector<PixelRect>& strips = band.scratch->strips;
    stripsOf(*box, m.axisAligned() ? nullptr : &quad, strips);

    if (options.tint == Color3B::white()) {
        for (const PixelRect& s : strips) {
            pixman_image_composite32(op, src.p, opacity.p, band.dest, s.x - b.x, s.y - b.y, 0, 0, s.x, s.y, s.width,
                                     s.height);
        }
        return;
    }
    // A tint must not change coverage: a component-alpha mask in the final blend would also
    // scale the target's keep factor per channel. So resample with the tint first (SRC through
    // a component mask multiplies colour only), then blend that with plain opacity.
    std::vector<uint32_t>& buffer = band.scratch->tint;
    buffer.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
    ImageRef tinted(pixman_image_create_bits(PIXMAN_a8r8g8b8, b.width, b.height, buffer.data(), b.width * 4));
    pixman_color_t tc = pixmanColour(options.tint.r, options.tint.g, options.tint.b, 255);
    ImageRef tintMask(pixman_image_create_solid_fill(&tc));
    if (!tinted.p || !tintMask.p) return;
    pixman_image_set_component_alpha(tintMask.p, 1);
    for (const PixelRect& s : strips) {
        int lx = s.x - b.x, ly = s.y - b.y;
        pixman_image_composite32(PIXMAN_OP_SRC, src.p, tintMask.p, tinted.p, lx, ly, 0, 0, lx, ly, s.width, s.height);
        pixman_image_composite32(op, tinted.p, opacity.p, band.dest, lx, ly, 0, 0, s.x, s.y, s.width, s.height);
    }
}

/// Whether the pixels of `area` (inside the source) are all one word, and which.
bool uniformArea(const Source& source, const PixelRect& area, uint32_t& colour) {
    const size_t stride = static_cast<size_t>(source.strideBytes / 4);
    const uint32_t* row = source.first + size_t(area.y) * stride + size_t(area.x);
    colour = row[0];
    for (int y = 0; y < area.height; ++y, row += stride)
        for (int x = 0; x < area.width; ++x)
            if (row[x] != colour) return false;
    return true;
}

/// The enlarged copy behind a target rectangle of a strongly magnified draw: its grid in source
/// pixels and the source pixels it reads.
struct CopyGrid {
    double qu0 = 0, qv0 = 0; // source point of the copy's top-left corner
    int qw = 0, qh = 0;      // its size in copy pixels
    PixelRect crop;          // the source pixels it reads
    bool empty = true;       // nothing of the picture under the rectangle
    bool tooBig = false;     // a copy past kMaxEnlargedPixels

    Matrix toTarget(const Matrix& m, double su, double sv) const {
        return Matrix{1.0 / su, 0, 0, 1.0 / sv, qu0, qv0}.then(m);
    }
};

CopyGrid copyGrid(const Source& source, const Matrix& inv, const PixelRect& rect, double su, double sv, bool bilinear,
                  bool fadeEdges) {
    CopyGrid g;
    const double w = source.width, h = source.height;
    // Source area under the rectangle, a little more for sampling, inside the drawn quad.
    double uMin = INFINITY, uMax = -INFINITY, vMin = INFINITY, vMax = -INFINITY;
    for (double x : {double(rect.x), double(rect.right())}) {
        for (double y : {double(rect.y), double(rect.bottom())}) {
            double u = inv.a * x + inv.c * y + inv.tx, v = inv.b * x + inv.d * y + inv.ty;
            uMin = std::min(uMin, u); uMax = std::max(uMax, u);
            vMin = std::min(vMin, v); vMax = std::max(vMax, v);
        }
    }
    const double edge = fadeEdges ? 1.0 : 0.0; // room for the faded outline
    // The copy's grid: steps of 1/su source pixels on a lattice shared by all rectangles, two
    // steps of slack on each side.
    double qu0 = std::max(-edge, std::floor(uMin * su - 2.0) / su), qu1 = std::min(w + edge, std::ceil(uMax * su + 2.0) / su);
    double qv0 = std::max(-edge, std::floor(vMin * sv - 2.0) / sv), qv1 = std::min(h + edge, std::ceil(vMax * sv + 2.0) / sv);
    if (qu1 <= qu0 || qv1 <= qv0) return g;
    double qwd = (qu1 - qu0) * su, qhd = (qv1 - qv0) * sv;
    g.tooBig = qwd * qhd > double(kMaxEnlargedPixels);
    g.qu0 = qu0;
    g.qv0 = qv0;
    g.qw = static_cast<int>(std::min(qwd, double(INT32_MAX / 2)));
    g.qh = static_cast<int>(std::min(qhd, double(INT32_MAX / 2)));
    // Source pixels the copy reads, with one neighbour each side for bilinear sampling.
    const int spare = bilinear ? 1 : 0;
    int cu0 = clampTo(std::floor(qu0) - spare, 0, source.width), cu1 = clampTo(std::ceil(qu1) + spare, 0, source.width);
    int cv0 = clampTo(std::floor(qv0) - spare, 0, source.height), cv1 = clampTo(std::ceil(qv1) + spare, 0, source.height);
    if (cu1 <= cu0 || cv1 <= cv0) return g;
    g.crop = {cu0, cv0, cu1 - cu0, cv1 - cv0};
    g.empty = false;
    return g;
}

/// Draws one tile of a strongly magnified draw through an enlarged copy of the source pixels
/// under it; false when the copy would be too big (the caller then draws directly).
bool drawMagnifiedTile(Band& band, const Source& source, const Matrix& m, const Matrix& inv,
                       const DrawOptions& options, const PixelRect& tile, int shiftU, int shiftV) {
    bool bilinear = options.filter == Filter::Bilinear;
    bool fadeEdges = bilinear && !m.axisAligned();
    const double su = std::ldexp(1.0, shiftU), sv = std::ldexp(1.0, shiftV);
    const CopyGrid grid = copyGrid(source, inv, tile, su, sv, bilinear, fadeEdges);
    if (grid.empty) return true;
    if (grid.tooBig) return false;
    const int qw = grid.qw, qh = grid.qh;
    uint32_t* cropFirst =
        source.first + static_cast<size_t>(grid.crop.y) * size_t(source.strideBytes / 4) + size_t(grid.crop.x);
    ImageRef crop(pixman_image_create_bits(source.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, grid.crop.width,
                                           grid.crop.height, cropFirst, source.strideBytes));
    if (!crop.p) return false;
    // Copy pixel (i, j) reads source (qu0 + (i + 0.5) / su, qv0 + (j + 0.5) / sv): exact in 16.16.
    pixman_transform_t enlarge = {{{toFixed(1.0 / su), 0, toFixed(grid.qu0 - grid.crop.x)},
                                   {0, toFixed(1.0 / sv), toFixed(grid.qv0 - grid.crop.y)},
                                   {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(crop.p, &enlarge);
    pixman_image_set_filter(crop.p, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(crop.p, fadeEdges ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);

    std::vector<uint32_t>& buffer = band.scratch->enlarged;
    buffer.resize(static_cast<size_t>(qw) * static_cast<size_t>(qh));
    ImageRef copy(pixman_image_create_bits(PIXMAN_a8r8g8b8, qw, qh, buffer.data(), qw * 4));
    if (!copy.p) return false;
    ImageRef tintMask(nullptr);
    if (options.tint != Color3B::white()) {
        pixman_color_t tc = pixmanColour(options.tint.r, options.tint.g, options.tint.b, 255);
        tintMask.p = pixman_image_create_solid_fill(&tc);
        if (tintMask.p) pixman_image_set_component_alpha(tintMask.p, 1);
    }
    pixman_image_composite32(PIXMAN_OP_SRC, crop.p, tintMask.p, copy.p, 0, 0, 0, 0, 0, 0, qw, qh);

    Source enlarged;
    enlarged.first = buffer.data();
    enlarged.width = qw;
    enlarged.height = qh;
    enlarged.strideBytes = qw * 4;
    enlarged.opaque = source.opaque && !fadeEdges;
    DrawOptions rest = options;
    rest.tint = Color3B::white();
    drawDirect(band, enlarged, grid.toTarget(m, su, sv), rest, tile);
    return true;
}

void drawPicture(Band& band, const Source& source, const Matrix& m, const DrawOptions& options, const PixelRect& clip) {
    int shiftU = magnifyShift(m.a, m.b), shiftV = magnifyShift(m.c, m.d);
    if (std::max(shiftU, shiftV) < kMagnifyShift) {
        drawDirect(band, source, m, options, clip);
        return;
    }
    const bool bilinear = options.filter == Filter::Bilinear;
    bool fadeEdges = bilinear && !m.axisAligned();
    auto box = destinationBox(m, source.width, source.height, fadeEdges ? 1.0 : 0.0, clip);
    Matrix inv;
    if (!box || !invert(m, inv)) return;
    const double su = std::ldexp(1.0, shiftU), sv = std::ldexp(1.0, shiftV);
    // Where a tile's copy would be one colour (a sheet of one colour stretched over the window),
    // our loops draw that colour with no copy, a run of such tiles along a row at once.
    const bool oneColourRuns = !fadeEdges && loopsCover(options);
    for (int y = box->y; y < box->bottom(); y += kTile) {
        PixelRect run;
        uint32_t runColour = 0;
        auto drawRun = [&] {
            if (run.empty()) return;
            const CopyGrid grid = copyGrid(source, inv, run, su, sv, bilinear, fadeEdges);
            Source flat;
            flat.first = &runColour;
            flat.width = grid.qw;
            flat.height = grid.qh;
            flat.opaque = source.opaque;
            flat.uniform = true;
            if (!grid.empty) drawDirect(band, flat, grid.toTarget(m, su, sv), options, run);
            run = {};
        };
        for (int x = box->x; x < box->right(); x += kTile) {
            PixelRect tile{x, y, std::min(kTile, box->right() - x), std::min(kTile, box->bottom() - y)};
            if (oneColourRuns) {
                const CopyGrid grid = copyGrid(source, inv, tile, su, sv, bilinear, fadeEdges);
                uint32_t colour = 0;
                if (grid.empty) {
                    drawRun();
                    continue;
                }
                // (A copy too big for a tile goes the direct way: not through the copy's grid.)
                if (!grid.tooBig && uniformArea(source, grid.crop, colour)) {
                    if (!run.empty() && colour == runColour) {
                        run.width += tile.width;
                    } else {
                        drawRun();
                        run = tile;
                        runColour = colour;
                    }
                    continue;
                }
            }
            drawRun();
            if (!drawMagnifiedTile(band, source, m, inv, options, tile, shiftU, shiftV))
                drawDirect(band, source, m, options, tile);
        }
        drawRun();
    }
}

/// Columns [x0, x1) of row `row` whose pixel centres lie inside `t`; false when none.
bool rowSpan(const Triangle& t, int row, int& x0, int& x1) {
    const double yc = row + 0.5;
    double lo = INFINITY, hi = -INFINITY;
    int crossings = 0;
    for (int i = 0; i < t.edgeCount; ++i) {
        const Edge& e = t.edges[i];
        // Half open in y: a centre on a shared vertex row counts for the edge below it only.
        if (yc < e.y0 || yc >= e.y1) continue;
        const double x = e.x0 + (e.x1 - e.x0) * ((yc - e.y0) / (e.y1 - e.y0));
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        ++crossings;
    }
    if (crossings < 2) return false;
    // Half open in x: a centre on the left crossing is inside, on the right one outside.
    const double left = std::ceil(lo - 0.5), right = std::ceil(hi - 0.5);
    if (!(right > left)) return false;
    x0 = clampTo(left, INT32_MIN / 2, INT32_MAX / 2);
    x1 = clampTo(right, INT32_MIN / 2, INT32_MAX / 2);
    return true;
}

/// Draws the rows of `t` inside `clip` (already within the band): the pixels it covers become
/// an a8 mask carrying the opacity, through which the transformed source is composited.
void drawTriangle(Band& band, const Source& source, const Triangle& t, const DrawOptions& options,
                  const PixelRect& clip) {
    const int row0 = std::max(clip.y, clampTo(std::ceil(t.minY - 0.5), clip.y, clip.bottom()));
    const int row1 = std::min(clip.bottom(), clampTo(std::ceil(t.maxY - 0.5), clip.y, clip.bottom()));
    if (row1 <= row0) return;
    auto& rowSpans = band.scratch->spans;
    rowSpans.assign(static_cast<size_t>(row1 - row0), {0, 0});
    int left = clip.right(), right = clip.x;
    for (int row = row0; row < row1; ++row) {
        int x0 = 0, x1 = 0;
        if (!rowSpan(t, row, x0, x1)) continue;
        x0 = std::max(x0, clip.x);
        x1 = std::min(x1, clip.right());
        if (x1 <= x0) continue;
        rowSpans[static_cast<size_t>(row - row0)] = {x0, x1};
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (right <= left) return;
    const int w = right - left, h = row1 - row0;
    Runs runs;
    if (loopsTake(source, options, nullptr) && runs.start(t.transform, {left - t.originX, row0 - t.originY, w, h})) {
        // Each row's span straight from the transformed source, the opacity applied per pixel: no
        // coverage mask.
        const spans::Source src = spanSource(source);
        const spans::Style style = spanStyle(options, spans::Outside::Clamp);
        const spans::Kernels k = kernels();
        for (int j = 0; j < h; ++j) {
            const auto& span = rowSpans[static_cast<size_t>(j)];
            const int y = row0 + j;
            visibleParts(band, y, span[0], span[1], [&](int x0, int x1) {
                spans::composite(band.pixels + size_t(y) * size_t(band.width) + size_t(x0), x1 - x0, src,
                                 runs.at(x0 - t.originX, y - t.originY), style, k);
            });
        }
        return;
    }
    const int strideWords = (w + 3) / 4;
    auto& mask = band.scratch->mask;
    mask.assign(static_cast<size_t>(strideWords) * static_cast<size_t>(h), 0u);
    auto* bytes = reinterpret_cast<uint8_t*>(mask.data());
    for (int j = 0; j < h; ++j) {
        const auto& span = rowSpans[static_cast<size_t>(j)];
        if (span[1] > span[0])
            std::memset(bytes + static_cast<size_t>(j) * size_t(strideWords) * 4 + size_t(span[0] - left), options.opacity,
                        static_cast<size_t>(span[1] - span[0]));
    }
    ImageRef coverage(pixman_image_create_bits(PIXMAN_a8, w, h, mask.data(), strideWords * 4));
    ImageRef src(sourceImage(source));
    if (!coverage.p || !src.p) return;
    pixman_image_set_transform(src.p, &t.transform);
    pixman_image_set_filter(src.p, options.filter == Filter::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(src.p, PIXMAN_REPEAT_PAD);
    const pixman_op_t op = pixmanOp(options.blend);
    const int srcX = left - t.originX, srcY = row0 - t.originY;
    if (options.tint == Color3B::white()) {
        pixman_image_composite32(op, src.p, coverage.p, band.dest, srcX, srcY, 0, 0, left, row0, w, h);
        return;
    }
    // As for pictures: the tint changes colour, never coverage, so it is applied on its own first.
    auto& buffer = band.scratch->tint;
    buffer.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    ImageRef tinted(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, buffer.data(), w * 4));
    pixman_color_t tc = pixmanColour(options.tint.r, options.tint.g, options.tint.b, 255);
    ImageRef tintMask(pixman_image_create_solid_fill(&tc));
    if (!tinted.p || !tintMask.p) return;
    pixman_image_set_component_alpha(tintMask.p, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, src.p, tintMask.p, tinted.p, srcX, srcY, 0, 0, 0, 0, w, h);
    pixman_image_composite32(op, tinted.p, coverage.p, band.dest, 0, 0, 0, 0, left, row0, w, h);
}

/// A triangle from target corners and source points (relative to the sampled rectangle) ready
/// to draw; false when it covers nothing or its mapping cannot be sampled.
bool prepareTriangle(const TriangleCorner& a, const TriangleCorner& b, const TriangleCorner& c, const PixelRect& rect,
                     const PixelRect& target, Triangle& t) {
    const TriangleCorner* p[3] = {&a, &b, &c};
    for (const TriangleCorner* q : p)
        if (!std::isfinite(q->x) || !std::isfinite(q->y) || !std::isfinite(q->u) || !std::isfinite(q->v)) return false;
    const double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
    const double det = dx1 * dy2 - dx2 * dy1;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    // Target to source: the source point moves by (du/dx, dv/dx) per target pixel right, and so on.
    const double du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
    const double ux = (du1 * dy2 - du2 * dy1) / det, uy = (du2 * dx1 - du1 * dx2) / det;
    const double vx = (dv1 * dy2 - dv2 * dy1) / det, vy = (dv2 * dx1 - dv1 * dx2) / det;
    t.minX = std::min({a.x, b.x, c.x});
    t.maxX = std::max({a.x, b.x, c.x});
    t.minY = std::min({a.y, b.y, c.y});
    t.maxY = std::max({a.y, b.y, c.y});
    t.originX = clampTo(std::floor(t.minX), target.x, target.right());
    t.originY = clampTo(std::floor(t.minY), target.y, target.bottom());
    const double tx = (a.u - rect.x) + ux * (t.originX - a.x) + uy * (t.originY - a.y);
    const double ty = (a.v - rect.y) + vx * (t.originX - a.x) + vy * (t.originY - a.y);
    for (double v : {ux, uy, vx, vy, tx, ty})
        if (!std::isfinite(v) || std::fabs(v) > kMaxFixed) return false;
    t.transform = {{{toFixed(ux), toFixed(uy), toFixed(tx)}, {toFixed(vx), toFixed(vy), toFixed(ty)}, {0, 0, pixman_fixed_1}}};
    t.edgeCount = 0;
    for (int i = 0; i < 3; ++i) {
        const TriangleCorner* e0 = p[i];
        const TriangleCorner* e1 = p[(i + 1) % 3];
        if (e0->y == e1->y) continue; // a horizontal edge bounds no row on its own
        if (e1->y < e0->y) std::swap(e0, e1);
        t.edges[t.edgeCount++] = {e0->x, e0->y, e1->x, e1->y};
    }
    return true;
}

void fillQuad(Band& band, const Matrix& m, const Color4B& colour, BlendMode blend, const PixelRect& clip) {
    auto box = destinationBox(m, 1.0, 1.0, 0.0, clip);
    if (!box) return;
    pixman_transform_t transform;
    if (!boxTransform(m, *box, transform)) return;
    uint32_t pixel = Picture::premultipliedWord(colour);
    ImageRef src(pixman_image_create_bits(colour.a == 255 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, 1, 1, &pixel, 4));
    if (!src.p) return;
    pixman_image_set_transform(src.p, &transform);
    pixman_image_set_filter(src.p, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src.p, PIXMAN_REPEAT_NONE);
    Quad quad = quadCorners(m, 1.0, 1.0, 0.0);
    const PixelRect b = *box;
    pixman_op_t op = pixmanOp(blend);
    std::vector<PixelRect>& strips = band.scratch->strips;
    stripsOf(b, m.axisAligned() ? nullptr : &quad, strips);
    for (const PixelRect& s : strips) {
        pixman_image_composite32(op, src.p, nullptr, band.dest, s.x - b.x, s.y - b.y, 0, 0, s.x, s.y, s.width,
                                 s.height);
    }
}

/// The pixels of the band `op` replaces whatever was under them: a clear, or an untinted-or-tinted
/// opaque picture at full opacity, source-over, not turned, bilinear (its samples clamp at the
/// picture's edges, so every pixel whose centre it covers gets an opaque sample) and drawn in one
/// pass (not magnified). Empty when it may leave any pixel as it was.
PixelRect replacedBy(const Band& band, const Op& op) {
    if (op.kind == Op::Kind::Clear) return band.rows;
    const DrawOptions& o = op.options;
    if (op.kind != Op::Kind::Draw || o.opacity != 255 || o.blend != BlendMode::Normal || o.filter != Filter::Bilinear ||
        !op.source.opaque || !op.m.axisAligned())
        return {};
    if (std::max(magnifyShift(op.m.a, op.m.b), magnifyShift(op.m.c, op.m.d)) >= kMagnifyShift) return {};
    const auto box = centreBox(op.m, op.source.width, op.source.height, op.clip.intersection(band.rows));
    pixman_transform_t transform;
    if (!box || !boxTransform(op.m, *box, transform)) return {}; // drawn nowhere
    return *box;
}

bool encloses(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.right() >= inner.right() && outer.bottom() >= inner.bottom();
}

/// Marks the ops whose part of the band a later op replaces whole: drawing them would change
/// nothing (ops write only the target, inside their clip), so the band skips them, the clear
/// under a full-window opaque background first of all. pixman's general path draws them all.
void markHidden(Band& band, const std::vector<Op>& ops) {
    std::vector<char>& hidden = band.scratch->hidden;
    std::vector<size_t>& after = band.scratch->coversAfter;
    hidden.assign(ops.size(), 0);
    after.assign(ops.size(), 0);
    std::vector<PixelRect>& covers = band.scratch->covers;
    covers.clear();
    if (!ownLoops()) return;
    for (size_t k = ops.size(); k-- > 0;) {
        const Op& op = ops[k];
        after[k] = covers.size();
        const PixelRect area = op.kind == Op::Kind::Clear ? band.rows : op.clip.intersection(band.rows);
        if (area.empty()) continue;
        if (std::any_of(covers.begin(), covers.end(), [&](const PixelRect& c) { return encloses(c, area); })) {
            hidden[k] = 1;
            continue;
        }
        const PixelRect replaced = replacedBy(band, op);
        if (!replaced.empty()) covers.push_back(replaced);
    }
}

void clearRows(Band& band, const Color4B& colour) {
    uint32_t pixel = Picture::premultipliedWord(colour);
    for (int y = band.rows.y; y < band.rows.bottom(); ++y)
        visibleParts(band, y, 0, band.width, [&](int x0, int x1) {
            std::fill_n(band.pixels + static_cast<size_t>(y) * size_t(band.width) + size_t(x0), x1 - x0, pixel);
        });
}

} // namespace

void Canvas::setThreadCount(int count) { RowWorkers::instance().setThreadCount(count); }

void Canvas::setLoops(CanvasLoops loops) { gLoops.store(loops, std::memory_order_relaxed); }

CanvasLoops Canvas::loops() { return gLoops.load(std::memory_order_relaxed); }

int Canvas::threadCount() { return RowWorkers::instance().threadCount(); }

Canvas::Canvas(int width, int height)
    : owned_(width, height), target_(&owned_), batch_(std::make_unique<canvas_detail::Batch>()) {}

Canvas::Canvas(Picture& target) : target_(&target), batch_(std::make_unique<canvas_detail::Batch>()) {}

Canvas::~Canvas() = default;

void Canvas::beginBatch() { ++batch_->depth; }

void Canvas::endBatch() {
    if (batch_->depth == 0) {
        FC_LOGW("render", "batch ended without a matching begin");
        return;
    }
    if (--batch_->depth == 0) flush();
}

void Canvas::record(canvas_detail::Batch& batch) {
    if (batch.depth == 0) flush();
}

void Canvas::clear(const Color4B& colour) {
    if (target_->empty()) return;
    Op op;
    op.kind = Op::Kind::Clear;
    op.colour = colour;
    batch_->ops.push_back(op);
    record(*batch_);
}

void Canvas::pushClip(const PixelRect& rect) { clips_.push_back(currentClip().intersection(rect)); }

void Canvas::popClip() {
    if (clips_.empty()) {
        FC_LOGW("render", "clip popped without a matching push");
        return;
    }
    clips_.pop_back();
}

Picture& Canvas::pictureForDirectWrite() {
    flush();
    return *target_;
}

PixelRect Canvas::currentClip() const { return clips_.empty() ? target_->bounds() : clips_.back(); }

void Canvas::draw(const Picture& picture, const AffineTransform& toTarget, const DrawOptions& options) {
    if (target_->empty() || picture.empty() || options.opacity == 0) return;
    Matrix m = Matrix::from(toTarget);
    if (!m.finite()) return;
    PixelRect part = options.sourceRect ? options.sourceRect->intersection(picture.bounds()) : picture.bounds();
    PixelRect clip = currentClip();
    if (part.empty() || clip.empty()) return;
    Op op;
    op.source = sourceOf(picture, part);
    op.m = m;
    op.options = options;
    op.options.sourceRect.reset();
    op.clip = clip;
    batch_->ops.push_back(op);
    record(*batch_);
}

void Canvas::drawTriangles(const Picture& picture, std::span<const TriangleCorner> corners,
                           std::span<const uint16_t> indices, const DrawOptions& options) {
    if (target_->empty() || picture.empty() || options.opacity == 0 || indices.size() < 3) return;
    const PixelRect part = options.sourceRect ? options.sourceRect->intersection(picture.bounds()) : picture.bounds();
    const PixelRect clip = currentClip();
    if (part.empty() || clip.empty()) return;
    canvas_detail::Batch& batch = *batch_;
    Op op;
    op.kind = Op::Kind::Triangles;
    op.source = sourceOf(picture, part);
    op.options = options;
    op.options.sourceRect.reset();
    op.clip = clip;
    op.firstTriangle = batch.triangles.size();
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        if (indices[i] >= corners.size() || indices[i + 1] >= corners.size() || indices[i + 2] >= corners.size())
            continue;
        Triangle t;
        if (!prepareTriangle(corners[indices[i]], corners[indices[i + 1]], corners[indices[i + 2]], part,
                             target_->bounds(), t))
            continue;
        // Triangles wholly outside the clip cost nothing later.
        if (t.maxX < clip.x || t.minX > clip.right() || t.maxY < clip.y || t.minY > clip.bottom()) continue;
        batch.triangles.push_back(t);
    }
    op.triangleCount = batch.triangles.size() - op.firstTriangle;
    if (op.triangleCount == 0) return;
    batch.ops.push_back(op);
    record(batch);
}

void Canvas::fill(const Size& size, const AffineTransform& toTarget, const Color4B& colour, BlendMode blend) {
    if (target_->empty() || colour.a == 0) return;
    Matrix m = Matrix{size.width, 0, 0, size.height, 0, 0}.then(Matrix::from(toTarget));
    PixelRect clip = currentClip();
    if (!m.finite() || clip.empty()) return;
    Op op;
    op.kind = Op::Kind::Fill;
    op.m = m;
    op.colour = colour;
    op.options.blend = blend;
    op.clip = clip;
    batch_->ops.push_back(op);
    record(*batch_);
}

void Canvas::flush() {
    canvas_detail::Batch& batch = *batch_;
    if (batch.ops.empty()) return;
    if (target_->empty()) {
        batch.ops.clear();
        batch.triangles.clear();
        return;
    }
    const int w = width(), h = height();
    const int bands = (h + kBandRows - 1) / kBandRows;
    if (batch.bands.size() < size_t(bands)) batch.bands.resize(size_t(bands));
    uint32_t* pixels = target_->mutableData();
    const int stride = static_cast<int>(target_->stride());
    RowWorkers::instance().run(bands, [&](int i) {
        // Each band has its own pixman handle: images carry cached state that is not shared safely.
        ImageRef dest(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels, stride));
        if (!dest.p) return;
        Band band;
        band.dest = dest.p;
        band.pixels = pixels;
        band.width = w;
        band.rows = {0, i * kBandRows, w, std::min(kBandRows, h - i * kBandRows)};
        band.scratch = &batch.bands[size_t(i)];
        markHidden(band, batch.ops);
        for (size_t k = 0; k < batch.ops.size(); ++k) {
            const Op& op = batch.ops[k];
            if (band.scratch->hidden[k]) continue;
            band.covers = band.scratch->covers.data();
            band.coverCount = band.scratch->coversAfter[k];
            if (op.kind == Op::Kind::Clear) {
                clearRows(band, op.colour);
                continue;
            }
            PixelRect clip = op.clip.intersection(band.rows);
            if (clip.empty()) continue;
            if (op.kind == Op::Kind::Fill) {
                fillQuad(band, op.m, op.colour, op.options.blend, clip);
            } else if (op.kind == Op::Kind::Triangles) {
                for (size_t k = 0; k < op.triangleCount; ++k) {
                    const Triangle& t = batch.triangles[op.firstTriangle + k];
                    if (t.maxY < clip.y || t.minY > clip.bottom()) continue;
                    drawTriangle(band, op.source, t, op.options, clip);
                }
            } else {
                drawPicture(band, op.source, op.m, op.options, clip);
            }
        }
    });
    batch.ops.clear();
    batch.triangles.clear();
}

} // namespace engine
