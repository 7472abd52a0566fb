#pragma once

#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

union pixman_image;

namespace engine {

class Image;

/// A premultiplied RGBA pixel buffer the renderer draws from and into.
///
/// Rows are stored from the top; each pixel is one 32-bit word 0xAARRGGBB with colour already
/// multiplied by alpha. Pictures made from fully opaque pixels remember that, so drawing them
/// skips the blending work. Conversion to and from `Image` (not premultiplied) is exact for
/// opaque pixels and rounds to nearest otherwise.
class Picture {
public:
    Picture() = default;
    /// A transparent picture of the given size (empty when a side is not positive or too big).
    Picture(int width, int height);
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    /// The stored word of a colour given not premultiplied.
    static uint32_t premultipliedWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        if (a == 255) return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | 0xff000000u;
        auto pm = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
        return pm(b) | pm(g) << 8 | pm(r) << 16 | uint32_t(a) << 24;
    }
    static uint32_t premultipliedWord(const Color4B& c) { return premultipliedWord(c.r, c.g, c.b, c.a); }

    /// From non-premultiplied RGBA bytes, `stride` bytes per row.
    static Picture fromRgba(const uint8_t* rgba, int width, int height, size_t stride);
    static Picture fromImage(const Image& image);
    /// A deep copy.
    Picture clone() const;

    /// Non-premultiplied copy.
    Image toImage() const;
    /// Writes non-premultiplied RGBA bytes, `stride` bytes per row.
    void toRgba(uint8_t* out, size_t stride) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }
    /// True when every pixel was known to be opaque at creation (not tracked after writes).
    bool opaque() const { return opaque_; }

    /// Pixel at (x, y) from the top-left, premultiplied; transparent black outside.
    Color4B premultipliedPixel(int x, int y) const;
    /// Pixel at (x, y) from the top-left, not premultiplied; transparent black outside.
    Color4B pixel(int x, int y) const;

    /// Raw premultiplied pixels; writing through this drops the opaque hint.
    uint32_t* mutableData();
    const uint32_t* data() const { return pixels_.data(); }
    size_t stride() const { return static_cast<size_t>(width_) * 4; }

    /// The pixman image over the pixels (renderer internals).
    pixman_image* handle() const { return image_; }

private:
    void attach();
    void detach();

    int width_ = 0;
    int height_ = 0;
    bool opaque_ = false;
    std::vector<uint32_t> pixels_;
    pixman_image* image_ = nullptr;
};

} // namespace engine
