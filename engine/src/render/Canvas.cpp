#include "engine/render/Canvas.h"

#include "engine/base/Log.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// pixman transforms are 16.16 fixed point; keep every entry well inside that range.
constexpr double kMaxFixed = 30000.0;

uint32_t packPremultiplied(const Color4B& c) {
    auto pm = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    return pm(c.r) | pm(c.g) << 8 | pm(c.b) << 16 | uint32_t(c.a) << 24;
}

pixman_color_t pixmanColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto w = [](uint8_t v) { return static_cast<uint16_t>(v * 257); };
    return {w(r), w(g), w(b), w(a)};
}

/// Owns one pixman image reference for the length of a draw.
struct ImageRef {
    pixman_image_t* p = nullptr;
    explicit ImageRef(pixman_image_t* image) : p(image) {}
    ~ImageRef() { if (p) pixman_image_unref(p); }
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
};

bool finite(const AffineTransform& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

/// Target-to-source mapping for pixman: takes the centre of box pixel (i, j), measured from
/// the box's top-left corner, to the source rectangle's own pixel space. Measuring from the box
/// keeps the fixed-point translation small whatever the sprite's scale and position.
bool boxTransform(const AffineTransform& m, const PixelRect& box, pixman_transform_t& out) {
    double det = double(m.a) * m.d - double(m.b) * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-18) return false;
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    double tx = ia * box.x + ic * box.y + itx;
    double ty = ib * box.x + id * box.y + ity;
    for (double v : {ia, ib, ic, id, tx, ty}) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxFixed) return false;
    }
    out = {{{pixman_double_to_fixed(ia), pixman_double_to_fixed(ic), pixman_double_to_fixed(tx)},
            {pixman_double_to_fixed(ib), pixman_double_to_fixed(id), pixman_double_to_fixed(ty)},
            {0, 0, pixman_fixed_1}}};
    return true;
}

pixman_op_t pixmanOp(BlendMode blend) { return blend == BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER; }

} // namespace

Canvas::Canvas(int width, int height) : owned_(width, height), target_(&owned_) {}

Canvas::Canvas(Picture& target) : target_(&target) {}

void Canvas::clear(const Color4B& colour) {
    if (target_->empty()) return;
    std::fill_n(target_->mutableData(), static_cast<size_t>(width()) * static_cast<size_t>(height()),
                packPremultiplied(colour));
}

void Canvas::pushClip(const PixelRect& rect) { clips_.push_back(currentClip().intersection(rect)); }

void Canvas::popClip() {
    if (clips_.empty()) {
        FC_LOGW("render", "clip popped without a matching push");
        return;
    }
    clips_.pop_back();
}

PixelRect Canvas::currentClip() const { return clips_.empty() ? target_->bounds() : clips_.back(); }

