#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Decoded picture: always RGBA8, not premultiplied, rows stored from the top.
///
/// Pixel (x, y) with y counted from the top row starts at byte (y * width + x) * 4.
/// PNG decoding accepts every colour type and bit depth: palettes (tRNS becomes alpha), grey,
/// grey+alpha, RGB and RGBA, interlaced or not; 16-bit samples keep their high byte. Sample
/// values are taken as stored: gAMA, cHRM, sRGB, iCCP and bKGD are ignored.
class Image {
public:
    /// Limits applied while decoding, against decompression bombs. Whatever the limits, a file is
    /// refused when its chunks claim more bytes than it holds or its decoded RGBA8 size is more
    /// than its compressed image data could inflate to (deflate expands at most about 1032:1),
    /// both before the picture is allocated; text chunks (tEXt, zTXt, iTXt) and other ancillary
    /// chunks over 8 MiB are skipped unread.
    struct Limits {
        uint32_t maxWidth = 16384;
        uint32_t maxHeight = 16384;
        size_t maxBytes = 256u * 1024u * 1024u; // decoded RGBA bytes
    };

    Image() = default;
    /// A picture of the given size filled with one colour (RGBA bytes).
    Image(uint32_t width, uint32_t height, uint32_t rgba = 0x00000000u);

    /// Whether a picture of `width` x `height` (RGBA8 when decoded) could come out of
    /// `compressedBytes` of deflated data: at most 1032 bytes per byte, plus 64.
    static bool compressedDataCanHold(uint32_t width, uint32_t height, uint64_t compressedBytes);

    /// Decodes PNG bytes; null on any failure (logged, never a crash).
    static std::unique_ptr<Image> decodePng(const uint8_t* data, size_t size, const Limits& limits);
    static std::unique_ptr<Image> decodePng(const uint8_t* data, size_t size) { return decodePng(data, size, Limits{}); }
    static std::unique_ptr<Image> decodePng(const std::vector<uint8_t>& bytes) {
        return decodePng(bytes.data(), bytes.size(), Limits{});
    }
    /// Decodes PNG bytes into a picture of at most `maxWidth` x `maxHeight`: a larger file is
    /// scaled down to fit (keeping its shape; each output pixel the alpha-weighted average of the
    /// pixels it covers) while its rows are read, so only the small picture is ever held, also
    /// for interlaced files. `limits` bound the file's own size (and so the decoding time); the
    /// work takes 44 bytes a pixel of the output, which must be within `limits.maxBytes` too.
    /// Null on any failure, or when a bound is 0.
    static std::unique_ptr<Image> decodePngToFit(const uint8_t* data, size_t size, const Limits& limits,
                                                 uint32_t maxWidth, uint32_t maxHeight);
    /// Reads and decodes a PNG file by path (no search paths); null on failure.
    static std::unique_ptr<Image> loadPngFile(const std::string& path, const Limits& limits);
    static std::unique_ptr<Image> loadPngFile(const std::string& path) { return loadPngFile(path, Limits{}); }

    /// Encodes as an RGBA8 PNG; empty on failure.
    std::vector<uint8_t> encodePng() const;
    /// Writes an RGBA8 PNG file atomically (see FileUtils::writeFileAtomically); false on failure (logged).
    bool savePng(const std::string& path) const;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }
    size_t stride() const { return static_cast<size_t>(width_) * 4; }

    /// Pixel as 0xRRGGBBAA; (x, y) from the top-left, must be inside.
    uint32_t pixel(uint32_t x, uint32_t y) const;
    void setPixel(uint32_t x, uint32_t y, uint32_t rgba);

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace engine
