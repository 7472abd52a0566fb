/*
 * Turns the XML text of a property list into a flat map from key to typed value, keeping the
 * strings, numbers and booleans of the top dict and dropping nested dicts and arrays. Scanner cuts
 * the input into tokens on demand, and Parser pulls them and fills the map. On success a parse
 * method leaves the scanner just past the element it handled, so the next can start there. A
 * failure travels up as false to run(), which discards the partial map and hands out the first
 * message recorded.
 */
#include "engine/particle/PropertyList.h"

#include "engine/text/Utf8.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// A start, end or empty tag, or a run of text between tags.
struct Token {
    enum class Kind { Start, End, Empty, Text, Eof, Error };
    Kind kind = Kind::Eof;
    std::string name; // tag name, or the raw text
};

class Scanner {
public:
    // Keeps a view, not a copy, so the text must outlive the scanner. Tokens own their strings.
    explicit Scanner(std::string_view s) : s_(s) {}

    Token next() {
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') return text();
            if (startsWith("<!--")) {
                if (!skipPast("-->")) return fail("unterminated comment");
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) return fail("unterminated <? ?> header");
            } else if (startsWith("<![CDATA[")) {
                // Skips the 9 characters of "<![CDATA[". This test has to come before the plain
                // "<!" one, which would match too and drop the content.
                const size_t begin = pos_ + 9;
                const size_t end = s_.find("]]>", begin);
                if (end == std::string_view::npos) return fail("unterminated CDATA");
                pos_ = end + 3;
                return {Token::Kind::Text, std::string(s_.substr(begin, end - begin))};
            } else if (startsWith("<!")) {
                if (!skipDeclaration()) return fail("unterminated <! > declaration");
            } else {
                return tag();
            }
        }
        return {Token::Kind::Eof, {}};
    }

    const std::string& error() const { return error_; }

