#pragma once

// Source pictures shared by the canvas tests.

#include "engine/render/Picture.h"

#include <cstdint>
#include <vector>

namespace fctest {

/// A picture filled with one colour (not premultiplied).
inline engine::Picture solid(int w, int h, engine::Color4B c) {
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = c.r; bytes[i + 1] = c.g; bytes[i + 2] = c.b; bytes[i + 3] = c.a;
    }
    return engine::Picture::fromRgba(bytes.data(), w, h, size_t(w) * 4);
}

/// A picture whose pixel (x, y) has red = 10 * x + 1, green = 10 * y + 1, opaque.
inline engine::Picture gradient(int w, int h) {
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bytes[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(10 * x + 1); p[1] = uint8_t(10 * y + 1); p[2] = 0; p[3] = 255;
        }
    }
    return engine::Picture::fromRgba(bytes.data(), w, h, size_t(w) * 4);
}

} // namespace fctest
