/*
 * Turns a snapshot of the running game into indented JSON text and writes it to a file. toJson
 * walks the dump section by section in a fixed order, with small helpers for strings, numbers,
 * times and the recursive node tree. Whatever would differ between two equal runs is evened out on
 * the way: times are rounded and elapsed times are cut from transfer errors. writeStateFile puts
 * that text on disk and reports whether it got there.
 */
#include "desktop/StateDump.h"

#include "engine/base/Log.h"
#include "app/MoxiGameProbe.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace desktop {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Serves for values and for object keys alike: inside an object the writer takes every other
// string as a key. The explicit length keeps text with embedded zero bytes whole.
void string(Writer& w, const std::string& s) {
    w.String(s.c_str(), rapidjson::SizeType(s.size()));
}

void number(Writer& w, double v) {
    // JSON has no NaN or infinity; a broken value dumps as 0 rather than an unreadable file.
    w.Double(std::isfinite(v) ? v : 0.0);
}

/// Times rounded to microseconds so dumps of the same run compare equal as text.
void time(Writer& w, double t) {
    // A time summed up to 0.30000000000000004 is written as 0.3. A value that is not finite stays
    // so through the rounding and is caught by number.
    number(w, std::round(t * 1e6) / 1e6);
}

/// `error` without the elapsed times the transfer library writes into its messages ("... port 1
/// after 19 ms: ...", "timed out after 300 milliseconds"): they follow the machine's speed, and
/// the dump of a run must not.
std::string withoutElapsedTimes(const std::string& error) {
    static constexpr std::string_view kAfter = " after ";
    std::string out;
    size_t i = 0;
    while (i < error.size()) {
        // In "port 1 after 19 ms: refused" the match starts at the space before "after", the
        // digits are "19" and the unit is " ms", so copying resumes at the colon and gives "port
        // 1: refused".
        if (error.compare(i, kAfter.size(), kAfter) == 0) {
            size_t j = i + kAfter.size();
            const size_t digits = j;
            while (j < error.size() && error[j] >= '0' && error[j] <= '9') ++j;
            // 0 can stand for "no unit found", since a real end lies past the digits. If the
            // digits run to the end of the text, j equals its size, which compare still accepts.
            size_t end = 0;
            for (std::string_view unit : {" milliseconds", " ms"})
                if (j > digits && end == 0 && error.compare(j, unit.size(), unit) == 0) end = j + unit.size();
            if (end != 0) {
                i = end;
                continue;
            }
        }
        // An " after " without digits and a known unit behind it is ordinary text and is copied
        // like the rest.
        out += error[i++];
    }
    return out;
}

// Writes one node and, through the call for each child, the whole tree below it. Children keep the
// order of the vector, so a change in their order shows up in the dump.
void node(Writer& w, const NodeEntry& n) {
    w.StartObject();
    w.Key("name");
    string(w, n.name);
    w.Key("tag");
    w.Int(n.tag);
    w.Key("kind");
    string(w, n.kind);
    w.Key("x");
    number(w, n.x);
    w.Key("y");
    number(w, n.y);
    w.Key("w");
    number(w, n.w);
    w.Key("h");
    number(w, n.h);
    w.Key("scaleX");
    number(w, n.scaleX);
    w.Key("scaleY");
    number(w, n.scaleY);
    w.Key("opacity");
    w.Int(n.opacity);
    w.Key("visible");
    w.Bool(n.visible);
    w.Key("children");
    w.StartArray();
    for (const NodeEntry& c : n.children) node(w, c);
    w.EndArray();
    w.EndObject();
}

} // namespace

std::string toJson(const StateDump& d) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("time");
    time(w, d.time);
    w.Key("scene");
    w.Int(d.scene);

    w.Key("gameState");
    w.StartObject();
    for (const auto& [name, value] : d.gameState) {
        string(w, name);
        // The lambda is compiled once for each type the value can hold, and the branches test for
        // the exact type, so a bool is not written as a number.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    w.Bool(v);
                } else if constexpr (std::is_same_v<T, int>) {
                    w.Int(v);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    string(w, v);
                } else {
                    // Types not named above end here and must be a range of strings; a new kind of
                    // value needs its own branch.
                    w.StartArray();
                    for (const auto& s : v) string(w, s);
                    w.EndArray();
                }
            },
            value);
    }
    w.EndObject();

    w.Key("store");
    w.StartObject();
    for (const auto& [key, value] : d.store) {
        string(w, key);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    w.Bool(v);
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    w.Int(v);
                } else if constexpr (std::is_same_v<T, float>) {
                    // The float is widened first, so a stored 0.1f appears as 0.10000000149011612.
                    number(w, double(v));
                } else {
                    string(w, v);
                }
            },
            value);
    }
    w.EndObject();

    w.Key("hostCalls");
    w.StartArray();
    for (const auto& c : d.hostCalls) {
        w.StartObject();
        w.Key("t");
        time(w, c.t);
        w.Key("method");
        string(w, c.method);
        w.Key("arg");
        string(w, c.arg);
        w.Key("answer");
        string(w, c.answer);
        w.EndObject();
    }
    w.EndArray();

    w.Key("http");
    w.StartArray();
    for (const auto& h : d.http) {
        w.StartObject();
        w.Key("t");
        time(w, h.t);
        w.Key("url");
        string(w, h.url);
        w.Key("tag");
        string(w, h.tag);
        w.Key("status");
        w.Int64(h.status);
        w.Key("error");
        string(w, withoutElapsedTimes(h.error));
        w.EndObject();
    }
    w.EndArray();

    w.Key("sounds");
    w.StartArray();
    for (const auto& s : d.sounds) {
        w.StartObject();
        w.Key("t");
        time(w, s.t);
        w.Key("op");
        string(w, s.op);
        w.Key("file");
        string(w, s.file);
        w.EndObject();
    }
    w.EndArray();

    w.Key("input");
    w.StartArray();
    for (const auto& e : d.input) {
        w.StartObject();
        w.Key("t");
        time(w, e.t);
        w.Key("event");
        string(w, e.event);
        w.Key("x");
        number(w, e.x);
        w.Key("y");
        number(w, e.y);
        w.Key("arg");
        string(w, e.arg);
        w.EndObject();
    }
    w.EndArray();

    w.Key("layers");
    w.StartObject();
    for (const auto& [name, tree] : d.layers) {
        string(w, name);
        if (tree) {
            node(w, *tree);
        } else {
            // The name is written even without a tree, so an absent layer can be told from one
            // whose root has no children.
            w.Null();
        }
    }
    w.EndObject();

    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool writeStateFile(const StateDump& dump, const std::string& path) {
    std::error_code ec;
    std::filesystem::path p(path);
    // An error in making the folders is not reported here; it shows when the file below cannot be
    // opened.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    std::string text = toJson(dump);
    out.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the buffered text, so a write that fails only then is still seen by the
    // check that follows.
    out.close();
    if (!out) {
        FC_LOGE("runner", "cannot write the state dump %s", path.c_str());
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, GameStateValue>> collectGameState() { return MoxiGameProbe::gameState(); }

} // namespace desktop
