#pragma once

#include "engine/math/Size.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontLibrary;

/// Horizontal alignment of each line inside the text box.
enum class TextAlign { Left, Center, Right };

/// What to lay out: font, size in pixels, wrapping width and alignment.
struct TextStyle {
    std::string family;     ///< fontconfig family or font file path; empty = library default
    int fontSize = 24;      ///< pixel size
    float areaWidth = 0.f;  ///< wrap width in pixels; 0 or less = no wrapping
    TextAlign align = TextAlign::Left;
};

/// One glyph on a line: which character, from which face, where its pen starts.
struct PlacedGlyph {
    char32_t codepoint = 0;
    int face = -1;       ///< face id in the FontLibrary
    float x = 0.f;       ///< pen position from the line's left edge
    float advance = 0.f;
};

/// One line after wrapping. Trailing spaces are kept as glyphs but not counted in `width`.
struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.f;   ///< from the first pen position to the end of the last non-space glyph
    float offsetX = 0.f; ///< where the line starts in the box, after alignment
};

/// Lines of a laid-out text with their geometry, ready to draw.
///
/// `size` is the rendered size: width of the widest line, line count times line height.
/// `boxWidth` is the width lines are aligned in: the area width when wrapping, else size.width.
struct TextLayout {
    std::vector<TextLine> lines;
    int fontSize = 0;
    int lineHeight = 0;
    int ascent = 0;
    Size size;
    float boxWidth = 0.f;
};

/// Lays out UTF-8 text: explicit "\n" breaks, then greedy wrapping at the area width.
///
/// Lines may break after spaces, and before or after any CJK character (never before closing
/// punctuation such as "，" or after opening punctuation such as "（"). A word wider than the
/// area breaks between characters. Invalid UTF-8 lays out as U+FFFD. The same text, style and
/// fonts always give the same layout.
TextLayout layoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style);
/// The same from code points.
TextLayout layoutText(FontLibrary& fonts, std::u32string_view text, const TextStyle& style);

/// True for characters between which lines may break without a space (Han, kana, Hangul,
/// CJK punctuation and full-width forms).
bool isCjkBreakable(char32_t cp);

} // namespace engine
