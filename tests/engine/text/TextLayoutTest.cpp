/*
 * Lays out short strings and checks line breaks, sizes, alignment, font fallback and rendered
 * pixels. Text and a TextStyle go into layoutText(), and the resulting TextLayout goes on to
 * TextRenderer::renderCoverage(). Limits for wrapping are built from widths measured with
 * widthOf(), so the tables hold without knowing the width of a glyph. One test does expect certain
 * font files, so those must be installed where the library looks.
 */
#include "engine/base/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Lines of a layout as UTF-8 strings, trailing spaces trimmed, for readable expectations.
std::vector<std::string> lineTexts(const TextLayout& layout) {
    // Gets one entry for each line, so a blank line shows as an empty string and a text without
    // lines as an empty list.
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
        std::u32string s;
        for (const auto& g : line.glyphs) s.push_back(g.codepoint);
        while (!s.empty() && s.back() == U' ') s.pop_back();
        out.push_back(encodeUtf8(s));
    }
    return out;
}

class TextLayoutTest : public ::testing::Test {
protected:
    // One library for all tests here, so its caches carry over from one test to the next.
    static FontLibrary& fonts() { return FontLibrary::shared(); }

    // Width of a string on one line at the test size.
    float widthOf(const std::string& s) {
        TextStyle style;
        style.fontSize = kSize;
        return layoutText(fonts(), s, style).size.width;
    }

    // A width of 0 means no limit: lines then end only at newlines.
    TextLayout wrap(const std::string& text, float width) {
        TextStyle style;
        style.fontSize = kSize;
        style.areaWidth = width;
        return layoutText(fonts(), text, style);
    }

    // Shared by widthOf() and wrap(); widths measured at one size would be useless as limits at
    // another.
    static constexpr int kSize = 20;
};

TEST_F(TextLayoutTest, ChainsDefaultFontThenChineseFallback) {
    ASSERT_TRUE(fonts().valid());
    const int chain = fonts().chainFor("");
    ASSERT_GE(chain, 0);
    // Both characters are looked up in the same chain, so the face is chosen for each character
    // and not for the whole text.
    const int latin = fonts().faceFor(chain, U'A');
    const int han = fonts().faceFor(chain, U'\u533B');
    EXPECT_NE(fonts().faceFile(latin).find("DejaVu"), std::string::npos) << fonts().faceFile(latin);
    EXPECT_NE(fonts().faceFile(han).find("wqy"), std::string::npos) << fonts().faceFile(han);
    // Shows that the face really has the character and was not just the last one left in the
    // chain.
    EXPECT_TRUE(fonts().hasGlyph(han, U'\u533B'));
}

TEST_F(TextLayoutTest, MeasuresAsciiAndCjk) {
    const TextLayout ascii = wrap("Hello", 0);
    ASSERT_EQ(ascii.lines.size(), 1u);
    EXPECT_GT(ascii.size.width, 0.f);
    EXPECT_EQ(ascii.size.height, static_cast<float>(ascii.lineHeight));
    EXPECT_GE(ascii.lineHeight, kSize);

    // Han characters are full-width: each about the pixel size, all alike.
    const float one = widthOf("\u533B");
    EXPECT_NEAR(one, kSize, 2.f);
    // Three characters are exactly three times as wide as one, so nothing is added or lost between
    // them.
    EXPECT_FLOAT_EQ(widthOf("\u533B\u751F\u597D"), 3.f * one);
    // Latin letters are narrower than Han ones at the same size.
    EXPECT_LT(widthOf("i"), one);
}

