#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

/// A node that shows a rectangle of a texture.
///
/// The texture rectangle is in texture pixels with y counted from the top row; the sprite's
/// content size is the rectangle's size, and the picture fills the content rectangle (flips
/// mirror it in place). The anchor starts at the centre.
///
/// A picture file that is missing or unreadable is logged and gives an empty sprite (no
/// texture, size 0) rather than null, so code that adds the sprite without checking keeps
/// working; such a sprite draws nothing.
class Sprite : public Node {
public:
    /// An empty sprite without a texture.
    static Sprite* create();
    /// The whole picture of a file found through the search paths (cached by the texture cache).
    static Sprite* create(const std::string& fileName);
    /// Part of a file's picture.
    static Sprite* create(const std::string& fileName, const Rect& rect);
    /// The whole texture; null gives an empty sprite.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;

    /// Shows the whole picture of a file; content size and texture rectangle follow it. A missing
    /// file is logged and leaves an empty sprite.
    virtual void setTexture(const std::string& fileName);
    /// Shows the whole texture; content size and texture rectangle follow it (null empties).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    /// The part of the texture shown; also sets the content size to its size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Sprite();
    bool initWithTexture(Texture2D* texture, const Rect& rect);

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

} // namespace engine
