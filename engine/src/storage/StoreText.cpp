// The store file's text (docs/formats-store.md): a streaming reader that keeps every entry
// completed before the first fault, and the compact writer.
#include "engine/storage/KeyValueStore.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace engine {

namespace {

// Numbers reach the handler as their text, so that a float is rounded once, from the decimal,
// and an int may be written in any form of a whole number. NaN and infinities are a common
// extension. The iterative parser keeps a deeply nested broken file from overflowing the stack.
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag |
                                 rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;

/// The whole of `text` as a 32-bit int, when it is a number whose value is a whole number in range.
std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t i = 0;
    const char* end = text.data() + text.size();
    if (auto r = std::from_chars(text.data(), end, i); r.ec == std::errc() && r.ptr == end) return i;
    double d = 0;
    if (auto r = std::from_chars(text.data(), end, d); r.ec != std::errc() || r.ptr != end) return std::nullopt;
    if (!std::isfinite(d) || d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(d);
}

/// The whole of `text` as a float rounded once from its decimal value; out of range is refused,
/// a value too small for a float becomes zero or the nearest subnormal.
std::optional<float> floatNumber(std::string_view text) {
    float f = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, f);
    if (r.ptr != end) return std::nullopt;
    if (r.ec == std::errc()) return f;
    if (r.ec != std::errc::result_out_of_range) return std::nullopt;
    double d = 0;
    if (auto rd = std::from_chars(text.data(), end, d); rd.ptr != end || std::fabs(d) > 1.0) return std::nullopt;
    return static_cast<float>(d);
}

/// SAX handler: top-level object of `{"type": ..., "value": ...}` entries. An entry is judged
/// when its closing brace is read, so a read that stops early keeps only whole entries. Values
/// nested where a scalar belongs are walked past and make their entry bad.
class EntryReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, EntryReader> {
public:
    explicit EntryReader(KeyValueStore::Contents& out) : out_(out) {}

    /// Set when the top level is not an object (the read stops there).
    const char* topLevelProblem = nullptr;

    bool Null() { return scalar(Kind::Other, {}); }
    bool Bool(bool b) { return scalar(Kind::Bool, b ? "true" : "false"); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return scalar(Kind::Number, {s, n}); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return scalar(Kind::String, {s, n}); }
    // Without the numbers-as-text flag these would come; with it they never do.
    bool Default() { return scalar(Kind::Other, {}); }

    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (skipTo_ != 0) return true;
        const std::string_view name(s, n);
        if (depth_ == 1) {
            key_.assign(name);
        } else if (name == "type" && !sawType_) {
            slot_ = Slot::Type;
        } else if (name == "value" && !sawValue_) {
            slot_ = Slot::Value;
        } else {
            slot_ = Slot::Other; // extra members and repeats are ignored
        }
        return true;
    }

    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class Kind { None, Bool, Number, String, Other };
    enum class Slot { Other, Type, Value };

    bool open(bool object) {
        if (depth_ == 0 && !object) {
            topLevelProblem = "the top level is not an object";
            return false;
        }
        ++depth_;
        if (skipTo_ != 0) return true;
        if (depth_ == 2 && object) {
            startEntry();
        } else if (depth_ >= 2) {
            // An array as an entry, or a container as a member's value: walked past.
            skipTo_ = depth_ - 1;
        }
        return true;
    }

    bool close() {
        --depth_;
        if (skipTo_ != 0) {
            if (depth_ != skipTo_) return true;
            skipTo_ = 0;
            if (depth_ == 1) {
                bad("not an object with a type and a value");
            } else {
                take(Kind::Other, {});
            }
            return true;
        }
        if (depth_ == 1) finishEntry();
        return true;
    }

    bool scalar(Kind kind, std::string_view text) {
        if (skipTo_ != 0) return true;
        if (depth_ == 0) {
            topLevelProblem = "the top level is not an object";
            return false;
        }
        if (depth_ == 1) {
            bad("not an object with a type and a value");
        } else {
            take(kind, text);
        }
        return true;
    }

    void startEntry() {
        sawType_ = sawValue_ = false;
        typeIsString_ = false;
        slot_ = Slot::Other;
        kind_ = Kind::None;
        type_.clear();
        text_.clear();
    }

    void take(Kind kind, std::string_view text) {
        if (slot_ == Slot::Type) {
            sawType_ = true;
            typeIsString_ = kind == Kind::String;
            type_.assign(text);
        } else if (slot_ == Slot::Value) {
            sawValue_ = true;
            kind_ = kind;
            text_.assign(text);
        }
        slot_ = Slot::Other;
    }

    void bad(std::string why) { out_.bad.push_back({key_, std::move(why)}); }

    void finishEntry() {
        if (const size_t at = findInvalidUtf8(key_); at != std::string::npos) {
            bad(Log::format("the key is not UTF-8 (byte %zu)", at));
            return;
        }
        if (!sawType_ || !sawValue_ || !typeIsString_) {
            bad("not an object with a type and a value");
            return;
        }
        KeyValueStore::Value value;
        if (type_ == "bool" && kind_ == Kind::Bool) {
            value = text_ == "true";
        } else if (type_ == "int" && kind_ == Kind::Number) {
            const auto i = wholeNumber(text_);
            if (!i) return bad("an int that is not a whole number within 32 bits: " + text_);
            value = *i;
        } else if (type_ == "float" && kind_ == Kind::Number) {
            const auto f = floatNumber(text_);
            if (!f) return bad("a float out of range: " + text_);
            value = *f;
        } else if (type_ == "string" && kind_ == Kind::String) {
            if (const size_t at = findInvalidUtf8(text_); at != std::string::npos)
                return bad(Log::format("a string that is not UTF-8 (byte %zu)", at));
            value = std::move(text_);
        } else if (type_ == "bool" || type_ == "int" || type_ == "float" || type_ == "string") {
            return bad("type " + type_ + " with a value of another kind");
        } else {
            return bad("an unknown type");
        }
        out_.values[key_] = std::move(value);
    }

    KeyValueStore::Contents& out_;
    int depth_ = 0;
    int skipTo_ = 0; // while walking past a nested value: the depth at which it ends
    std::string key_;
    Slot slot_ = Slot::Other;
    bool sawType_ = false;
    bool sawValue_ = false;
    bool typeIsString_ = false;
    std::string type_;
    Kind kind_ = Kind::None;
    std::string text_;
};

