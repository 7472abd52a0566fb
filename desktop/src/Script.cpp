/*
 * Turns script text into a list of commands, one per line. Each line is split into words, the
 * first word picks the command, and small helpers check its arguments. A helper reports a bad line
 * by throwing, and parseScript catches that at the line where it happened, so no exception of this
 * kind leaves the parser. Parsing is all or nothing: one bad line discards the commands read
 * before it.
 */
#include "desktop/Script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace desktop {

namespace {

// Thrown by the helpers below without a line number; parseScript adds it, being the one place that
// knows it.
struct LineError {
    std::string message;
};

/// Splits a line into words; `#` at the start of a word ends the line.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so scripts with Windows line ends parse the same
        // way.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word begins, so the "#3" in a/b#3 stays part of its word.
        if (c == '#') break;
        std::string word;
        // Quotes let a word hold blanks or start with "#". There are no escapes, so a quoted word
        // cannot contain a quote, and "" gives an empty word.
        if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw LineError{"a quoted word has no closing \""};
            word = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                throw LineError{"a quoted word must be followed by a space"};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The whole word must be consumed, so "1.5s" fails. errno rejects values out of range and isfinite
// rejects "inf" and "nan"; out is left alone on failure.
bool toNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool toInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // long can be wider than int, so the range is tested before narrowing. Parsing stops at the
    // point in "3.5", which then fails as not fully consumed.
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < INT_MIN || value > INT_MAX) return false;
    out = int(value);
    return true;
}

bool looksNumeric(const std::string& word) {
    double ignored;
    return toNumber(word, ignored);
}

double seconds(const std::string& word, const char* what) {
    double s = 0;
    if (!toNumber(word, s) || s < 0) throw LineError{std::string(what) + " wants seconds of 0 or more, not \"" + word + "\""};
    return s;
}

ScriptTarget point(const std::string& xs, const std::string& ys) {
    double x = 0, y = 0;
    if (!toNumber(xs, x) || !toNumber(ys, y)) throw LineError{"\"" + xs + " " + ys + "\" is not a point X Y"};
    ScriptTarget t;
    t.isPoint = true;
    t.x = float(x);
    t.y = float(y);
    // Keeps the words as written, next to the parsed numbers.
    t.text = xs + " " + ys;
    return t;
}

/// A target from `words[begin, end)`: two numbers or one node path.
ScriptTarget target(const std::vector<std::string>& words, size_t begin, size_t end) {
    size_t n = end - begin;
    // Two words must be numbers, and a lone number is refused as a path: "tap 120" is an error and
    // not a node called 120. An empty range, as in "drag to a", also ends in the error below.
    if (n == 2) return point(words[begin], words[begin + 1]);
    if (n == 1 && !looksNumeric(words[begin])) {
        std::string error;
        auto path = parseNodePath(words[begin], error);
        if (!path) throw LineError{error};
        ScriptTarget t;
        t.isPoint = false;
        t.path = std::move(*path);
        t.text = words[begin];
        return t;
    }
    throw LineError{"a target is X Y or a node path like a/b#3"};
}

void expectCount(const std::vector<std::string>& words, size_t count, const char* usage) {
    if (words.size() != count) throw LineError{std::string("usage: ") + usage};
}

