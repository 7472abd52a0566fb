/*
 * Shows a rectangular part of a texture as a node. Every change of texture passes through
 * initWithTexture and on to setTextureRect, which keeps the node's content size in step with the
 * rectangle. Drawing rounds that rectangle to whole pixels and hands it to the renderer with the
 * node's displayed colour and opacity.
 */
#include "engine/sprite/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace engine {

namespace {

// The sprite is returned whatever the initialiser did, so a picture that fails to load gives an
// empty sprite and not null.
template <class Init>
Sprite* make(Sprite* sprite, Init&& init) {
    init(sprite);
    sprite->autorelease();
    return sprite;
}

Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect{Vec2{0.f, 0.f}, texture->getContentSize()} : Rect{};
}

// Non-finite values become 0, and the clamp to 100 million either way keeps the cast within int.
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int toPixel(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::fmax(-1.0e8f, std::fmin(v, 1.0e8f))));
}

} // namespace

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { s->init(); });
}

Sprite* Sprite::create(const std::string& fileName) {
    return make(new Sprite(), [&](Sprite* s) {
        s->init();
        s->setTexture(fileName);
    });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) {
        s->init();
        Texture2D* texture = TextureCache::getInstance().addImage(fileName);
        // Without a texture the sprite stays as init left it, and the requested rectangle is
        // dropped.
        if (texture) s->initWithTexture(texture, rect);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) { return createWithTexture(texture, wholeTexture(texture)); }

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) {
        s->init();
        if (!texture) FC_LOGW("sprite", "sprite created with a null texture");
        s->initWithTexture(texture, rect);
    });
}

bool Sprite::init() { return Node::init(); }

// A null texture also empties the rectangle, which brings the content size down to zero.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    texture_ = texture;
    setTextureRect(texture ? rect : Rect{});
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) FC_LOGE("sprite", "sprite shows nothing: no picture %s", fileName.c_str());
    setTexture(texture);
}

// Any part chosen earlier is lost here; a caller that wants only a part must set the rectangle
// after the texture.
void Sprite::setTexture(Texture2D* texture) { initWithTexture(texture, wholeTexture(texture)); }

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // Only the content size is held at zero or above. The rectangle itself is stored as given and
    // is not compared with the texture's bounds.
    setContentSize(Size{std::fmax(rect.size.width, 0.f), std::fmax(rect.size.height, 0.f)});
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || texture_->empty()) return;
    PixelRect part{toPixel(rect_.origin.x), toPixel(rect_.origin.y), toPixel(rect_.size.width),
                   toPixel(rect_.size.height)};
    // Tested after rounding, by which time a width of 0.4 has become 0.
    if (part.empty()) return;
    QuadStyle style;
    style.opacity = getDisplayedOpacity();
    style.tint = getDisplayedColor();
    style.blend = blend_.mode();
    renderer.drawTexture(*texture_, &part, world, style, flipX_, flipY_);
}

} // namespace engine
