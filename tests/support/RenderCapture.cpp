/*
 * Draws a scene or a single node into an image in memory and reads its pixels back for comparison.
 * Each drawing uses a renderer of its own, so nothing carries over from an earlier picture.
 */
#include "support/RenderCapture.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace fctest {

engine::Image renderRunningScene() {
    auto& director = engine::Director::getInstance();
    engine::Size size = director.getWinSizeInPixels();
    engine::Renderer renderer(static_cast<int>(size.width), static_cast<int>(size.height));
    renderer.renderScene(director.getRunningScene());
    return renderer.picture().toImage();
}

bool saveRunningScene(const std::string& path) { return renderRunningScene().savePng(path); }

engine::Image renderNode(engine::Node* root, int width, int height, engine::Color4B background) {
    engine::Renderer renderer(width, height);
    renderer.clear(background);
    renderer.visit(root, engine::AffineTransform::identity());
    return renderer.picture().toImage();
}

// Packs red into the top byte and alpha into the lowest, so opaque red is 0xFF0000FF; imagePixel
// unpacks the same order.
uint32_t rgba(engine::Color4B c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

engine::Color4B imagePixel(const engine::Image& image, uint32_t x, uint32_t row) {
    const uint32_t p = image.pixel(x, row);
    return {static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
            static_cast<uint8_t>(p)};
}

engine::Color4B worldPixel(const engine::Image& image, int x, int y) {
    // World y counts up from the bottom and image rows down from the top: at height 100, y 0 is
    // row 99 and y 99 is row 0. Points outside read as transparent black.
    int row = static_cast<int>(image.height()) - 1 - y;
    if (x < 0 || row < 0 || x >= static_cast<int>(image.width()) || row >= static_cast<int>(image.height()))
        return {0, 0, 0, 0};
    return imagePixel(image, static_cast<uint32_t>(x), static_cast<uint32_t>(row));
}

} // namespace fctest