TEST_F(TextLayoutTest, WrapsByTable) {
    const float wordA = widthOf("aaaa");
    // The width of a space is taken as what it adds between two letters, because trailing spaces
    // are treated apart.
    const float space = widthOf("a a") - 2 * widthOf("a");
    const float han = widthOf("\u533B");
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Most limits have 1 pixel to spare against rounding; latin_exact_fit has none, so a line as
    // wide as the limit must still fit. In cjk_closing_punct_stays two characters would fit, but
    // the comma may not start a line, so the break moves back and the second character goes down
    // with it.
    const std::vector<Case> cases = {
        {"no_wrap_without_width", "aaaa aaaa aaaa", 0, {"aaaa aaaa aaaa"}},
        {"latin_at_spaces", "aaaa aaaa aaaa", 2 * wordA + space + 1, {"aaaa aaaa", "aaaa"}},
        {"latin_exact_fit", "aaaa aaaa", 2 * wordA + space, {"aaaa aaaa"}},
        {"spaces_swallowed_at_break", "aaaa    aaaa", wordA + 1, {"aaaa", "aaaa"}},
        {"cjk_between_chars", "\u533B\u751F\u597D\u533B\u751F", 2 * han + 1,
         {"\u533B\u751F", "\u597D\u533B", "\u751F"}},
        {"cjk_closing_punct_stays", "\u533B\u751F\uFF0C\u597D", 2 * han + 1,
         {"\u533B", "\u751F\uFF0C", "\u597D"}},
        {"mixed_latin_then_cjk", "aaaa\u533B\u751F", wordA + han + 1, {"aaaa\u533B", "\u751F"}},
        {"mixed_word_not_split", "\u533Baaaa", han + wordA - 1, {"\u533B", "aaaa"}},
        {"long_word_by_char", "aaaaaaaaaa", wordA + 1, {"aaaa", "aaaa", "aa"}},
        {"long_word_after_short", "a aaaaaaaa", wordA + 1, {"a", "aaaa", "aaaa"}},
        {"explicit_newlines", "a\nb\n\nc", 0, {"a", "b", "", "c"}},
        {"crlf_is_one_break", "a\r\nb", 0, {"a", "b"}},
        {"trailing_newline", "a\n", 0, {"a", ""}},
        {"narrower_than_one_char", "ab", 1, {"a", "b"}},
        {"empty", "", 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = wrap(c.text, c.width);
        EXPECT_EQ(lineTexts(layout), c.lines);
        // Blank lines count in full, and a text with no lines has no height.
        EXPECT_EQ(layout.size.height, static_cast<float>(c.lines.size() * static_cast<size_t>(layout.lineHeight)));
        for (const auto& line : layout.lines) {
            // A line of a single glyph may exceed the limit, as in narrower_than_one_char: each
            // line takes at least one glyph, or wrapping would never get on.
            if (c.width > 0 && line.glyphs.size() > 1) {
                EXPECT_LE(line.width, c.width);
            }
        }
    }
}

TEST_F(TextLayoutTest, SizeIsWidestLineAndAlignmentOffsetsLines) {
    TextStyle style;
    style.fontSize = kSize;
    style.areaWidth = 200;
    const float shortW = widthOf("ab");
    const float longW = widthOf("abcdef");
    // Offsets are measured in the 200 pixel area, not against the widest line. Centring is cut
    // down to a whole pixel, while the right edge is met exactly.
    const struct {
        TextAlign align;
        float offset;
    } cases[] = {{TextAlign::Left, 0.f}, {TextAlign::Center, std::floor((200 - shortW) / 2)}, {TextAlign::Right, 200 - shortW}};
    for (const auto& c : cases) {
        style.align = c.align;
        const TextLayout layout = layoutText(fonts(), "abcdef\nab", style);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_FLOAT_EQ(layout.size.width, longW);
        EXPECT_FLOAT_EQ(layout.boxWidth, 200.f);
        EXPECT_FLOAT_EQ(layout.lines[1].offsetX, c.offset);
    }
}

TEST_F(TextLayoutTest, LayoutIsDeterministic) {
    const std::string text = "Feed the puppy \u5C0F\u72D7\u997F\u4E86 then brush its fur, \u7136\u540E\u6D17\u6FA1.";
    TextStyle style;
    style.fontSize = 18;
    style.areaWidth = 120;
    const TextLayout a = layoutText(fonts(), text, style);
    FontLibrary fresh; // a separate library with its own caches
    const TextLayout b = layoutText(fresh, text, style);
    // The loop below indexes both layouts together, so the counts must match first.
    ASSERT_EQ(a.lines.size(), b.lines.size());
    EXPECT_EQ(lineTexts(a), lineTexts(b));
    for (size_t i = 0; i < a.lines.size(); ++i) EXPECT_FLOAT_EQ(a.lines[i].width, b.lines[i].width);
    EXPECT_EQ(a.size, b.size);
    const TextBitmap ba = TextRenderer::renderCoverage(fonts(), a);
    const TextBitmap bb = TextRenderer::renderCoverage(fresh, b);
    // Compares every coverage value, so a glyph that depended on what was cached before it would
    // show.
    EXPECT_EQ(ba.coverage, bb.coverage);
}

TEST_F(TextLayoutTest, InvalidUtf8LaysOutAsReplacementCharacters) {
    // FF and C0 can never occur in UTF-8 and give one replacement each; E5 8C is the start of a
    // three-byte character cut short and gives one for both bytes. The literal is split because
    // "b" is a hex digit and would be read as part of the C0 escape.
    const TextLayout layout = wrap(std::string("a\xFF\xC0" "b\xE5\x8C"), 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    std::u32string got;
    for (const auto& g : layout.lines[0].glyphs) got.push_back(g.codepoint);
    EXPECT_EQ(got, U"a\uFFFD\uFFFDb\uFFFD");
    EXPECT_GT(layout.size.width, 0.f);
}

TEST_F(TextLayoutTest, RendersGlyphPixelsInsideTheirLines) {
    TextStyle style;
    style.fontSize = 24;
    const TextLayout layout = layoutText(fonts(), "I\n\u533B", style);
    const TextBitmap bm = TextRenderer::renderCoverage(fonts(), layout);
    ASSERT_EQ(bm.width, static_cast<int>(std::ceil(layout.boxWidth)));
    ASSERT_EQ(bm.height, 2 * layout.lineHeight);
    // Counts the pixels more than half covered in rows y0 up to but not including y1, so faint
    // edges do not pass for ink.
    auto inkInRows = [&](int y0, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < bm.width; ++x) ink += bm.at(x, y) > 128 ? 1 : 0;
        return ink;
    };
    // Each line's glyph must leave ink in its own band of rows; the Han character has more
    // strokes, hence the higher bar.
    EXPECT_GT(inkInRows(0, layout.lineHeight), 10);
    EXPECT_GT(inkInRows(layout.lineHeight, 2 * layout.lineHeight), 30);
    // The first column left of the "I" stem is empty: glyphs are not smeared.
    EXPECT_EQ(bm.at(0, layout.ascent - 2), 0);
    EXPECT_EQ(TextRenderer::renderCoverage(fonts(), layoutText(fonts(), "", style)).width, 0);
    // Spaces take up room but leave no ink, so the coverage is compared with zeros of its own
    // length.
    EXPECT_EQ(TextRenderer::renderCoverage(fonts(), layoutText(fonts(), "   ", style)).coverage,
              std::vector<uint8_t>(TextRenderer::renderCoverage(fonts(), layoutText(fonts(), "   ", style)).coverage.size(), 0));
}

TEST_F(TextLayoutTest, UnknownFamilyFallsBackAndMissingFileIsLogged) {
    // Has to exist before the layout call, which is where the warning is logged.
    LogCapture log;
    TextStyle style;
    style.fontSize = 16;
    style.family = "/nonexistent/font.ttf";
    // A font file that cannot be opened costs a warning, not the text: "ok" still gets a line with
    // a width.
    const TextLayout layout = layoutText(fonts(), "ok", style);
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(layout.size.width, 0.f);
    EXPECT_TRUE(log.contains("cannot open font", LogLevel::Warning));
}

} // namespace
