/*
 * Converts text between UTF-8 and the two forms Java uses, UTF-16 and modified UTF-8, building the
 * latter from UTF-16 units. Malformed input still produces output; the optional flag reports it
 * and may be null.
 */
#include "engine/host/JavaText.h"

#include "engine/text/Utf8.h"

namespace engine {

namespace {

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Splits the 20 bits left into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
        // and 0xDE00.
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

} // namespace

std::u16string JavaText::utf8ToUtf16(std::string_view utf8, bool* hadInvalid) {
    std::u16string out;
    out.reserve(utf8.size());
    bool bad = false;
    // The loop has no step of its own because decodeUtf8At moves pos forward.
    for (std::size_t pos = 0; pos < utf8.size();) {
        appendUtf16(out, decodeUtf8At(utf8, pos, bad));
    }
    if (hadInvalid) {
        *hadInvalid = bad;
    }
    return out;
}

std::string JavaText::utf16ToUtf8(std::u16string_view utf16, bool* hadInvalid) {
    std::string out;
    out.reserve(utf16.size());
    bool bad = false;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // Skips the low half, which the pair has used up.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A lone half is replaced by itself, and the unit after it is still read normally.
            bad = true;
            appendUtf8(out, kReplacementChar);
        } else {
            appendUtf8(out, unit);
        }
    }
    if (hadInvalid) {
        *hadInvalid = bad;
    }
    return out;
}

std::string JavaText::utf8ToModifiedUtf8(std::string_view utf8, bool* hadInvalid) {
    std::u16string units = utf8ToUtf16(utf8, hadInvalid);
    std::string out;
    out.reserve(utf8.size());
    for (char16_t unit : units) {
        // A zero unit takes two bytes, so the result holds no zero byte and can be passed as a C
        // string.
        if (unit == 0) {
            out.push_back(char(0xC0));
            out.push_back(char(0x80));
        } else {
            // Each UTF-16 unit on its own, surrogates included: that is modified UTF-8.
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace engine