std::optional<PixelRect> Canvas::destinationBox(const AffineTransform& m, float w, float h,
                                                float margin) const {
    PixelRect clip = currentClip();
    if (clip.empty()) return std::nullopt;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    const double xs[2] = {-margin, w + double(margin)};
    const double ys[2] = {-margin, h + double(margin)};
    for (double x : xs) {
        for (double y : ys) {
            double px = m.a * x + m.c * y + m.tx, py = m.b * x + m.d * y + m.ty;
            minX = std::min(minX, px); maxX = std::max(maxX, px);
            minY = std::min(minY, py); maxY = std::max(maxY, py);
        }
    }
    // Clamp in floating point first so huge coordinates never overflow the integer cast.
    auto clampTo = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
    int x0 = clampTo(std::floor(minX), clip.x, clip.right());
    int x1 = clampTo(std::ceil(maxX), clip.x, clip.right());
    int y0 = clampTo(std::floor(minY), clip.y, clip.bottom());
    int y1 = clampTo(std::ceil(maxY), clip.y, clip.bottom());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<PixelRect> Canvas::centreBox(const AffineTransform& m, float w, float h) const {
    // Pixels whose centres fall inside the quad, nothing more: [minX, maxX) holds centre x + 0.5
    // exactly for x in [ceil(minX - 0.5), ceil(maxX - 0.5)).
    auto box = destinationBox(m, w, h, 0.f);
    if (!box) return box;
    double x0 = std::min(double(m.tx), m.tx + double(m.a) * w + double(m.c) * h);
    double x1 = std::max(double(m.tx), m.tx + double(m.a) * w + double(m.c) * h);
    double y0 = std::min(double(m.ty), m.ty + double(m.b) * w + double(m.d) * h);
    double y1 = std::max(double(m.ty), m.ty + double(m.b) * w + double(m.d) * h);
    auto clampTo = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
    int ix0 = clampTo(std::ceil(x0 - 0.5), box->x, box->right());
    int ix1 = clampTo(std::ceil(x1 - 0.5), box->x, box->right());
    int iy0 = clampTo(std::ceil(y0 - 0.5), box->y, box->bottom());
    int iy1 = clampTo(std::ceil(y1 - 0.5), box->y, box->bottom());
    if (ix1 <= ix0 || iy1 <= iy0) return std::nullopt;
    return PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

uint32_t* Canvas::scratch() {
    // The target may have been replaced by one of another size since the last draw.
    size_t pixels = static_cast<size_t>(width()) * static_cast<size_t>(height());
    if (scratch_.size() != pixels) scratch_.assign(pixels, 0u);
    return scratch_.data();
}

void Canvas::draw(const Picture& source, const AffineTransform& toTarget, const DrawOptions& options) {
    if (target_->empty() || source.empty() || options.opacity == 0 || !finite(toTarget)) return;
    PixelRect part = options.sourceRect ? options.sourceRect->intersection(source.bounds()) : source.bounds();
    if (part.empty()) return;
    // Bilinear sampling of an axis-aligned quad clamps at the picture's edges, so the quad keeps
    // its exact outline; a rotated one fades out over half a source pixel past its edges.
    bool bilinear = options.filter == Filter::Bilinear;
    bool axisAligned = (toTarget.b == 0.f && toTarget.c == 0.f) || (toTarget.a == 0.f && toTarget.d == 0.f);
    bool clampEdges = bilinear && axisAligned;
    auto box = clampEdges ? centreBox(toTarget, float(part.width), float(part.height))
                          : destinationBox(toTarget, float(part.width), float(part.height), bilinear ? 1.f : 0.f);
    if (!box) return;
    pixman_transform_t transform;
    if (!boxTransform(toTarget, *box, transform)) return;

    // A view of just the source rectangle: outside it the source reads as transparent.
    auto* first = const_cast<uint32_t*>(source.data()) + static_cast<size_t>(part.y) * size_t(source.width()) +
                  static_cast<size_t>(part.x);
    ImageRef src(pixman_image_create_bits(source.opaque() ? PIXMAN_x8b8g8r8 : PIXMAN_a8b8g8r8, part.width,
                                          part.height, first, static_cast<int>(source.stride())));
    if (!src.p) return;
    pixman_image_set_transform(src.p, &transform);
    pixman_image_set_filter(src.p, options.filter == Filter::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(src.p, clampEdges ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);

    ImageRef opacity(nullptr);
    if (options.opacity != 255) {
        pixman_color_t c = pixmanColour(0, 0, 0, options.opacity);
        opacity.p = pixman_image_create_solid_fill(&c);
    }
    pixman_op_t op = pixmanOp(options.blend);
    pixman_image_t* dest = target_->handle();

    if (options.tint == Color3B::white()) {
        pixman_image_composite32(op, src.p, opacity.p, dest, 0, 0, 0, 0, box->x, box->y, box->width, box->height);
        return;
    }
    // A tint must not change coverage: a component-alpha mask in the final blend would also
    // scale the target's keep factor per channel. So resample with the tint first (SRC through
    // a component mask multiplies colour only), then blend that with plain opacity.
    ImageRef tinted(pixman_image_create_bits(PIXMAN_a8b8g8r8, box->width, box->height, scratch(),
                                             static_cast<int>(target_->stride())));
    pixman_color_t tc = pixmanColour(options.tint.r, options.tint.g, options.tint.b, 255);
    ImageRef tintMask(pixman_image_create_solid_fill(&tc));
    if (!tinted.p || !tintMask.p) return;
    pixman_image_set_component_alpha(tintMask.p, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, src.p, tintMask.p, tinted.p, 0, 0, 0, 0, 0, 0, box->width, box->height);
    pixman_image_composite32(op, tinted.p, opacity.p, dest, 0, 0, 0, 0, box->x, box->y, box->width, box->height);
}

void Canvas::fill(const Size& size, const AffineTransform& toTarget, const Color4B& colour, BlendMode blend) {
    if (target_->empty() || colour.a == 0 || !finite(toTarget)) return;
    AffineTransform m = AffineTransform::scaling(size.width, size.height).then(toTarget);
    auto box = destinationBox(m, 1.f, 1.f, 0.f);
    if (!box) return;
    pixman_transform_t transform;
    if (!boxTransform(m, *box, transform)) return;
    uint32_t pixel = packPremultiplied(colour);
    ImageRef src(pixman_image_create_bits(colour.a == 255 ? PIXMAN_x8b8g8r8 : PIXMAN_a8b8g8r8, 1, 1, &pixel, 4));
    if (!src.p) return;
    pixman_image_set_transform(src.p, &transform);
    pixman_image_set_filter(src.p, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src.p, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(pixmanOp(blend), src.p, nullptr, target_->handle(), 0, 0, 0, 0, box->x, box->y,
                             box->width, box->height);
}

} // namespace engine