// Expects at least one word, which parseScript ensures by skipping blank lines. Only the fields of
// the chosen command are set; the others keep their defaults.
ScriptCommand parseLine(const std::vector<std::string>& w) {
    ScriptCommand c;
    const std::string& verb = w[0];
    if (verb == "wait") {
        expectCount(w, 2, "wait S");
        c.op = ScriptOp::Wait;
        c.seconds = seconds(w[1], "wait");
    } else if (verb == "tap") {
        if (w.size() < 2) throw LineError{"usage: tap TARGET"};
        c.op = ScriptOp::Tap;
        c.target = target(w, 1, w.size());
    } else if (verb == "drag") {
        // Zero can stand for "not found", because index 0 holds the verb and the search starts at
        // 1.
        size_t to = 0;
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "to") {
                to = i;
                break;
            }
        }
        if (to == 0) throw LineError{"usage: drag TARGET to TARGET [in S]"};
        size_t end = w.size();
        // In "drag a to b in 2" the word "in" is at 4 and "to" at 2, so the time is 2 s, end drops
        // to 4 and the second target is word 3. Requiring "in" to come after "to" keeps end above
        // to, so the range passed to target cannot run backwards.
        if (end >= 2 && w[end - 2] == "in" && end - 2 > to) {
            c.seconds = seconds(w[end - 1], "drag ... in");
            end -= 2;
        }
        c.op = ScriptOp::Drag;
        c.target = target(w, 1, to);
        c.to = target(w, to + 1, end);
    } else if (verb == "down" || verb == "move" || verb == "up") {
        if (w.size() < 2) throw LineError{"usage: " + verb + " TARGET"};
        c.op = verb == "down" ? ScriptOp::Down : verb == "move" ? ScriptOp::Move : ScriptOp::Up;
        c.target = target(w, 1, w.size());
    } else if (verb == "cancel") {
        expectCount(w, 1, "cancel");
        c.op = ScriptOp::Cancel;
    } else if (verb == "key") {
        if (w.size() != 2 || w[1] != "back") throw LineError{"usage: key back"};
        c.op = ScriptOp::KeyBack;
    } else if (verb == "host") {
        if (w.size() < 2) throw LineError{"usage: host EVENT [ARG]"};
        c.op = ScriptOp::Host;
        const std::string& e = w[1];
        if (e == "apps") {
            expectCount(w, 3, "host apps \"pkg.a,pkg.b\"");
            c.event = HostEvent::Apps;
            c.arg = w[2];
        } else {
            if (e == "banner-loaded") {
                c.event = HostEvent::BannerLoaded;
            } else if (e == "banner-closed") {
                c.event = HostEvent::BannerClosed;
            } else if (e == "interstitial-closed") {
                c.event = HostEvent::InterstitialClosed;
            } else if (e == "background") {
                c.event = HostEvent::Background;
            } else if (e == "foreground") {
                c.event = HostEvent::Foreground;
            } else {
                throw LineError{"unknown host event \"" + e +
                                "\" (banner-loaded, banner-closed, interstitial-closed, apps, background, "
                                "foreground)"};
            }
            if (w.size() != 2) throw LineError{"host " + e + " takes no argument"};
        }
    } else if (verb == "shot") {
        expectCount(w, 2, "shot FILE.png");
        const std::string& f = w[1];
        // Five characters are the least that leave a name in front of ".png". The comparison is
        // case-sensitive, so "a.PNG" is refused.
        if (f.size() < 5 || f.compare(f.size() - 4, 4, ".png") != 0) throw LineError{"shot writes a .png file, not \"" + f + "\""};
        c.op = ScriptOp::Shot;
        c.file = f;
    } else if (verb == "state") {
        expectCount(w, 2, "state FILE.json");
        c.op = ScriptOp::State;
        c.file = w[1];
    } else if (verb == "seed") {
        expectCount(w, 2, "seed N");
        c.op = ScriptOp::Seed;
        int seed = 0;
        // Negative numbers are refused here, so the conversion to unsigned below keeps the value.
        if (!toInt(w[1], seed) || seed < 0) throw LineError{"seed wants a whole number from 0 up, not \"" + w[1] + "\""};
        c.seed = unsigned(seed);
    } else if (verb == "expect-scene") {
        expectCount(w, 2, "expect-scene N");
        c.op = ScriptOp::ExpectScene;
        if (!toInt(w[1], c.scene)) throw LineError{"expect-scene wants a whole scene number, not \"" + w[1] + "\""};
    } else {
        throw LineError{"unknown command \"" + verb + "\""};
    }
    return c;
}

} // namespace

ScriptParseResult parseScript(std::string_view text) {
    ScriptParseResult result;
    int lineNo = 0;
    size_t pos = 0;
    // The bound includes the end of the text, so empty text counts as one blank line and gives no
    // commands and no error.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Blank and comment lines are counted too, so numbers match what an editor shows, starting
        // at 1.
        ++lineNo;
        try {
            std::vector<std::string> words = splitWords(line);
            if (!words.empty()) {
                ScriptCommand c = parseLine(words);
                c.line = lineNo;
                result.commands.push_back(std::move(c));
            }
        } catch (const LineError& e) {
            // Dropping the earlier commands keeps a caller from running half a script.
            result.commands.clear();
            result.errorLine = lineNo;
            result.error = "line " + std::to_string(lineNo) + ": " + e.message;
            return result;
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return result;
}

// Gives back the words that the host command accepts, so logs and recorded input use the same
// names as scripts. A new event needs an entry both here and in parseLine.
const char* hostEventName(HostEvent event) {
    switch (event) {
    case HostEvent::BannerLoaded: return "banner-loaded";
    case HostEvent::BannerClosed: return "banner-closed";
    case HostEvent::InterstitialClosed: return "interstitial-closed";
    case HostEvent::Apps: return "apps";
    case HostEvent::Background: return "background";
    case HostEvent::Foreground: return "foreground";
    }
    return "?";
}

} // namespace desktop
