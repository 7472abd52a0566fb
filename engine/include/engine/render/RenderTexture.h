#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace engine {

class Canvas;
class Image;
class Renderer;

/// A node that owns a picture other subtrees can be drawn into, and shows it like a sprite.
///
/// Between `begin` and `end`, `visitSubtree` draws a node and its children into the picture,
/// whose space is the window's (origin at the bottom-left, y up, one unit per pixel). Added
/// to a tree, the node draws its picture over its content rectangle (the picture's size).
/// While drawing into itself it does not draw itself.
class RenderTexture : public Node {
public:
    /// A transparent picture of `width` x `height` pixels; null for sizes that are not positive
    /// or too large (logged).
    static RenderTexture* create(int width, int height);

    /// Starts drawing, keeping the current pixels.
    void begin();
    /// Starts drawing after filling the picture with a colour.
    void beginWithClear(const Color4B& colour);
    /// Same with channels in [0, 1].
    void beginWithClear(float r, float g, float b, float a);
    /// Fills the picture with a colour (also outside begin / end).
    void clear(const Color4B& colour);
    /// Draws `node` and its subtree with the node's own transform, as if it had no parent.
    void visitSubtree(Node* node);
    /// Draws `node` and its subtree with `parentWorld` in place of its parent's transform.
    void visitSubtree(Node* node, const AffineTransform& parentWorld);
    /// Finishes drawing.
    void end();
    bool isDrawing() const { return drawing_; }

    /// A copy of the pixels, not premultiplied, rows from the top.
    std::unique_ptr<Image> newImage() const;
    /// Writes the pixels as a PNG file at a full path; false on failure (logged).
    bool saveToFile(const std::string& fullPath) const;

    /// The texture holding the picture; sprites made from it show later drawing too.
    Texture2D* getTexture() const { return texture_.get(); }
    int getPixelsWide() const;
    int getPixelsHigh() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

    ~RenderTexture() override;

protected:
    RenderTexture();
    bool initWithSize(int width, int height);

private:
    RefPtr<Texture2D> texture_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Renderer> renderer_;
    bool drawing_ = false;
};

} // namespace engine
