#include "engine/render/Picture.h"

#include "engine/image/Image.h"

// Kept apart from Picture.cpp so code that never converts does not pull in the image module.
namespace engine {

Picture Picture::fromImage(const Image& image) {
    if (image.empty()) return {};
    return fromRgba(image.data(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                    image.stride());
}

Image Picture::toImage() const {
    if (empty()) return {};
    Image image(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
    toRgba(image.data(), image.stride());
    return image;
}

} // namespace engine
