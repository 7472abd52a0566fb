/*
 * Translates drawing in world space, where y runs upwards, into canvas calls on a target whose
 * rows run downwards. Nodes are visited with their parent's world transform and call back into the
 * draw methods, which add the flip and pass the work to the canvas. The canvas is either owned or
 * borrowed, and all drawing goes through canvas_ in both cases.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Renderer::Renderer(int width, int height)
    : owned_(std::make_unique<Canvas>(width, height)), canvas_(owned_.get()) {}

// The borrowed canvas must outlive this renderer; owned_ stays empty.
Renderer::Renderer(Canvas& target) : canvas_(&target) {}

Renderer::~Renderer() = default;

void Renderer::clear(const Color4B& colour) { canvas_->clear(colour); }

// Starts from opaque black, so a null root still gives a cleared frame.
void Renderer::renderScene(Node* root) {
    canvas_->beginBatch();
    clear({0, 0, 0, 255});
    if (root) root->visit(*this, AffineTransform::identity());
    canvas_->endBatch();
}

// Draws a node where it sits in its tree by starting from its parent's world transform; a node
// without a parent starts from identity.
void Renderer::visitInPlace(Node* node) {
    if (!node) return;
    Node* parent = node->getParent();
    visit(node, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
}

void Renderer::visit(Node* node, const AffineTransform& parentWorld) {
    if (!node) return;
    // The tree's textures outlive the visit, so its draws can be composited together.
    canvas_->beginBatch();
    node->visit(*this, parentWorld);
    canvas_->endBatch();
}

// Maps y to height - y: with a target 600 high, world y = 100 lands on row 500.
AffineTransform Renderer::worldToTarget() const {
    return {1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height())};
}

// A null part means the whole picture. A part reaching past the picture is cut to it, and the quad
// shrinks with it because its size comes from the cut rectangle.
void Renderer::drawPicture(const Picture& picture, const PixelRect* part, const AffineTransform& world,
                           const QuadStyle& style, bool flipX, bool flipY) {
    if (picture.empty() || style.opacity == 0) return;
    PixelRect src = part ? part->intersection(picture.bounds()) : picture.bounds();
    if (src.empty()) return;
    float w = static_cast<float>(src.width), h = static_cast<float>(src.height);
    // Picture rows run downwards, content space runs upwards: the top row lands at y = h.
    AffineTransform toContent{flipX ? -1.f : 1.f, 0.f, 0.f, flipY ? 1.f : -1.f, flipX ? w : 0.f, flipY ? 0.f : h};
    DrawOptions options;
    options.sourceRect = src;
    options.opacity = style.opacity;
    options.tint = style.tint;
    options.blend = style.blend;
    options.filter = style.filter;
    canvas_->draw(picture, toContent.then(world).then(worldToTarget()), options);
}

// The texture's own filter replaces the one in the style.
void Renderer::drawTexture(const Texture2D& texture, const PixelRect* part, const AffineTransform& world,
                           const QuadStyle& style, bool flipX, bool flipY) {
    QuadStyle s = style;
    s.filter = texture.getFilter();
    drawPicture(texture.picture(), part, world, s, flipX, flipY);
}

void Renderer::drawTriangles(const Texture2D& texture, const PixelRect& part, std::span<const TexturedVertex> vertices,
                             std::span<const uint16_t> indices, const AffineTransform& world, const QuadStyle& style) {
    if (texture.empty() || style.opacity == 0 || vertices.empty() || indices.size() < 3) return;
    // Corners go to target pixels in double, once per vertex, so neighbours share exact edges.
    const double h = height();
    // corners_ is a member so that its storage is reused from one call to the next.
    corners_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec2& p = vertices[i].position;
        const double x = double(world.a) * p.x + double(world.c) * p.y + world.tx;
        const double y = double(world.b) * p.x + double(world.d) * p.y + world.ty;
        // h - y is the same flip as worldToTarget, written out here to stay in double.
        corners_[i] = {x, h - y, vertices[i].texCoord.x, vertices[i].texCoord.y};
    }
    DrawOptions options;
    options.sourceRect = part;
    options.opacity = style.opacity;
    options.tint = style.tint;
    options.blend = style.blend;
    options.filter = texture.getFilter();
    canvas_->drawTriangles(texture.picture(), corners_, indices, options);
}

void Renderer::fillRect(const Size& size, const AffineTransform& world, const Color4B& colour, BlendMode blend) {
    if (size.width == 0.f || size.height == 0.f) return;
    canvas_->fill(size, world.then(worldToTarget()), colour, blend);
}

// Rounds the edges rather than the size, so rectangles that share an edge still share it in
// pixels. With a height of 600, x 10 to 20.4 and y 100 to 150 become x 10, y 450, width 10, height
// 50.
PixelRect Renderer::toPixels(const Rect& r) const {
    // Clamp in floating point so huge or broken rectangles never overflow the integer cast.
    auto px = [](double v) {
        if (std::isnan(v)) return 0;
        // The limit of 1e9 also keeps x1 - x0 within 2e9, which still fits an int.
        return static_cast<int>(std::lround(std::clamp(v, -1.0e9, 1.0e9)));
    };
    double h = height();
    int x0 = px(r.getMinX()), x1 = px(r.getMaxX());
    int y0 = px(h - r.getMaxY()), y1 = px(h - r.getMinY());
    // Reversed edges are swapped so that width and height are never negative.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Renderer::pushClip(const Rect& worldRect) { canvas_->pushClip(toPixels(worldRect)); }

void Renderer::popClip() { canvas_->popClip(); }

} // namespace engine
