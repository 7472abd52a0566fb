/*
 * Finds font faces for a family and hands out glyph widths, line metrics and coverage bitmaps made
 * by FreeType. chainFor turns a family into an ordered list of faces, faceFor picks the face of
 * that list that has a character, and advance or glyph then load it; their results are cached by
 * face, size and character. Faces stay open until the library object is destroyed, while chains
 * are dropped when the default or the fallbacks change. The caches and the faces' current size are
 * shared and not locked, so calls must not overlap.
 */
#include "engine/text/FontLibrary.h"

#include "engine/base/Log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

constexpr const char* kTag = "FontLibrary";
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr int kMaxPixelSize = 1024;

struct FaceEntry {
    FT_Face face = nullptr;
    std::string file;
    int index = 0;
    // 0 means no size has been set; callers pass sizes from 1 up, so the first setSize on a face
    // never returns early.
    int currentSize = 0;
};

// Packs face, size and character into 16, 16 and 32 bits: face 2, size 24, 'A' gives
// 0x0002001800000041. The cap on open faces and clampSize keep the first two within their bits.
uint64_t glyphKey(int face, int pixelSize, char32_t cp) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(face)) << 48) |
           (static_cast<uint64_t>(static_cast<uint16_t>(pixelSize)) << 32) | static_cast<uint64_t>(cp);
}

// A slash or a font file ending marks a file; case does not matter, so "Menu.TTF" is one.
bool looksLikePath(const std::string& name) {
    if (name.find('/') != std::string::npos) return true;
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        if (name.size() < e.size()) return false;
        std::string tail = name.substr(name.size() - e.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        return tail == e;
    };
    return endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf");
}

int clampSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxPixelSize); }

} // namespace

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    FcConfig* fc = nullptr;
    std::string defaultFamily = kDefaultFamily;
    std::vector<std::string> fallbacks{kChineseFallback};
    std::vector<FaceEntry> faces;
    std::unordered_map<std::string, int> faceByFile;      // "file#index" -> face id
    // A chain id is an index in here. No empty chain is stored, so front() on a chain needs no
    // test.
    std::vector<std::vector<int>> chains;
    std::unordered_map<std::string, int> chainByFamily;
    std::unordered_map<uint64_t, float> advances;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs;
    std::unordered_map<uint64_t, bool> glyphPresence;    // (face, cp) -> has glyph

    ~Impl() {
        // Faces go before the library, because FT_Done_FreeType would close them itself and leave
        // these pointers dangling.
        for (auto& f : faces) FT_Done_Face(f.face);
        if (ft) FT_Done_FreeType(ft);
        if (fc) FcConfigDestroy(fc);
    }

    int openFace(const std::string& file, int index) {
        const std::string key = file + "#" + std::to_string(index);
        if (auto it = faceByFile.find(key); it != faceByFile.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(ft, file.c_str(), index, &face) != 0) {
            FC_LOGW(kTag, "cannot open font '%s' (face %d)", file.c_str(), index);
            // Failures are remembered too, so a bad file is tried and logged once.
            faceByFile[key] = -1;
            return -1;
        }
        // Ids must fit the 16 bits glyphKey has for them.
        if (faces.size() >= 0xFFFF) {
            FT_Done_Face(face);
            return -1;
        }
        faces.push_back({face, file, index, 0});
        // Faces are never removed, so an id keeps its meaning for the life of the library.
        const int id = static_cast<int>(faces.size() - 1);
        faceByFile[key] = id;
        return id;
    }

    // Resolves a family through fontconfig (or as a file path) to a face id, -1 if none.
    int resolveFamily(const std::string& family) {
        if (looksLikePath(family)) return openFace(family, 0);
        if (!fc) return -1;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (!pattern) return -1;
        // fontconfig wants both substitutions done before matching. The match is the closest font,
        // not an exact one, so an unknown family commonly still gets a face.
        FcConfigSubstitute(fc, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fc, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) {
            FC_LOGW(kTag, "no font matches family '%s'", family.c_str());
            return -1;
        }
        FcChar8* file = nullptr;
        int index = 0;
        int id = -1;
        // file points into match, so it has to be used before match is destroyed; openFace makes
        // its own copy. The index picks one face of a collection file.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            id = openFace(reinterpret_cast<const char*>(file), index);
        }
        FcPatternDestroy(match);
        return id;
    }

    // A FreeType face has one current size, and advance, glyph and metrics share the face, so each
    // of them must come through here before it loads or measures.
    bool setSize(int face, int pixelSize) {
        FaceEntry& entry = faces[static_cast<size_t>(face)];
        if (entry.currentSize == pixelSize) return true;
        if (FT_Set_Pixel_Sizes(entry.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            // Bitmap-only fonts accept only their fixed sizes; take the first one.
            if (entry.face->num_fixed_sizes <= 0 || FT_Select_Size(entry.face, 0) != 0) return false;
        }
        // Holds the size asked for, even when a fixed one was taken, so asking again returns
        // early.
        entry.currentSize = pixelSize;
        return true;
    }

    bool validFace(int face) const { return face >= 0 && static_cast<size_t>(face) < faces.size(); }

    void clearChains() {
        chains.clear();
        chainByFamily.clear();
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        // With ft null, valid() is false, no chain or face is made, and the other lookups give
        // empty results.
        impl_->ft = nullptr;
        FC_LOGE(kTag, "FreeType failed to start; text will not be drawn");
        return;
    }
    impl_->fc = FcInitLoadConfigAndFonts();
    if (!impl_->fc) FC_LOGE(kTag, "fontconfig failed to load; only font files by path will work");
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

bool FontLibrary::valid() const { return impl_->ft != nullptr; }

void FontLibrary::setDefaultFamily(const std::string& family) {
    impl_->defaultFamily = family.empty() ? kDefaultFamily : family;
    // A chain may contain the default's face when its own family found nothing, so chains are
    // built anew on next use. Their old ids lose their meaning; open faces and cached glyphs stay.
    impl_->clearChains();
}

const std::string& FontLibrary::defaultFamily() const { return impl_->defaultFamily; }

void FontLibrary::setFallbackFamilies(const std::vector<std::string>& families) {
    impl_->fallbacks = families;
    impl_->clearChains();
}

int FontLibrary::chainFor(const std::string& family) {
    if (!valid()) return -1;
    const std::string& name = family.empty() ? impl_->defaultFamily : family;
    if (auto it = impl_->chainByFamily.find(name); it != impl_->chainByFamily.end()) return it->second;
    std::vector<int> chain;
    auto add = [&chain](int face) {
        if (face >= 0 && std::find(chain.begin(), chain.end(), face) == chain.end()) chain.push_back(face);
    };
    // Order decides preference: the family asked for, the default only if that found nothing, then
    // the fallbacks. If the family gives face 0 and the fallbacks 0 and 3, the chain is 0, 3.
    add(impl_->resolveFamily(name));
    if (chain.empty() && name != impl_->defaultFamily) add(impl_->resolveFamily(impl_->defaultFamily));
    for (const auto& fallback : impl_->fallbacks) add(impl_->resolveFamily(fallback));
    int id = -1;
    if (!chain.empty()) {
        impl_->chains.push_back(std::move(chain));
        id = static_cast<int>(impl_->chains.size() - 1);
    } else {
        FC_LOGE(kTag, "no usable font for family '%s'", name.c_str());
    }
    // -1 is stored as well, so a family without fonts is searched and logged once until the chains
    // are cleared.
    impl_->chainByFamily[name] = id;
    return id;
}

bool FontLibrary::hasGlyph(int face, char32_t cp) {
    if (!impl_->validFace(face)) return false;
    // The key uses size 0, as having a glyph does not depend on the size.
    const uint64_t key = glyphKey(face, 0, cp);
    if (auto it = impl_->glyphPresence.find(key); it != impl_->glyphPresence.end()) return it->second;
    const bool has = FT_Get_Char_Index(impl_->faces[static_cast<size_t>(face)].face, cp) != 0;
    impl_->glyphPresence[key] = has;
    return has;
}

int FontLibrary::faceFor(int chain, char32_t cp) {
    if (chain < 0 || static_cast<size_t>(chain) >= impl_->chains.size()) return -1;
    const auto& faces = impl_->chains[static_cast<size_t>(chain)];
    for (int face : faces) {
        if (hasGlyph(face, cp)) return face;
    }
    // No face has the character, so the first one draws its missing-glyph sign.
    return faces.front();
}

float FontLibrary::advance(int face, int pixelSize, char32_t cp) {
    if (!impl_->validFace(face)) return 0.f;
    pixelSize = clampSize(pixelSize);
    const uint64_t key = glyphKey(face, pixelSize, cp);
    if (auto it = impl_->advances.find(key); it != impl_->advances.end()) return it->second;
    float value = 0.f;
    FT_Face ftFace = impl_->faces[static_cast<size_t>(face)].face;
    if (impl_->setSize(face, pixelSize) &&
        FT_Load_Char(ftFace, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        // FreeType counts in 1/64 pixel: 640 is 10 pixels. A failed load leaves 0, which is cached
        // like a real width.
        value = static_cast<float>(ftFace->glyph->advance.x) / 64.f;
    }
    impl_->advances[key] = value;
    return value;
}

FontMetrics FontLibrary::metrics(int chain, int pixelSize) {
    FontMetrics m;
    if (chain < 0 || static_cast<size_t>(chain) >= impl_->chains.size()) return m;
    pixelSize = clampSize(pixelSize);
    // Only the first face counts, so the height of a line does not change with characters from
    // fallback faces.
    const int face = impl_->chains[static_cast<size_t>(chain)].front();
    if (!impl_->setSize(face, pixelSize)) return m;
    const FT_Size_Metrics& sm = impl_->faces[static_cast<size_t>(face)].face->size->metrics;
    // Rounded up so that whole pixels cover the font's extent. descender is negative below the
    // baseline: ascender 1190 and descender -300 give 19 and 5, and a height of 1450 gives 23, so
    // lineHeight becomes 24.
    m.ascent = static_cast<int>(std::ceil(static_cast<double>(sm.ascender) / 64.0));
    m.descent = static_cast<int>(std::ceil(static_cast<double>(-sm.descender) / 64.0));
    m.lineHeight = std::max(static_cast<int>(std::ceil(static_cast<double>(sm.height) / 64.0)), m.ascent + m.descent);
    return m;
}

// Null only for a bad face id; a glyph that fails to load gives an empty bitmap, cached like the
// others. The pointer belongs to the cache.
const GlyphBitmap* FontLibrary::glyph(int face, int pixelSize, char32_t cp) {
    if (!impl_->validFace(face)) return nullptr;
    pixelSize = clampSize(pixelSize);
    const uint64_t key = glyphKey(face, pixelSize, cp);
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return &it->second;
    // Drops everything at once, which ends the life of the pointers handed out before; adding
    // entries alone does not move them.
    if (impl_->glyphs.size() >= kMaxCachedGlyphs) impl_->glyphs.clear();
    GlyphBitmap out;
    FT_Face ftFace = impl_->faces[static_cast<size_t>(face)].face;
    if (impl_->setSize(face, pixelSize) && FT_Load_Char(ftFace, cp, FT_LOAD_DEFAULT | FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = ftFace->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        // Other modes, such as color bitmaps, get no coverage and keep the default width and
        // height.
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            out.width = static_cast<int>(bm.width);
            out.height = static_cast<int>(bm.rows);
            out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
            for (int y = 0; y < out.height; ++y) {
                // pitch is the step between rows in bytes and may differ from the width, as rows
                // can be padded.
                const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < out.width; ++x) {
                    // Mono rows hold 8 pixels per byte, highest bit first: x = 10 is byte 1, bit
                    // 5. They become 0 or 255, so both modes end up as one byte per pixel.
                    uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_GRAY
                                    ? row[x]
                                    : static_cast<uint8_t>(((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0);
                    out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = v;
                }
            }
        }
    }
    auto [it, inserted] = impl_->glyphs.emplace(key, std::move(out));
    (void)inserted;
    return &it->second;
}

std::string FontLibrary::faceFile(int face) const {
    if (!impl_->validFace(face)) return {};
    return impl_->faces[static_cast<size_t>(face)].file;
}

} // namespace engine