private:
    // Near the end of the input substr returns fewer characters, so the comparison is simply
    // false. pos_ never exceeds the size, so substr does not throw.
    bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }

    bool skipPast(std::string_view end) {
        const size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + end.size();
        return true;
    }

    // <!DOCTYPE ...> may hold an internal subset in brackets.
    bool skipDeclaration() {
        // A '>' inside the brackets does not end the declaration: in <!DOCTYPE a [<!ENTITY b
        // "c">]> the first '>' is met at depth 1 and passed over, the last at depth 0.
        int brackets = 0;
        for (size_t i = pos_ + 2; i < s_.size(); ++i) {
            if (s_[i] == '[') ++brackets;
            else if (s_[i] == ']') --brackets;
            else if (s_[i] == '>' && brackets <= 0) {
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }

    Token text() {
        const size_t end = s_.find('<', pos_);
        const size_t stop = end == std::string_view::npos ? s_.size() : end;
        Token t{Token::Kind::Text, std::string(s_.substr(pos_, stop - pos_))};
        pos_ = stop;
        return t;
    }

    Token tag() {
        const size_t close = s_.find('>', pos_);
        if (close == std::string_view::npos) return fail("unterminated tag");
        std::string_view body = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        Token t;
        t.kind = Token::Kind::Start;
        if (!body.empty() && body.front() == '/') {
            t.kind = Token::Kind::End;
            body.remove_prefix(1);
        } else if (!body.empty() && body.back() == '/') {
            t.kind = Token::Kind::Empty;
            body.remove_suffix(1);
        }
        // The name ends at the first white space, so attributes are dropped: <plist version="1.0">
        // gives "plist".
        size_t n = 0;
        while (n < body.size() && body[n] != ' ' && body[n] != '\t' && body[n] != '\n' && body[n] != '\r') ++n;
        t.name = std::string(body.substr(0, n));
        if (t.name.empty()) return fail("empty tag name");
        return t;
    }

    Token fail(const char* what) {
        error_ = what;
        // Jumping to the end makes any later next() return Eof instead of scanning the broken part
        // again.
        pos_ = s_.size();
        return {Token::Kind::Error, {}};
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

bool isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string decodeEntities(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out.push_back(s[i]);
            continue;
        }
        const size_t semi = s.find(';', i);
        // The longest references needed, &#x10FFFF; and &#1114111;, have their ';' 9 characters
        // after the '&'. Beyond 10 the '&' is taken as plain text.
        if (semi == std::string::npos || semi - i > 10) {
            out.push_back('&');
            continue;
        }
        const std::string name = s.substr(i + 1, semi - i - 1);
        std::string rep;
        if (name == "amp") rep = "&";
        else if (name == "lt") rep = "<";
        else if (name == "gt") rep = ">";
        else if (name == "quot") rep = "\"";
        else if (name == "apos") rep = "'";
        else if (name.size() > 1 && name[0] == '#') {
            // &#65; is read in base 10 from after the '#', &#x41; in base 16 from after the 'x';
            // both give "A".
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const char* digits = name.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            const unsigned long cp = std::strtoul(digits, &end, hex ? 16 : 10);
            // Digits only (strtoul would also take spaces and signs); NUL and out-of-range become U+FFFD.
            const bool plain = *digits != '\0' && std::isxdigit(static_cast<unsigned char>(*digits));
            if (plain && end && *end == '\0')
                rep = encodeUtf8(std::u32string(1, static_cast<char32_t>(cp == 0 || cp > 0x10FFFF ? 0xFFFD : cp)));
        }
        // Not a known reference: the '&' is kept and the characters after it are copied by the
        // following rounds.
        if (rep.empty()) {
            out.push_back('&');
            continue;
        }
        out += rep;
        // Resumes after the ';', so a replacement is not decoded again: &amp;lt; becomes &lt; and
        // not <.
        i = semi;
    }
    return out;
}

class Parser {
public:
    explicit Parser(std::string_view xml) : scanner_(xml) {}

    std::optional<std::map<std::string, PropertyValue>> run(std::string* error) {
        if (!parse()) {
            if (error) *error = error_;
            return std::nullopt;
        }
        // Moves the map out, so a Parser is good for one run.
        return std::move(dict_);
    }

private:
    Token nextNonBlank() {
        Token t = scanner_.next();
        while (t.kind == Token::Kind::Text && isBlank(t.name)) t = scanner_.next();
        // Stored here, before the caller reports what it expected instead, because fail() keeps an
        // earlier message.
        if (t.kind == Token::Kind::Error) error_ = scanner_.error();
        return t;
    }

    bool fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }

    bool parse() {
        Token t = nextNonBlank();
        // The <plist> wrapper is optional; a bare <dict> is accepted too.
        if (t.kind == Token::Kind::Start && t.name == "plist") t = nextNonBlank();
        if (t.kind != Token::Kind::Start || t.name != "dict") return fail("expected <dict> at the top");
        return parseDict();
    }

    bool parseDict() {
        while (true) {
            Token t = nextNonBlank();
            if (t.kind == Token::Kind::End && t.name == "dict") return true;
            if (t.kind == Token::Kind::Empty && t.name == "key") return fail("empty <key/>");
            if (t.kind != Token::Kind::Start || t.name != "key") return fail("expected <key> or </dict>");
            std::string key;
            if (!readText("key", key)) return false;
            // Trimmed before decoding, so white space written as a reference, such as &#32;, stays
            // part of the key.
            if (!parseValue(decodeEntities(trim(key)))) return false;
        }
    }

    // Reads the text of an element up to its end tag.
    bool readText(const std::string& element, std::string& out) {
        while (true) {
            Token t = scanner_.next();
            if (t.kind == Token::Kind::Text) {
                // Text can arrive in pieces, since a comment or CDATA section splits it: a<!-- x
                // -->b gives "ab".
                out += t.name;
                continue;
            }
            if (t.kind == Token::Kind::End && t.name == element) return true;
            // Tokens come straight from the scanner here, as blank text counts, so its message
            // must be copied by hand.
            if (t.kind == Token::Kind::Error) return fail(scanner_.error());
            return fail("unterminated <" + element + ">");
        }
    }

    bool parseValue(const std::string& key) {
        Token t = nextNonBlank();
        if (t.kind == Token::Kind::Empty) {
            if (t.name == "true" || t.name == "false") {
                dict_[key] = {PropertyValue::Type::Boolean, t.name == "true" ? 1.0 : 0.0, t.name};
            } else if (t.name == "string") {
                // An empty string is a value and is stored, unlike the other empty elements below,
                // which leave the key out.
                dict_[key] = {PropertyValue::Type::String, 0.0, {}};
            }
            return true; // <dict/>, <array/>, <data/>: nothing to keep
        }
        if (t.kind != Token::Kind::Start) return fail("expected a value after <key>" + key + "</key>");
        // The container is read to its end but its key gets no entry.
        if (t.name == "dict" || t.name == "array") return skipContainer(t.name);
        std::string raw;
        if (!readText(t.name, raw)) return false;
        raw = decodeEntities(raw);
        if (t.name == "real" || t.name == "integer") {
            const std::string s = trim(raw);
            char* end = nullptr;
            const double v = std::strtod(s.c_str(), &end);
            // The whole text must be a finite number: "1.5px" stops at 'p', and "1e999" overflows
            // to infinity. Empty text needs its own test because strtod stops at the terminator
            // there as well.
            if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) return fail("bad number '" + s + "' for key " + key);
            dict_[key] = {t.name == "real" ? PropertyValue::Type::Real : PropertyValue::Type::Integer, v, s};
        } else if (t.name == "string") {
            // Not trimmed, so the spaces around a string value are kept.
            dict_[key] = {PropertyValue::Type::String, 0.0, raw};
        } else if (t.name == "true" || t.name == "false") {
            // The long form, <true></true>, gives the same value as <true/>.
            dict_[key] = {PropertyValue::Type::Boolean, t.name == "true" ? 1.0 : 0.0, t.name};
        }
        // Other scalar elements (<data>, <date>) are read and ignored.
        return true;
    }

    // Skips a nested container by counting depth, so any nesting is safe.
    bool skipContainer(const std::string& opened) {
        // Holds the names of the open elements, innermost last, so each end tag can be matched.
        // Being on the heap, it lets deep nesting grow without recursion.
        std::vector<std::string> stack{opened};
        while (!stack.empty()) {
            Token t = scanner_.next();
            switch (t.kind) {
            case Token::Kind::Start: stack.push_back(t.name); break;
            case Token::Kind::End:
                if (t.name != stack.back()) return fail("mismatched </" + t.name + ">");
                stack.pop_back();
                break;
            case Token::Kind::Empty:
            case Token::Kind::Text: break;
            case Token::Kind::Error: return fail(scanner_.error());
            case Token::Kind::Eof: return fail("unterminated <" + stack.back() + ">");
            }
        }
        return true;
    }

    Scanner scanner_;
    std::map<std::string, PropertyValue> dict_;
    std::string error_;
};

} // namespace

// The text is needed only during the call. A null error is allowed, and on success error is left
// untouched.
std::optional<std::map<std::string, PropertyValue>> parsePropertyList(std::string_view xml, std::string* error) {
    return Parser(xml).run(error);
}

} // namespace engine
