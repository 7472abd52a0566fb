#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fctest {

/// A deliberately plain PNG reader written straight from the file format, used only to check the
/// engine's decoder: chunk walk, zlib inflate, unfiltering, Adam7, and the conversion of every
/// colour type and bit depth to RGBA8 (samples as stored, 16-bit keeps the high byte, tRNS to alpha).
struct ReferencePng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba; // rows from the top
};

/// Null with a reason in `error` when the file is not a well-formed PNG.
std::optional<ReferencePng> decodeReferencePng(const std::vector<uint8_t>& file, std::string* error);

/// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> readBytes(const std::string& path);

} // namespace fctest
