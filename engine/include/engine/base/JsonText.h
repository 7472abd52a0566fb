#pragma once

// Reading one JSON text of known length with RapidJSON, shared by every JSON reader of the
// engine (layouts, skeletons, atlases, the key-value store) and the game's readers of server
// replies.
//
// RapidJSON's own length-taking Parse reads through a stream that answers a NUL byte at the end,
// so a NUL inside the data looks like the end of the text ("{...}\0garbage" parses), and it drops
// the bytes of a byte-order mark one by one, so "EF BB {}" parses as "{}". Here the data is read
// through a stream bounded by its length, parsing stops after the value, and only whitespace may
// follow it. A whole UTF-8 byte-order mark in front is accepted.

#include "engine/base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::json {

/// Read side of a RapidJSON stream over `size` bytes; past the end it answers NUL, which the
/// parser takes for the end of the text. Where it stopped tells a NUL byte from the real end.
class BoundedStream {
public:
    using Ch = char;

    BoundedStream(const char* data, size_t size) : begin_(data), cur_(data), end_(data + size) {}

    Ch Peek() const { return cur_ < end_ ? *cur_ : '\0'; }
    Ch Take() { return cur_ < end_ ? *cur_++ : '\0'; }
    size_t Tell() const { return static_cast<size_t>(cur_ - begin_); }

    // Only in-situ parsing writes into its stream, and it is never used with this one.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

private:
    const char* begin_;
    const char* cur_;
    const char* end_;
};

/// The byte-order mark in front of `text` that is skipped: 3 for a whole UTF-8 one, else 0.
inline size_t byteOrderMarkLength(std::string_view text) {
    return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

/// "not valid JSON at byte N: ..." for a parse error at byte `offset` of `text`. The stream
/// answers NUL at the end, so a NUL byte in the data reads as the end of the text to the parser
/// ("the document is empty", "missing a comma"); it is named as what it is.
inline std::string describeParseError(std::string_view text, size_t offset, rapidjson::ParseErrorCode code) {
    const bool nul = offset < text.size() && text[offset] == '\0';
    return Log::format("not valid JSON at byte %zu: %s", offset, nul ? "a NUL byte" : rapidjson::GetParseError_En(code));
}

/// Empty when only spaces, tabs and line ends follow byte `from` of `text`, else what does.
inline std::string describeTrailingData(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        return Log::format("not valid JSON at byte %zu: %s after the value", i, c == '\0' ? "a NUL byte" : "more data");
    }
    return {};
}

/// Parses `text` into `doc` as exactly one JSON value: an optional UTF-8 byte-order mark, the
/// value, then nothing but spaces, tabs and line ends. Empty on success, else what is wrong,
/// with the byte offset ("not valid JSON at byte 12: ...").
template <unsigned Flags>
std::string parseWhole(rapidjson::Document& doc, std::string_view text) {
    const size_t start = byteOrderMarkLength(text);
    BoundedStream in(text.data() + start, text.size() - start);
    doc.ParseStream<Flags | rapidjson::kParseStopWhenDoneFlag, rapidjson::UTF8<>>(in);
    if (doc.HasParseError()) return describeParseError(text, start + doc.GetErrorOffset(), doc.GetParseError());
    std::string trailing = describeTrailingData(text, start + in.Tell());
    if (!trailing.empty()) doc.SetNull(); // nothing of a refused text is used
    return trailing;
}

} // namespace engine::json
