/*
 * Converts between UTF-8 bytes and code points, replacing bad input rather than failing.
 * decodeUtf8At is the single decoder: decodeUtf8 and findInvalidUtf8 both step through text with
 * it, so they agree on what counts as malformed. encodeUtf8 filters code points before passing
 * them to appendUtf8.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

// Length of the sequence a lead byte starts, 0 when the byte cannot start one.
int sequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Allowed range of the second byte, which rules out overlong forms, surrogates and > U+10FFFF.
bool secondByteValid(uint8_t lead, uint8_t second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    // Without this limit ED A0 80 would decode to the surrogate U+D800.
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return isContinuation(second);
    }
}

} // namespace

// pos must be below text.size() on entry and moves on by at least one byte, so callers' loops end.
// malformed is set on an error but never cleared.
char32_t decodeUtf8At(std::string_view text, size_t& pos, bool& malformed) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    const int len = sequenceLength(lead);
    if (len == 1) {
        ++pos;
        return lead;
    }
    if (len == 0) {
        ++pos;
        malformed = true;
        return kReplacementChar;
    }
    // Keeps the payload bits of the lead byte: for E2 82 AC the mask is 0x0F, and cp goes 0x2,
    // 0x82, 0x20AC.
    char32_t cp = lead & (0xFF >> (len + 1));
    int used = 1;
    bool ok = true;
    for (; used < len; ++used) {
        if (pos + used >= text.size()) { ok = false; break; }
        const auto b = static_cast<uint8_t>(text[pos + used]);
        if (used == 1 ? !secondByteValid(lead, b) : !isContinuation(b)) { ok = false; break; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // On failure only the bytes accepted so far are consumed, so E2 41 yields one replacement and
    // then a normal A.
    pos += static_cast<size_t>(used);
    if (ok) return cp;
    malformed = true;
    return kReplacementChar;
}

size_t findInvalidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        bool malformed = false;
        decodeUtf8At(text, pos, malformed);
        if (malformed) return start;
    }
    return std::string_view::npos;
}

// Callers must pass a valid code point, since surrogates and values above U+10FFFF are not checked
// here.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses up at least one byte, so this reserve is enough.
    out.reserve(text.size());
    bool malformed = false;
    for (size_t pos = 0; pos < text.size();) out.push_back(decodeUtf8At(text, pos, malformed));
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace engine
