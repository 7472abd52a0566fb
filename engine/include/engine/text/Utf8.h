#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The replacement character that stands in for every invalid UTF-8 sequence.
inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes UTF-8 into code points. Invalid bytes, overlong forms, surrogates and values above
/// U+10FFFF each become one U+FFFD (a truncated sequence counts as one invalid sequence).
std::u32string decodeUtf8(std::string_view text);

/// Encodes code points as UTF-8; invalid code points are written as U+FFFD.
std::string encodeUtf8(std::u32string_view text);

/// Decodes the code point that starts at `pos` (before the end of `text`) and moves `pos` past
/// it. A malformed sequence gives U+FFFD and sets `malformed`; it consumes its lead byte and the
/// continuation bytes that were still acceptable, never the byte that broke it.
char32_t decodeUtf8At(std::string_view text, size_t& pos, bool& malformed);

/// Byte offset of the first malformed sequence (as `decodeUtf8At` judges it), or npos when all
/// of `text` is valid UTF-8.
size_t findInvalidUtf8(std::string_view text);

/// Appends the UTF-8 form of `cp` as it is, surrogates included (modified UTF-8 needs them);
/// `cp` must not exceed U+10FFFF.
void appendUtf8(std::string& out, char32_t cp);

} // namespace engine
