/*
 * Holds a block of premultiplied pixels together with a pixman image that points straight into it.
 * The pixels are allocated first and wrapped afterwards, so the vector's buffer must stay where it
 * is for as long as the image exists. RGBA bytes with straight alpha are premultiplied on the way
 * in and divided back on the way out. A refused size or a failed wrap leaves a picture of size
 * 0x0.
 */
#include "engine/render/Picture.h"

#include "engine/base/Log.h"

#include <pixman.h>

#include <cstring>
#include <utility>

namespace engine {

// Pixels are 0xAARRGGBB words (pixman's a8r8g8b8, which has the fastest transformed fetchers).

namespace {

constexpr int kMaxSide = 16384;

// Divides the alpha back out, rounding to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 =
// 128. The caller must rule out a = 0, and a colour larger than its alpha is capped at 255.
uint8_t unpremultiply(uint8_t c, uint8_t a) {
    unsigned v = (c * 255u + a / 2u) / a;
    return static_cast<uint8_t>(v > 255u ? 255u : v);
}

} // namespace

Picture::Picture(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        // A plain 0x0 picture is a normal empty one and stays silent; 0x5 or an oversized request
        // is logged.
        if (width != 0 || height != 0) FC_LOGW("render", "picture size %dx%d refused", width, height);
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    attach();
}

Picture::~Picture() { detach(); }

// Moving a vector hands over its buffer, so the pixman image taken from the other picture still
// points at valid pixels. The source is zeroed so that its destructor does not release the same
// image.
Picture::Picture(Picture&& other) noexcept
    : width_(other.width_), height_(other.height_), opaque_(other.opaque_),
      pixels_(std::move(other.pixels_)), image_(other.image_) {
    other.width_ = other.height_ = 0;
    other.opaque_ = false;
    other.image_ = nullptr;
}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        // The old image goes first, while the buffer it points into is still there.
        detach();
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        opaque_ = std::exchange(other.opaque_, false);
        pixels_ = std::move(other.pixels_);
        image_ = std::exchange(other.image_, nullptr);
    }
    return *this;
}

void Picture::attach() {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(),
                                      static_cast<int>(stride()));
    if (!image_) {
        FC_LOGE("render", "could not wrap a %dx%d picture", width_, height_);
        width_ = height_ = 0;
        pixels_.clear();
    }
}

void Picture::detach() {
    if (image_) pixman_image_unref(image_);
    image_ = nullptr;
}

// The stride is in bytes, so rows may be padded. Null input yields a picture of the requested size
// with every pixel transparent.
Picture Picture::fromRgba(const uint8_t* rgba, int width, int height, size_t stride) {
    Picture p(width, height);
    if (p.empty() || !rgba) return p;
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        uint32_t* out = p.pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = row + x * 4;
            uint8_t a = s[3];
            // One pixel with alpha below 255 settles the flag for the whole picture.
            opaque = opaque && a == 255;
            out[x] = premultipliedWord(s[0], s[1], s[2], a);
        }
    }
    p.opaque_ = opaque;
    return p;
}

Picture Picture::clone() const {
    Picture p(width_, height_);
    if (!p.empty()) {
        // Both vectors have the same length, so the copy reuses the existing buffer and the image
        // attached by the constructor stays valid.
        p.pixels_ = pixels_;
        p.opaque_ = opaque_;
    }
    return p;
}

// Writes width * 4 bytes per row and leaves any padding untouched. Colour under zero alpha comes
// out as 0.
void Picture::toRgba(uint8_t* out, size_t outStride) const {
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * outStride;
        for (int x = 0; x < width_; ++x) {
            Color4B c = pixel(x, y);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
}

// Unpacks the word by shifts: 0x80402010 gives r 0x40, g 0x20, b 0x10, a 0x80. Coordinates outside
// the picture read as transparent.
Color4B Picture::premultipliedPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    uint32_t v = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
}

Color4B Picture::pixel(int x, int y) const {
    Color4B c = premultipliedPixel(x, y);
    if (c.a == 0) return {0, 0, 0, 0};
    if (c.a == 255) return c;
    return {unpremultiply(c.r, c.a), unpremultiply(c.g, c.a), unpremultiply(c.b, c.a), c.a};
}

// The caller may write any alpha through this pointer, so the opaque flag can no longer be relied
// on.
uint32_t* Picture::mutableData() {
    opaque_ = false;
    return pixels_.data();
}

} // namespace engine
