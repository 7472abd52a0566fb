/*
 * Rasterises a finished layout, either into a coverage bitmap or straight into a coloured,
 * premultiplied picture. Both routes size their target with pictureSize and then share drawLines
 * and blitGlyph, which are templates over the pixel type. The layout's face numbers are looked up
 * again here, so it needs the font library it was laid out with. Targets must start at zero
 * because glyphs are added to what is already there.
 */
#include "engine/text/TextRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Picture.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr const char* kTag = "text";

/// Adds a glyph's coverage into `out` (one value per pixel, coverage in its low byte, clamped
/// to 255): bytes for a coverage bitmap, picture words before they are coloured.
template <typename Pixel>
void blitGlyph(Pixel* out, int width, int height, const GlyphBitmap& g, int penX, int baseline) {
    const int x0 = penX + g.left;
    const int y0 = baseline - g.top;
    // Clips the glyph to the target: with left -2 and penX 0, x0 is -2 and copying starts at glyph
    // column 2. For a glyph wholly outside, a begin reaches or passes its end and nothing is
    // written.
    const int xBegin = std::max(0, -x0);
    const int yBegin = std::max(0, -y0);
    const int xEnd = std::min(g.width, width - x0);
    const int yEnd = std::min(g.height, height - y0);
    for (int y = yBegin; y < yEnd; ++y) {
        const uint8_t* src = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
        Pixel* dst = out + static_cast<size_t>(y0 + y) * static_cast<size_t>(width);
        for (int x = xBegin; x < xEnd; ++x) {
            // Neighbouring glyphs may overlap, so their coverage adds up. In a byte 200 + 100
            // would wrap to 44, hence the wider sum; the clamp to 255 also bounds the table lookup
            // in renderPicture.
            const unsigned sum = static_cast<unsigned>(dst[x0 + x]) + src[x];
            dst[x0 + x] = static_cast<Pixel>(std::min(sum, 255u));
        }
    }
}

template <typename Pixel>
void drawLines(FontLibrary& fonts, const TextLayout& layout, Pixel* out, int width, int height) {
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const int64_t top = static_cast<int64_t>(li) * layout.lineHeight;
        // Tops grow from line to line, so the first one past the bottom ends the work. This is how
        // a cut picture drops its last lines.
        if (top >= height) break;
        const TextLine& line = layout.lines[li];
        const int baseline = static_cast<int>(top) + layout.ascent;
        for (const PlacedGlyph& pg : line.glyphs) {
            const GlyphBitmap* g = fonts.glyph(pg.face, layout.fontSize, pg.codepoint);
            if (!g || g->width == 0 || g->height == 0) continue;
            // Offset and position are rounded as one sum, so rounding error does not build up
            // along the line.
            const int penX = static_cast<int>(std::lround(line.offsetX + pg.x));
            blitGlyph(out, width, height, *g, penX, baseline);
        }
    }
}

} // namespace

TextRenderer::PictureSize TextRenderer::pictureSize(const TextLayout& layout) {
    const double box = std::isfinite(layout.boxWidth) ? std::ceil(layout.boxWidth) : 0.0;
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined.
    const int64_t width = static_cast<int64_t>(std::clamp(box, 0.0, double(kMaxTextPictureSide)));
    const int64_t height = std::clamp<int64_t>(static_cast<int64_t>(layout.lines.size()) * layout.lineHeight, 0,
                                               kMaxTextPictureSide);
    if (width == 0 || height == 0) return {0, 0};
    if (width * height <= kMaxTextPicturePixels) return {static_cast<int>(width), static_cast<int>(height)};
    // Cut from the bottom: the first lines are what a reader sees first.
    const int64_t rows = kMaxTextPicturePixels / width;
    FC_LOGW(kTag, "text picture of %lldx%lld px is over the bound of %lld px; cut to %lldx%lld (%zu lines, font size %d)",
            static_cast<long long>(width), static_cast<long long>(height), static_cast<long long>(kMaxTextPicturePixels),
            static_cast<long long>(width), static_cast<long long>(rows), layout.lines.size(), layout.fontSize);
    return {static_cast<int>(width), static_cast<int>(rows)};
}

TextBitmap TextRenderer::renderCoverage(FontLibrary& fonts, const TextLayout& layout) {
    TextBitmap out;
    const PictureSize size = pictureSize(layout);
    if (size.width == 0 || size.height == 0) return out;
    out.width = size.width;
    out.height = size.height;
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    drawLines(fonts, layout, out.coverage.data(), out.width, out.height);
    return out;
}

Picture TextRenderer::renderPicture(FontLibrary& fonts, const TextLayout& layout, Color4B color) {
    const PictureSize size = pictureSize(layout);
    if (size.width == 0 || size.height == 0) return {};
    Picture picture(size.width, size.height);
    if (picture.empty()) return picture;
    // Coverage is gathered in the words themselves, then each word becomes its colour: the
    // picture is the only copy of the text's pixels.
    uint32_t* words = picture.mutableData();
    drawLines(fonts, layout, words, size.width, size.height);
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    uint32_t byCoverage[256];
    // There are just 256 possible coverages, so the colour is worked out once for each rather than
    // per pixel. At alpha 128, full coverage gives (32640 + 127) / 255 = 128.
    for (unsigned c = 0; c < 256; ++c) {
        byCoverage[c] = Picture::premultipliedWord(color.r, color.g, color.b, static_cast<uint8_t>((c * color.a + 127) / 255));
    }
    // The old word is the index and its colour overwrites it, so this pass must run once, after
    // the last glyph.
    for (size_t i = 0; i < count; ++i) words[i] = byCoverage[words[i]];
    return picture;
}

} // namespace engine
