#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

namespace canvas_detail {
struct Batch;
} // namespace canvas_detail

/// How one picture is drawn into a canvas.
struct DrawOptions {
    /// Part of the source picture to draw, in its pixels; the whole picture when unset.
    std::optional<PixelRect> sourceRect;
    uint8_t opacity = 255;
    /// Multiplies the source colour channels (white leaves them unchanged).
    Color3B tint = Color3B::white();
    BlendMode blend = BlendMode::Normal;
    Filter filter = Filter::Nearest;
};

/// Which loops composite the draws the renderer has loops of its own for (pictures and triangles
/// sampled through a transform and blended with source-over or add). Every choice gives the same
/// pixels; tests compare them.
enum class CanvasLoops {
    Fastest,  ///< the SIMD loops where the build has them (SSE2 on x86-64), else the portable ones
    Portable, ///< the plain C++ loops, on every processor
    General,  ///< pixman's general compositing for every draw, as set up before these loops
};

/// One corner of a triangle drawn by `Canvas::drawTriangles`.
struct TriangleCorner {
    double x = 0.0, y = 0.0; ///< where it lands, in target pixels (x right, y down)
    double u = 0.0, v = 0.0; ///< what it shows, in source pixels from the picture's top-left corner
};

/// Low-level compositing into a premultiplied RGBA target of a fixed size.
///
/// Works in top-down pixel space: x to the right, y down, (0, 0) the top-left corner of the
/// target. A draw maps the source rectangle's own pixel space ((0, 0) its top-left corner,
/// one unit per source pixel) through an affine transform into target pixels. Only the part
/// of the transformed quad's bounding box inside the target and the current clip is
/// composited, so the cost of a draw is bounded by the target size whatever its scale.
/// Output depends only on the inputs: the same calls give the same pixels.
///
/// Filtering: nearest sampling takes the source pixel under each target pixel's centre.
/// Bilinear sampling of an axis-aligned draw clamps at the source edges (hard outline, like a
/// clamped GPU texture); a rotated or skewed bilinear draw fades out over half a source pixel
/// past its edges, which smooths its outline.
///
/// Strong magnification (16 times or more along a source axis) is drawn in two passes: the
/// visible source pixels are first enlarged by an exact power of two, then drawn with the small
/// remaining scale. pixman's 16.16 fixed-point steps would otherwise shift pixel boundaries by
/// a tiny error per target pixel that the scale multiplies into whole pixels.
///
/// The target is composited in fixed bands of rows, shared by a few threads; within a band a
/// rotated quad only touches the columns it covers, and a batch's draws that a later opaque
/// picture replaces whole there (a clear under a full-window background) are skipped. Bands never
/// change the pixels.
class Canvas {
public:
    /// A canvas with its own transparent target of that size.
    Canvas(int width, int height);
    /// A canvas drawing into `target`, which must outlive it.
    explicit Canvas(Picture& target);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    int width() const { return target_->width(); }
    int height() const { return target_->height(); }

    /// Fills the whole target with a colour (not premultiplied), ignoring the clip.
    void clear(const Color4B& colour);
    /// Draws `source` (or `options.sourceRect` of it) through `toTarget`.
    void draw(const Picture& source, const AffineTransform& toTarget, const DrawOptions& options = {});
    /// Draws triangles of `source`: triangle k has the corners `corners[indices[3k + i]]`, and each
    /// is the affine map of the source triangle under its (u, v) onto its (x, y), sampled with
    /// `options.filter` from `options.sourceRect` only (the whole picture when unset), clamped at
    /// its edges. A target pixel belongs to a triangle when its centre lies inside it; a centre
    /// on an edge that two triangles share belongs to exactly one of them (left and top edges
    /// included), so a mesh of triangles shows no seam and blends no pixel twice. The pixels do
    /// not depend on how the target is split into bands or clips. A trailing incomplete triangle
    /// and triangles with an index out of range are skipped.
    void drawTriangles(const Picture& source, std::span<const TriangleCorner> corners,
                       std::span<const uint16_t> indices, const DrawOptions& options = {});
    /// Fills the quad (0, 0)-(size) mapped through `toTarget` with a colour (not premultiplied).
    void fill(const Size& size, const AffineTransform& toTarget, const Color4B& colour,
              BlendMode blend = BlendMode::Normal);

    /// Narrows drawing to `rect` intersected with the current clip.
    void pushClip(const PixelRect& rect);
    /// Restores the clip before the last push; extra pops are ignored (logged).
    void popClip();
    /// Where drawing is allowed now (the whole target when nothing is pushed).
    PixelRect currentClip() const;
    size_t clipDepth() const { return clips_.size(); }

    const Picture& picture() const { return *target_; }
    Picture& picture() { return *target_; }
    /// The target for writing pixels straight into it: what the open batch holds is composited
    /// first, so those writes land in drawing order.
    Picture& pictureForDirectWrite();

    /// Between begin and end, draws, fills and clears are kept and composited together at the
    /// outermost end, shared by threads in bands of rows. Pictures drawn in a batch must stay
    /// alive and unchanged until it ends. Outside a batch every call composites at once.
    void beginBatch();
    void endBatch();
    /// Composites whatever the open batch holds so far.
    void flush();

    /// Threads that composite, the caller's included (1: single-threaded). The pixels
    /// are the same for every count. Default: half the processors, at most 4
    /// (FC_RENDER_THREADS overrides).
    static void setThreadCount(int count);
    static int threadCount();
    /// The loops every canvas composites with (default: the fastest). Set it between frames.
    static void setLoops(CanvasLoops loops);
    static CanvasLoops loops();

private:
    void record(canvas_detail::Batch& batch);

    Picture owned_;
    Picture* target_;
    std::vector<PixelRect> clips_;
    std::unique_ptr<canvas_detail::Batch> batch_;
};

} // namespace engine
