// PNG decoder fed arbitrary bytes: must never crash, leak or read out of bounds, and a picture
// it returns must hold exactly width x height RGBA pixels, and one scaled down to fit a box must fit it.
#include "FuzzQuiet.h"

#include "engine/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    // Smaller limits than the game's keep each run quick; the checks are the same code.
    engine::Image::Limits limits;
    limits.maxWidth = 4096;
    limits.maxHeight = 4096;
    limits.maxBytes = 16u * 1024u * 1024u;
    std::unique_ptr<engine::Image> image = engine::Image::decodePng(data, size, limits);
    if (image && image->byteSize() != size_t(image->width()) * image->height() * 4) std::abort();
    // The scaled-down decode of the same bytes: never larger than its box.
    std::unique_ptr<engine::Image> small = engine::Image::decodePngToFit(data, size, limits, 64, 48);
    if (small && (small->width() > 64 || small->height() > 48 || small->empty())) std::abort();
    return 0;
}
