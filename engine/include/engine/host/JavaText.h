#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Text conversions at the Java boundary: our UTF-8 against Java's UTF-16 and JNI's modified
/// UTF-8 (NUL as C0 80, supplementary characters as two 3-byte surrogates).
///
/// Malformed input never stops a conversion: each bad UTF-8 sequence (stray byte, truncated or
/// overlong sequence, encoded surrogate, beyond U+10FFFF) and each unpaired surrogate becomes
/// U+FFFD, and `hadInvalid` (when given) is set.
class JavaText {
public:
    static std::u16string utf8ToUtf16(std::string_view utf8, bool* hadInvalid = nullptr);
    static std::string utf16ToUtf8(std::u16string_view utf16, bool* hadInvalid = nullptr);
    /// Valid modified UTF-8 for JNI calls that take it (class and method names, NewStringUTF).
    static std::string utf8ToModifiedUtf8(std::string_view utf8, bool* hadInvalid = nullptr);
};

} // namespace engine
