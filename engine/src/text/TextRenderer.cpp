#include "engine/text/TextRenderer.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxDimension = 16384;

void blitGlyph(TextBitmap& out, const GlyphBitmap& g, int penX, int baseline) {
    const int x0 = penX + g.left;
    const int y0 = baseline - g.top;
    const int xBegin = std::max(0, -x0);
    const int yBegin = std::max(0, -y0);
    const int xEnd = std::min(g.width, out.width - x0);
    const int yEnd = std::min(g.height, out.height - y0);
    for (int y = yBegin; y < yEnd; ++y) {
        const uint8_t* src = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
        uint8_t* dst = out.coverage.data() + static_cast<size_t>(y0 + y) * static_cast<size_t>(out.width);
        for (int x = xBegin; x < xEnd; ++x) {
            const int sum = dst[x0 + x] + src[x];
            dst[x0 + x] = static_cast<uint8_t>(std::min(sum, 255));
        }
    }
}

} // namespace

TextBitmap TextRenderer::renderCoverage(FontLibrary& fonts, const TextLayout& layout) {
    TextBitmap out;
    out.width = std::clamp(static_cast<int>(std::ceil(layout.boxWidth)), 0, kMaxDimension);
    out.height = std::clamp(static_cast<int>(layout.lines.size()) * layout.lineHeight, 0, kMaxDimension);
    if (out.width == 0 || out.height == 0) {
        out.width = out.height = 0;
        return out;
    }
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        const int baseline = static_cast<int>(li) * layout.lineHeight + layout.ascent;
        if (baseline - layout.ascent >= out.height) break;
        for (const PlacedGlyph& pg : line.glyphs) {
            const GlyphBitmap* g = fonts.glyph(pg.face, layout.fontSize, pg.codepoint);
            if (!g || g->width == 0 || g->height == 0) continue;
            const int penX = static_cast<int>(std::lround(line.offsetX + pg.x));
            blitGlyph(out, *g, penX, baseline);
        }
    }
    return out;
}

} // namespace engine
