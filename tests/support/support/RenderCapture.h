#pragma once

#include "engine/image/Image.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

namespace fctest {

/// The running scene drawn at the director's window size over opaque black (an empty picture
/// of that size when no scene runs).
engine::Image renderRunningScene();
/// Writes `renderRunningScene()` as a PNG file; false on failure.
bool saveRunningScene(const std::string& path);
/// `root` and its subtree drawn as a tree root into a picture of the given size.
engine::Image renderNode(engine::Node* root, int width, int height,
                         engine::Color4B background = {0, 0, 0, 255});

/// A colour packed as the 0xRRGGBBAA value an Image stores per pixel.
uint32_t rgba(engine::Color4B c);
/// Pixel of a picture at image coordinates: x from the left, row from the top.
engine::Color4B imagePixel(const engine::Image& image, uint32_t x, uint32_t row);

/// Pixel of a rendered picture at window coordinates: x from the left, y up from the bottom
/// row (the engine's world space). Transparent black outside.
engine::Color4B worldPixel(const engine::Image& image, int x, int y);

} // namespace fctest
