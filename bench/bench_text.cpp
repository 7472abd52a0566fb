// Laying out and rendering one paragraph of mixed Latin and Chinese text, as dialogs show it.
// Reference in the same run: FreeType rasterising the same characters directly, uncached.
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/Utf8.h"
#include "engine/image/Image.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kFontSize = 24;
constexpr float kWrapWidth = 480.f;

/// 200 characters: Latin words with spaces and punctuation, then Chinese sentences.
std::u32string paragraph() {
    const std::u32string latin = U"Welcome back to the clinic! Your puppy needs a bath, a check-up and a warm blanket. ";
    const std::u32string chinese = U"欢迎回到宠物医院！小狗需要洗澡、检查身体，还要一条温暖的毯子。小猫今天有点不舒服，请帮它看看。";
    std::u32string text;
    while (text.size() < 200) text += text.size() % 2 ? chinese : latin;
    text.resize(200);
    return text;
}

TextStyle style(float width = kWrapWidth) {
    TextStyle s;
    s.fontSize = kFontSize;
    s.areaWidth = width;
    return s;
}

/// About 20 KB of UTF-8: the paragraph's Latin and Chinese sentences in turn, with line breaks
/// between some of them, as a long help or story page.
std::string longText() {
    const std::string latin = "Welcome back to the clinic! Your puppy needs a bath, a check-up and a warm blanket. ";
    const std::string chinese = "欢迎回到宠物医院！小狗需要洗澡、检查身体，还要一条温暖的毯子。小猫今天有点不舒服，请帮它看看。";
    std::string text;
    for (int i = 0; text.size() < 20u * 1024u; ++i) {
        text += i % 2 ? chinese : latin;
        if (i % 7 == 6) text += "\n";
    }
    return text;
}

void BM_Layout(benchmark::State& state) {
    FontLibrary& fonts = FontLibrary::shared();
    const std::string utf8 = encodeUtf8(paragraph());
    layoutText(fonts, utf8, style()); // faces opened, advances cached
    for (auto _ : state) benchmark::DoNotOptimize(layoutText(fonts, utf8, style()));
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Layout);

// 20 KB at width 640; characters a second set against BM_Layout's short paragraph shows whether
// the cost grows with the text's length alone.
void BM_LayoutLong(benchmark::State& state) {
    FontLibrary& fonts = FontLibrary::shared();
    const std::string utf8 = longText();
    const int64_t chars = static_cast<int64_t>(decodeUtf8(utf8).size());
    TextLayout first = layoutText(fonts, utf8, style(640.f));
    for (auto _ : state) benchmark::DoNotOptimize(layoutText(fonts, utf8, style(640.f)));
    state.SetItemsProcessed(state.iterations() * chars);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
    state.counters["lines"] = static_cast<double>(first.lines.size());
}
BENCHMARK(BM_LayoutLong)->Unit(benchmark::kMicrosecond);

void BM_RenderCoverage(benchmark::State& state) {
    FontLibrary& fonts = FontLibrary::shared();
    const TextLayout layout = layoutText(fonts, encodeUtf8(paragraph()), style());
    for (auto _ : state) benchmark::DoNotOptimize(TextRenderer::renderCoverage(fonts, layout));
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RenderCoverage);

void BM_LayoutAndRenderImage(benchmark::State& state) {
    FontLibrary& fonts = FontLibrary::shared();
    const std::string utf8 = encodeUtf8(paragraph());
    for (auto _ : state) {
        const TextLayout layout = layoutText(fonts, utf8, style());
        benchmark::DoNotOptimize(TextRenderer::renderImage(fonts, layout, Color4B(40, 20, 10, 255)));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LayoutAndRenderImage);

// A label made with a fresh library: font lookup through fontconfig and cold caches.
void BM_LayoutAndRenderFreshLibrary(benchmark::State& state) {
    const std::string utf8 = encodeUtf8(paragraph());
    for (auto _ : state) {
        FontLibrary fonts;
        const TextLayout layout = layoutText(fonts, utf8, style());
        benchmark::DoNotOptimize(TextRenderer::renderCoverage(fonts, layout));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LayoutAndRenderFreshLibrary)->Unit(benchmark::kMillisecond);

// Reference: every character loaded and rendered by FreeType from the face the layout chose.
void BM_ReferenceFreeTypeDirect(benchmark::State& state) {
    FontLibrary& fonts = FontLibrary::shared();
    const TextLayout layout = layoutText(fonts, encodeUtf8(paragraph()), style());
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
        state.SkipWithError("FreeType did not start");
        return;
    }
    std::vector<std::pair<FT_Face, char32_t>> work;
    std::vector<FT_Face> opened(16, nullptr);
    for (const TextLine& line : layout.lines) {
        for (const PlacedGlyph& g : line.glyphs) {
            if (g.face < 0) continue;
            if (static_cast<size_t>(g.face) >= opened.size()) opened.resize(static_cast<size_t>(g.face) + 1, nullptr);
            FT_Face& face = opened[static_cast<size_t>(g.face)];
            if (!face) {
                if (FT_New_Face(ft, fonts.faceFile(g.face).c_str(), 0, &face) != 0) continue;
                FT_Set_Pixel_Sizes(face, 0, kFontSize);
            }
            work.emplace_back(face, g.codepoint);
        }
    }
    for (auto _ : state) {
        size_t pixels = 0;
        for (const auto& [face, cp] : work) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) pixels += face->glyph->bitmap.rows * face->glyph->bitmap.width;
        }
        benchmark::DoNotOptimize(pixels);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(work.size()));
    for (FT_Face f : opened)
        if (f) FT_Done_Face(f);
    FT_Done_FreeType(ft);
}
BENCHMARK(BM_ReferenceFreeTypeDirect);

} // namespace

BENCHMARK_MAIN();
