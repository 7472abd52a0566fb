#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Vertical metrics of a font chain at one pixel size, in whole pixels.
struct FontMetrics {
    int ascent = 0;     ///< from the baseline up to the top of the line
    int descent = 0;    ///< from the baseline down to the bottom of the line (positive)
    int lineHeight = 0; ///< distance between two baselines
};

/// A rendered glyph: 8-bit coverage, placed relative to the pen on the baseline.
struct GlyphBitmap {
    int left = 0;   ///< from the pen to the bitmap's left column
    int top = 0;    ///< from the baseline up to the bitmap's top row
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; ///< width * height bytes, rows from the top
};

/// Fonts found through fontconfig and opened with FreeType, with per-character fallback.
///
/// A family name ("DejaVu Sans") is matched through fontconfig; a name that looks like a path
/// ("fonts/round.ttf") is opened as a file. Each family becomes a chain: the family's own face,
/// then the fallback faces (by default one that covers Chinese). For every character the first
/// face in the chain that has the glyph is used. Faces, advances and rendered glyphs are cached.
/// Not thread-safe: use it from the main thread.
class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";
    static constexpr const char* kChineseFallback = "WenQuanYi Micro Hei";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The library labels share, so faces are opened once per process.
    static FontLibrary& shared();

    /// False when FreeType could not start; every query then measures and draws nothing.
    bool valid() const;

    /// Family used when a style names none. Clears the chain cache.
    void setDefaultFamily(const std::string& family);
    const std::string& defaultFamily() const;
    /// Faces tried after a family's own face, in order. Clears the chain cache.
    void setFallbackFamilies(const std::vector<std::string>& families);

    /// Chain id for a family (empty = default family); -1 when no face at all could be opened.
    int chainFor(const std::string& family);
    /// Face id in the chain that has `cp`; the chain's first face when none has it.
    int faceFor(int chain, char32_t cp);
    /// True when face `face` has a glyph for `cp`.
    bool hasGlyph(int face, char32_t cp);
    /// Horizontal advance in pixels of `cp` in face `face` at `pixelSize`.
    float advance(int face, int pixelSize, char32_t cp);
    /// Metrics of the chain's first face at `pixelSize`.
    FontMetrics metrics(int chain, int pixelSize);
    /// The rendered glyph; the pointer stays valid until the next call to glyph().
    const GlyphBitmap* glyph(int face, int pixelSize, char32_t cp);
    /// The font file behind a face id (for logs and tests).
    std::string faceFile(int face) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
