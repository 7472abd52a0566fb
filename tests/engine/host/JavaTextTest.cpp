/*
 * Checks conversion between UTF-8, UTF-16 and the modified UTF-8 that JNI uses, with tables of
 * input and expected output. Valid text must survive both directions with the error flag cleared,
 * while malformed input yields U+FFFD with the flag set.
 */
#include "engine/host/JavaText.h"

#include <gtest/gtest.h>

using engine::JavaText;

namespace {

struct TextCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    std::string modified;
};

TEST(JavaText, ValidTextConvertsBothWaysAndToModifiedUtf8) {
    // Modified UTF-8 differs for characters above U+FFFF and for NUL. U+1F600 minus 0x10000 is
    // 0xF600, giving the surrogates D83D and DE00, each written as three bytes. NUL becomes C0 80,
    // and the explicit length 3 keeps it in the literals.
    const TextCase cases[] = {
        {"empty", "", u"", ""},
        {"ascii", "showBanner", u"showBanner", "showBanner"},
        {"two-byte", "\xC3\xA9", u"\u00E9", "\xC3\xA9"},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"emoji", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
        {"highest", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", "\xED\xAF\xBF\xED\xBF\xBF"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), "a\xC0\x80" "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at true proves that a valid conversion clears the flag instead of leaving it
        // alone.
        bool bad = true;
        EXPECT_EQ(JavaText::utf8ToUtf16(c.utf8, &bad), c.utf16);
        EXPECT_FALSE(bad);
        bad = true;
        EXPECT_EQ(JavaText::utf16ToUtf8(c.utf16, &bad), c.utf8);
        EXPECT_FALSE(bad);
        EXPECT_EQ(JavaText::utf8ToModifiedUtf8(c.utf8), c.modified);
    }
}

TEST(JavaText, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // A cut-off but valid prefix gives one replacement: E4 B8 becomes one U+FFFD. Bytes that can
    // never form a character are replaced one by one: ED A0 80 gives three, because A0 may not
    // follow ED.
    const Case cases[] = {
        {"stray continuation", "a\x80" "b", u"a\uFFFDb"},
        {"truncated at end", "a\xE4\xB8", u"a\uFFFD"},
        {"truncated before ascii", "\xE4\xB8" "z", u"\uFFFDz"},
        {"overlong nul", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool bad = false;
        EXPECT_EQ(JavaText::utf8ToUtf16(c.utf8, &bad), c.utf16);
        EXPECT_TRUE(bad);
        // The modified form of malformed text is still valid modified UTF-8.
        EXPECT_EQ(JavaText::utf8ToModifiedUtf8(c.utf8),
                  JavaText::utf8ToModifiedUtf8(JavaText::utf16ToUtf8(c.utf16)));
    }
}

TEST(JavaText, UnpairedSurrogatesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    // Only the unpaired unit is replaced, so y survives after a lone high surrogate; a reversed
    // pair counts as two errors, not one.
    const Case cases[] = {
        {"lone high at end", u"x\xD800", "x\xEF\xBF\xBD"},
        {"lone high before ascii", u"\xD800y", "\xEF\xBF\xBDy"},
        {"lone low", u"\xDC00", "\xEF\xBF\xBD"},
        {"reversed pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool bad = false;
        EXPECT_EQ(JavaText::utf16ToUtf8(c.utf16, &bad), c.utf8);
        EXPECT_TRUE(bad);
    }
}

} // namespace
