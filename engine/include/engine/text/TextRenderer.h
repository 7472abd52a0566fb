#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class FontLibrary;
class Image;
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
/// add their coverage (clamped).
class TextRenderer {
public:
    static TextBitmap renderCoverage(FontLibrary& fonts, const TextLayout& layout);
    /// RGBA picture: `color` everywhere, its alpha scaled by coverage; null for an empty layout.
    static std::unique_ptr<Image> renderImage(FontLibrary& fonts, const TextLayout& layout, Color4B color);
    /// Converts coverage to an RGBA picture of one colour.
    static std::unique_ptr<Image> toImage(const TextBitmap& bitmap, Color4B color);
};

} // namespace engine
