#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class FontLibrary;
class Image;
class Picture;
struct TextLayout;

/// 8-bit coverage of rendered text, rows from the top; the drawing colour is applied later.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; ///< width * height bytes

    uint8_t at(int x, int y) const {
        return coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

/// Rasterises a laid-out text with FreeType glyphs.
///
/// The bitmap is ceil(boxWidth) by line count x line height pixels; each line sits at its
/// alignment offset with its baseline `ascent` pixels below the line's top. Overlapping glyphs
/// add their coverage (clamped). A picture is at most `kMaxTextPictureSide` pixels a side and
/// `kMaxTextPicturePixels` in area: a text that needs more is cut at the bottom (logged).
class TextRenderer {
public:
    /// Longest side of a text picture, in pixels.
    static constexpr int kMaxTextPictureSide = 16384;
    /// Largest text picture, in pixels (4096 x 2048; 32 MiB as RGBA8).
    static constexpr int64_t kMaxTextPicturePixels = int64_t(8) << 20;

    struct PictureSize {
        int width = 0;
        int height = 0;
    };
    /// The size of the picture of `layout`, within the bounds above.
    static PictureSize pictureSize(const TextLayout& layout);

    static TextBitmap renderCoverage(FontLibrary& fonts, const TextLayout& layout);
    /// The premultiplied picture of the text in `color`, made in place (no second copy of its
    /// pixels); empty for a layout without pixels.
    static Picture renderPicture(FontLibrary& fonts, const TextLayout& layout, Color4B color);
    /// RGBA picture: `color` everywhere, its alpha scaled by coverage; null for an empty layout.
    static std::unique_ptr<Image> renderImage(FontLibrary& fonts, const TextLayout& layout, Color4B color);
    /// Converts coverage to an RGBA picture of one colour.
    static std::unique_ptr<Image> toImage(const TextBitmap& bitmap, Color4B color);
};

} // namespace engine
