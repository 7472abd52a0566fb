#include "engine/host/JavaText.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point at `pos`, advancing past it. A malformed sequence yields U+FFFD and
// consumes only its lead byte and the continuation bytes that were still acceptable, so the
// next character after a truncated sequence is kept.
char32_t decodeUtf8(std::string_view s, std::size_t& pos, bool& bad) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos++);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;      // overlong
        if (lead == 0xED) hi = 0x9F;      // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;      // overlong
        if (lead == 0xF4) hi = 0x8F;      // beyond U+10FFFF
    } else {
        bad = true;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        if (pos >= s.size()) {
            bad = true;
            return kReplacement;
        }
        unsigned char c = byte(pos);
        unsigned char min = i == 1 ? lo : 0x80;
        unsigned char max = i == 1 ? hi : 0xBF;
        if (c < min || c > max) {
            bad = true;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
        ++pos;
    }
    return cp;
}

} // namespace

std::u16string JavaText::utf8ToUtf16(std::string_view utf8, bool* hadInvalid) {
    std::u16string out;
    out.reserve(utf8.size());
    bool bad = false;
    for (std::size_t pos = 0; pos < utf8.size();) {
        appendUtf16(out, decodeUtf8(utf8, pos, bad));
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
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            bad = true;
            appendUtf8(out, kReplacement);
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
