#include "engine/render/Texture2D.h"

#include "engine/image/Image.h"

namespace engine {

Texture2D* Texture2D::create(const Image& image) { return create(Picture::fromImage(image)); }

Texture2D* Texture2D::create(Picture&& picture) {
    auto* texture = new Texture2D(std::move(picture));
    texture->autorelease();
    return texture;
}

void Texture2D::updateWithImage(const Image& image) { picture_ = Picture::fromImage(image); }

void Texture2D::updateWithPicture(Picture&& picture) { picture_ = std::move(picture); }

} // namespace engine
