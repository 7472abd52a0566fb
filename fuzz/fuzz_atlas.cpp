// Texture-atlas reader fed arbitrary bytes: must never crash, leak or read out of bounds.
#include "FuzzQuiet.h"

#include "engine/skeleton/TextureAtlasData.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    (void)engine::TextureAtlasData::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    return 0;
}
