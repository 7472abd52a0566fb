// Key-value store reader fed arbitrary bytes: must never crash or read out of bounds; what it
// keeps is UTF-8, writes back in no more bytes than it was read from (one more when only the
// closing brace was missing), and reads back as itself.
#include "FuzzQuiet.h"

#include "engine/storage/KeyValueStore.h"
#include "engine/text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::KeyValueStore::Contents read = engine::KeyValueStore::parse(text);
    for (const auto& [key, value] : read.values) {
        if (engine::findInvalidUtf8(key) != std::string::npos) std::abort();
        if (const auto* s = std::get_if<std::string>(&value); s && engine::findInvalidUtf8(*s) != std::string::npos)
            std::abort();
    }
    const std::vector<uint8_t> written = engine::KeyValueStore::serialize(read.values);
    // No entries write as "{}", which even an empty text reads to.
    if (!read.values.empty() && written.size() > size + (read.problem.empty() ? 0 : 1)) std::abort();
    const engine::KeyValueStore::Contents back =
        engine::KeyValueStore::parse(std::string_view(reinterpret_cast<const char*>(written.data()), written.size()));
    if (!back.whole() || engine::KeyValueStore::serialize(back.values) != written) std::abort();
    return 0;
}
