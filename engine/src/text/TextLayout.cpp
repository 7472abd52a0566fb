/*
 * Turns text into positioned glyphs grouped in lines. layoutText picks a face and an advance for
 * each code point, cuts the text at line breaks and hands each paragraph to wrapParagraph, which
 * appends its lines to the layout. The widest line is known only once all lines exist, so box
 * width and alignment come last. Glyph x positions are relative to their own line, and offsetX
 * then shifts the line as a whole.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool isSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Characters that must not start a line.
bool isClosingPunct(char32_t cp) {
    switch (cp) {
    case U'，': case U'。': case U'、': case U'；': case U'：': case U'！': case U'？':
    case U'）': case U'」': case U'』': case U'》': case U'〉': case U'】': case U'”': case U'’':
    case U'…': case U'·': case U'～':
    case U',': case U'.': case U';': case U':': case U'!': case U'?': case U')': case U']':
        return true;
    default:
        return false;
    }
}

// Characters that must not end a line.
bool isOpeningPunct(char32_t cp) {
    switch (cp) {
    case U'（': case U'「': case U'『': case U'《': case U'〈': case U'【': case U'“': case U'‘':
    case U'(': case U'[':
        return true;
    default:
        return false;
    }
}

// Whether a line may start at glyph i (it breaks between i-1 and i).
bool canBreakBefore(const std::u32string_view text, size_t i) {
    if (i == 0) return false;
    const char32_t prev = text[i - 1];
    const char32_t cur = text[i];
    if (isSpace(cur)) return false;
    if (isSpace(prev)) return true;
    // One CJK side is enough to allow a break, while two Latin letters stay together.
    if (!isCjkBreakable(prev) && !isCjkBreakable(cur)) return false;
    return !isClosingPunct(cur) && !isOpeningPunct(prev);
}

// Index i means the same code point in all three members. text is a view, so the caller's string
// must outlive it.
struct Shaped {
    std::u32string_view text;
    std::vector<int> faces;
    std::vector<float> advances;
};

// Splits [begin, end) of one paragraph into lines no wider than maxWidth (when > 0).
void wrapParagraph(const Shaped& s, size_t begin, size_t end, float maxWidth, std::vector<TextLine>& out) {
    size_t lineStart = begin;
    while (true) {
        size_t lastBreak = lineStart;
        float pen = 0.f;
        size_t i = lineStart;
        size_t lineEnd = end;
        for (; i < end; ++i) {
            if (i > lineStart && canBreakBefore(s.text, i)) lastBreak = i;
            const float next = pen + s.advances[i];
            // With advances of 10 and maxWidth 35, "ab cd" overflows at c (pen 30, next 40) and
            // breaks before it, at index 3. Spaces never trigger the overflow, so they may hang
            // past the edge. The i > lineStart test keeps at least one glyph on a line; without it
            // a glyph wider than maxWidth would loop forever.
            if (maxWidth > 0.f && i > lineStart && !isSpace(s.text[i]) && next > maxWidth) {
                // A word with no break inside the limit is split at the glyph that overflowed.
                lineEnd = lastBreak > lineStart ? lastBreak : i;
                break;
            }
            pen = next;
        }
        TextLine line;
        float x = 0.f;
        for (size_t k = lineStart; k < lineEnd; ++k) {
            line.glyphs.push_back({s.text[k], s.faces[k], x, s.advances[k]});
            x += s.advances[k];
            // Trailing spaces keep their glyphs but do not count in the width, so they cannot push
            // centred or right-aligned text aside.
            if (!isSpace(s.text[k])) line.width = x;
        }
        out.push_back(std::move(line));
        if (lineEnd >= end) return;
        // A wrapped line swallows the spaces it broke at.
        lineStart = lineEnd;
        while (lineStart < end && isSpace(s.text[lineStart])) ++lineStart;
        if (lineStart >= end) return;
    }
}

} // namespace

bool isCjkBreakable(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FDF) ||   // radicals
           (cp >= 0x3000 && cp <= 0x30FF) ||   // CJK punctuation, kana
           (cp >= 0x3100 && cp <= 0x31FF) ||   // bopomofo, kana extensions
           (cp >= 0x3200 && cp <= 0x4DBF) ||   // enclosed, compatibility, extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||   // unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||   // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||   // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);   // supplementary ideographs
}

TextLayout layoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style) {
    const std::u32string text = decodeUtf8(utf8);
    return layoutText(fonts, std::u32string_view(text), style);
}

TextLayout layoutText(FontLibrary& fonts, std::u32string_view text, const TextStyle& style) {
    TextLayout layout;
    layout.fontSize = std::max(1, style.fontSize);
    const int chain = fonts.chainFor(style.family);
    const FontMetrics m = fonts.metrics(chain, layout.fontSize);
    layout.lineHeight = m.lineHeight;
    layout.ascent = m.ascent;
    // Empty text yields no lines at all, unlike a lone newline, which yields two blank ones.
    if (text.empty()) {
        layout.boxWidth = std::max(0.f, style.areaWidth);
        return layout;
    }

    // Line break characters keep face -1 and advance 0; the paragraph ranges below leave them out,
    // so they never become glyphs.
    Shaped s{text, std::vector<int>(text.size(), -1), std::vector<float>(text.size(), 0.f)};
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        if (cp == U'\n' || cp == U'\r') continue;
        s.faces[i] = fonts.faceFor(chain, cp);
        s.advances[i] = fonts.advance(s.faces[i], layout.fontSize, cp);
    }

    size_t start = 0;
    // i runs to text.size() inclusive so that the last paragraph is closed too. An empty range
    // still adds a line, so "a\n\nb" gives three.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n' && text[i] != U'\r') continue;
        wrapParagraph(s, start, i, style.areaWidth, layout.lines);
        // "\r\n" is one break.
        if (i < text.size() && text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }

    float widest = 0.f;
    for (const auto& line : layout.lines) widest = std::max(widest, line.width);
    layout.size = Size(widest, static_cast<float>(layout.lines.size()) * static_cast<float>(layout.lineHeight));
    // A glyph wider than areaWidth widens the box, so room below does not go negative.
    layout.boxWidth = style.areaWidth > 0.f ? std::max(style.areaWidth, widest) : widest;
    for (auto& line : layout.lines) {
        const float room = layout.boxWidth - line.width;
        switch (style.align) {
        case TextAlign::Left: line.offsetX = 0.f; break;
        // Floored to a whole pixel: room 15 gives 7, not 7.5.
        case TextAlign::Center: line.offsetX = std::floor(room / 2.f); break;
        case TextAlign::Right: line.offsetX = room; break;
        }
    }
    return layout;
}

} // namespace engine
