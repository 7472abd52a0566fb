/*
 * Colours a coverage bitmap into an Image, with one flat colour in the covered pixels and the
 * glyph shapes carried by alpha alone.
 */
#include "engine/image/Image.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

namespace engine {

// Kept apart from the rasteriser so measuring alone does not pull in picture code.
std::unique_ptr<Image> TextRenderer::toImage(const TextBitmap& bitmap, Color4B color) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    auto image = std::make_unique<Image>(static_cast<uint32_t>(bitmap.width), static_cast<uint32_t>(bitmap.height));
    uint8_t* dst = image->data();
    for (size_t i = 0; i < bitmap.coverage.size(); ++i) {
        dst[i * 4 + 0] = color.r;
        dst[i * 4 + 1] = color.g;
        dst[i * 4 + 2] = color.b;
        // Adding 127 makes the division round to nearest: coverage 128 at alpha 128 gives 16511 /
        // 255 = 64. Red, green and blue stay unscaled, so the pixels are not premultiplied.
        dst[i * 4 + 3] = static_cast<uint8_t>((bitmap.coverage[i] * color.a + 127) / 255);
    }
    return image;
}

std::unique_ptr<Image> TextRenderer::renderImage(FontLibrary& fonts, const TextLayout& layout, Color4B color) {
    return toImage(renderCoverage(fonts, layout), color);
}

} // namespace engine
