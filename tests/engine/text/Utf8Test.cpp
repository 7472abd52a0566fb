/*
 * Checks UTF-8 decoding and encoding against fixed byte strings. Well-formed sequences must give
 * their code points, and ill-formed bytes must give U+FFFD in an exact number. Encoding is checked
 * by a round trip and by the replacement bytes written for a surrogate and for a value above
 * U+10FFFF.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

using engine::decodeUtf8;
using engine::encodeUtf8;

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, DecodesOrReplaces) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

// A cut-off but so far valid prefix gives one U+FFFD (E5 8C), while bytes that can never form a
// sequence give one each (C0 AF gives two). The NUL case passes its length, or the string would
// end at "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(
        Utf8Case{"ascii", "Hi!", U"Hi!"},
        Utf8Case{"chinese", "\xE5\x8C\xBB\xE7\x94\x9F", U"\u533B\u751F"},
        Utf8Case{"four_bytes", "\xF0\x9F\x90\xB6", U"\U0001F436"},
        Utf8Case{"lone_continuation", "a\x80" "b", U"a\uFFFDb"},
        Utf8Case{"invalid_lead", "\xFF\xFE", U"\uFFFD\uFFFD"},
        Utf8Case{"overlong_slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        Utf8Case{"overlong_three", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"above_max", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"truncated_at_end", "ab\xE5\x8C", U"ab\uFFFD"},
        Utf8Case{"truncated_then_ascii", "\xE5\x8C" "x", U"\uFFFDx"},
        Utf8Case{"embedded_nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Encode, RoundTripsAndReplacesInvalidCodePoints) {
    const std::u32string text = U"a\u00E9\u533B\U0001F436";
    EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
    EXPECT_EQ(encodeUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");
}

} // namespace
