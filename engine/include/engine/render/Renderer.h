#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Canvas.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Node;
class Texture2D;

/// One corner of a textured triangle drawn by `Renderer::drawTriangles`.
struct TexturedVertex {
    Vec2 position; ///< in the node's y-up content space
    Vec2 texCoord; ///< in the picture's pixels, from its top-left corner (x right, y down)
};

/// Everything a textured quad needs besides its geometry.
struct QuadStyle {
    uint8_t opacity = 255;
    Color3B tint = Color3B::white();
    BlendMode blend = BlendMode::Normal;
    Filter filter = Filter::Nearest;
};

/// Draws node trees into an RGBA target with the software compositor.
///
/// World space is the window's: origin at the bottom-left corner of the target, y up, one
/// unit per pixel. Nodes draw through `drawPicture` / `fillRect` with their world transform;
/// the renderer flips into the target's top-down rows. Drawing is clipped to the target and to
/// the innermost pushed clip rectangle. The same tree always gives the same pixels.
class Renderer {
public:
    /// A renderer with its own target of that size (transparent at first).
    Renderer(int width, int height);
    /// A renderer drawing into `target`, which must outlive it.
    explicit Renderer(Canvas& target);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    int width() const { return canvas_->width(); }
    int height() const { return canvas_->height(); }
    Canvas& canvas() { return *canvas_; }
    const Canvas& canvas() const { return *canvas_; }
    const Picture& picture() const { return canvas_->picture(); }

    /// Fills the whole target with `colour`, ignoring clips.
    void clear(const Color4B& colour);
    /// Clears to opaque black and visits `root` (may be null) as a tree root.
    void renderScene(Node* root);
    /// Visits `node` and its subtree placed as in its tree (its parent's world transform).
    void visitInPlace(Node* node);
    /// Visits `node` and its subtree with `parentWorld` in place of its parent's transform.
    void visit(Node* node, const AffineTransform& parentWorld);

    /// Draws `part` of `picture` (pixels, y from the top row; whole picture when null) as the
    /// rectangle (0, 0)-(part size) of a node's y-up content space mapped by `world`.
    /// Flips mirror the picture inside that rectangle.
    void drawPicture(const Picture& picture, const PixelRect* part, const AffineTransform& world,
                     const QuadStyle& style, bool flipX = false, bool flipY = false);
    /// Same with a texture's pixels and filter.
    void drawTexture(const Texture2D& texture, const PixelRect* part, const AffineTransform& world,
                     const QuadStyle& style, bool flipX = false, bool flipY = false);
    /// Draws triangles of `texture` with its filter: triangle k has the corners
    /// `vertices[indices[3k + i]]`, each an affine map of the picture (see
    /// `Canvas::drawTriangles`: no seams between neighbours, clipped like pictures). Only `part`
    /// of the picture is sampled (clamped at its edges).
    void drawTriangles(const Texture2D& texture, const PixelRect& part, std::span<const TexturedVertex> vertices,
                       std::span<const uint16_t> indices, const AffineTransform& world, const QuadStyle& style);
    /// Fills the rectangle (0, 0)-(size) of a node's content space mapped by `world`.
    void fillRect(const Size& size, const AffineTransform& world, const Color4B& colour,
                  BlendMode blend = BlendMode::Normal);

    /// Narrows drawing to a world-space rectangle (edges rounded to whole pixels), inside the
    /// current clip. Every push needs a pop.
    void pushClip(const Rect& worldRect);
    void popClip();
    size_t clipDepth() const { return canvas_->clipDepth(); }

    /// World space to target pixels (x right, y down).
    AffineTransform worldToTarget() const;
    /// Pixel rectangle of a world rectangle, edges rounded to whole pixels.
    PixelRect toPixels(const Rect& worldRect) const;

private:
    std::unique_ptr<Canvas> owned_;
    Canvas* canvas_;
    std::vector<TriangleCorner> corners_; // reused by drawTriangles
};

} // namespace engine
