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

} // namespace engine