/// The shorter of "<digits><zeros>" and "<digits>e<exponent>" style forms of digits x 10^exp,
/// or with a decimal point when the exponent is negative.
void appendShortest(std::string& out, bool negative, std::string_view digits, int exp) {
    const int n = static_cast<int>(digits.size());
    std::string plain;
    if (exp >= 0) {
        plain.assign(digits).append(static_cast<size_t>(exp), '0');
    } else if (-exp < n) {
        plain.assign(digits.substr(0, static_cast<size_t>(n + exp))).append(".").append(digits.substr(static_cast<size_t>(n + exp)));
    } else {
        plain.assign("0.").append(static_cast<size_t>(-exp - n), '0').append(digits);
    }
    std::string scientific = std::string(digits) + "e" + std::to_string(exp);
    if (negative) out += '-';
    out += scientific.size() < plain.size() ? scientific : plain;
}

void appendInt(std::string& out, int32_t v) {
    char buffer[16];
    auto r = std::to_chars(buffer, buffer + sizeof(buffer), v);
    std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    int zeros = 0;
    while (text.size() > 1 && text.back() == '0') {
        text.remove_suffix(1);
        ++zeros;
    }
    appendShortest(out, negative, text, zeros);
}

void appendFloat(std::string& out, float v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Inf" : "Inf";
        return;
    }
    // The shortest digits that read back as the same float, "d.ddde+XX".
    char buffer[48];
    auto r = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1); // the point
    int exp = 0;
    const std::string_view expText = text.substr(e + 1);
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), exp);
    appendShortest(out, negative, digits, exp - static_cast<int>(digits.size() - 1));
}

void appendString(std::string& out, const std::string& s) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), true);
    out.append(buffer.GetString(), buffer.GetSize());
}

void appendEntry(std::string& out, const KeyValueStore::Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        out += *b ? R"({"type":"bool","value":true})" : R"({"type":"bool","value":false})";
    } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
        out += R"({"type":"int","value":)";
        appendInt(out, *i);
        out += '}';
    } else if (const float* f = std::get_if<float>(&value)) {
        out += R"({"type":"float","value":)";
        appendFloat(out, *f);
        out += '}';
    } else {
        out += R"({"type":"string","value":)";
        appendString(out, std::get<std::string>(value));
        out += '}';
    }
}

} // namespace

KeyValueStore::Contents KeyValueStore::parse(std::string_view text) {
    Contents contents;
    EntryReader handler(contents);
    const size_t start = json::byteOrderMarkLength(text);
    json::BoundedStream in(text.data() + start, text.size() - start);
    rapidjson::Reader reader;
    reader.Parse<kParseFlags>(in, handler);
    if (reader.HasParseError()) {
        contents.problem = handler.topLevelProblem
                               ? std::string(handler.topLevelProblem)
                               : json::describeParseError(text, start + reader.GetErrorOffset(), reader.GetParseErrorCode());
    } else {
        contents.problem = json::describeTrailingData(text, start + in.Tell());
    }
    return contents;
}

std::vector<uint8_t> KeyValueStore::serialize(const std::map<std::string, Value>& values) {
    std::string text = "{";
    for (const auto& [key, value] : values) {
        if (text.size() > 1) text += ',';
        appendString(text, key);
        text += ':';
        appendEntry(text, value);
    }
    text += '}';
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace engine
