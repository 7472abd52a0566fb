/*
 * Checks layout JSON and copies it into plain structs that nodes and timelines are built from.
 * parseLayout refuses oversized text, lets rapidjson build a document, then a Parser walks it from
 * the root node down and reads the timeline last. Each reader tests type and range, writes its
 * result through a pointer and returns false on trouble; callers return at once, so the first
 * error ends the walk and the half-filled result is dropped. Fields are optional unless a reader
 * says otherwise, and absent ones keep the defaults of the struct.
 */
#include "LayoutData.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <limits>

namespace engine::studio {

namespace {

constexpr const char* kTag = "studio";

// Limits far beyond any real layout; anything past them is a broken or hostile file.
constexpr size_t kMaxFileBytes = 16u << 20;
// The root counts as level 1, so 64 nested levels pass and the 65th fails. This also bounds the
// recursion of node() and of the code that builds the tree.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 50000;
constexpr size_t kMaxStringBytes = 64u << 10;
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxScale = 1e4;
constexpr double kMaxDegrees = 36000.0;
constexpr double kMaxFontSize = 1000.0;
constexpr int kMaxDurationFrames = 60 * 60 * 60;  // one hour
constexpr size_t kMaxTracks = 50000;
// Key frames are whole, ascending and without repeats from 0 to the duration, so the longest track
// has one more key than it has frames: 216000 + 1.
constexpr size_t kMaxKeysPerTrack = kMaxDurationFrames + 1;

// Iterative parsing keeps deeply nested input off the stack. The document's pool allocator
// frees everything at once, so destroying a deep document does not recurse either.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

using Value = rapidjson::Value;

struct EaseName {
    const char* name;
    Ease ease;
};
constexpr EaseName kEases[] = {
    {"linear", Ease::Linear},       {"constant", Ease::Constant},
    {"quadIn", Ease::QuadIn},       {"quadOut", Ease::QuadOut},     {"quadInOut", Ease::QuadInOut},
    {"cubicIn", Ease::CubicIn},     {"cubicOut", Ease::CubicOut},   {"cubicInOut", Ease::CubicInOut},
    {"sineIn", Ease::SineIn},       {"sineOut", Ease::SineOut},     {"sineInOut", Ease::SineInOut},
    {"backIn", Ease::BackIn},       {"backOut", Ease::BackOut},
};

struct KindName {
    const char* name;
    Kind kind;
};
constexpr KindName kKinds[] = {
    {"node", Kind::Node},           {"sprite", Kind::Sprite}, {"text", Kind::Text},
    {"loadingBar", Kind::LoadingBar}, {"particle", Kind::Particle},
};

struct PropertyName {
    const char* name;
    Property property;
};
constexpr PropertyName kProperties[] = {
    {"position", Property::Position}, {"scale", Property::Scale},     {"rotation", Property::Rotation},
    {"opacity", Property::Opacity},   {"visible", Property::Visible}, {"color", Property::Color},
    {"picture", Property::Picture},
};

// Where a value sits in the file, as a chain up to the top; only turned into text for errors,
// so checking a file allocates nothing for it.
struct Loc {
    // The parent is only pointed to, so it must outlive this one; both in() and at() link to the
    // object they are called on.
    const Loc* parent = nullptr;
    const char* field = nullptr;
    int index = -1;

    Loc in(const char* name) const { return Loc{this, name, -1}; }
    Loc at(int i) const { return Loc{this, nullptr, i}; }
    // Parents are written first. A chain of root, children, 2, position, 0 reads
    // "root.children[2].position[0]"; a dot goes only before a field that has text in front of it.
    std::string str() const {
        std::string s = parent ? parent->str() : std::string();
        if (field) {
            if (!s.empty()) s += '.';
            s += field;
        }
        if (index >= 0) {
            s += '[';
            s += std::to_string(index);
            s += ']';
        }
        return s;
    }
};

class Parser {
public:
    // Keeps the first message and drops later ones, and returns false so that a reader can report
    // and leave in one statement.
    bool fail(const Loc& where, const std::string& what) {
        if (error_.empty()) error_ = where.str() + ": " + what;
        return false;
    }
    const std::string& error() const { return error_; }

    bool document(const Value& doc, LayoutDocument* out) {
        // Used where no field can be named. top has no text of its own, so paths start at "root"
        // or "timeline".
        const Loc file{nullptr, "file", -1};
        const Loc top{};
        if (!doc.IsObject()) return fail(file, "the top level must be an object");
        // A file without a version is taken. The number must be written as an integer: 1.0 is
        // refused here.
        if (const Value* v = member(doc, "version")) {
            if (!v->IsInt() || v->GetInt() != 1) return fail(top.in("version"), "only version 1 is known");
        }
        const Value* root = member(doc, "root");
        if (!root) return fail(file, "no \"root\" node");
        const Loc rootLoc = top.in("root");
        if (!node(*root, rootLoc, 1, &out->root)) return false;
        // Can only be tested after node(), which reads the kind.
        if (out->root.kind != Kind::Node) return fail(rootLoc, "the root must be of kind \"node\"");
        // The root's position is its lower-left corner, whatever the file says.
        out->root.anchor = Vec2{0.f, 0.f};
        // A layout without a timeline is valid; out->timeline then stays as it was made.
        if (const Value* t = member(doc, "timeline")) {
            if (!timeline(*t, top.in("timeline"), &out->timeline)) return false;
        }
        return true;
    }

private:
    // Null means the field is absent. A JSON null is a value like others, so "size": null reaches
    // the reader and fails its type check.
    static const Value* member(const Value& object, const char* name) {
        auto it = object.FindMember(name);
        return it == object.MemberEnd() ? nullptr : &it->value;
    }

    bool number(const Value& v, const Loc& where, double lo, double hi, float* out) {
        if (!v.IsNumber()) return fail(where, "expected a number");
        double d = v.GetDouble();
        // The range is tested on the double, before narrowing to float. NaN is false in both
        // comparisons, so isfinite has to catch it.
        if (!std::isfinite(d) || d < lo || d > hi)
            return fail(where, Log::format("%g is outside %g .. %g", d, lo, hi));
        *out = static_cast<float>(d);
        return true;
    }

    // Accepts a whole number however it is written: 3, 3.0 and 3e0 give 3, while 3.5 fails. The
    // bounds are doubles, so callers must pass limits a double holds exactly; the int range and
    // the small ranges used here do.
    bool integer(const Value& v, const Loc& where, double lo, double hi, int64_t* out) {
        if (!v.IsNumber()) return fail(where, "expected an integer");
        double d = v.GetDouble();
        if (v.IsInt64()) d = static_cast<double>(v.GetInt64());
        if (!std::isfinite(d) || std::floor(d) != d) return fail(where, "expected an integer");
        // The cast below is only defined for values that fit, so the range test must come first.
        if (d < lo || d > hi) return fail(where, Log::format("%.0f is outside %.0f .. %.0f", d, lo, hi));
        *out = static_cast<int64_t>(d);
        return true;
    }

    bool intField(const Value& v, const Loc& where, int* out) {
        int64_t i = 0;
        if (!integer(v, where, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &i)) return false;
        *out = static_cast<int>(i);
        return true;
    }

    // Goes through the wide integer so that 256 or -1 is refused rather than wrapped to 0 or 255.
    bool byte(const Value& v, const Loc& where, uint8_t* out) {
        int64_t i = 0;
        if (!integer(v, where, 0, 255, &i)) return false;
        *out = static_cast<uint8_t>(i);
        return true;
    }

    // Stops at the first bad element, so *a may already be written when this returns false.
    bool pair(const Value& v, const Loc& where, double lo, double hi, float* a, float* b) {
        if (!v.IsArray() || v.Size() != 2) return fail(where, "expected [x, y]");
        return number(v[0], where.at(0), lo, hi, a) && number(v[1], where.at(1), lo, hi, b);
    }

    // A single number sets both axes.
    bool scalePair(const Value& v, const Loc& where, float* x, float* y) {
        // Negative factors are in range, so a layout may mirror a node: -1 gives (-1, -1), and
        // [-1, 1] flips x only.
        if (v.IsNumber()) {
            if (!number(v, where, -kMaxScale, kMaxScale, x)) return false;
            *y = *x;
            return true;
        }
        return pair(v, where, -kMaxScale, kMaxScale, x, y);
    }

    bool color(const Value& v, const Loc& where, Color3B* out) {
        if (!v.IsArray() || v.Size() != 3) return fail(where, "expected [r, g, b]");
        return byte(v[0], where.at(0), &out->r) && byte(v[1], where.at(1), &out->g) &&
               byte(v[2], where.at(2), &out->b);
    }

    bool string(const Value& v, const Loc& where, std::string* out) {
        if (!v.IsString()) return fail(where, "expected a string");
        // Counts bytes, not characters. The length comes from the JSON value and not from a
        // terminator, so a string with a zero byte inside is kept whole.
        if (v.GetStringLength() > kMaxStringBytes) return fail(where, "string too long");
        out->assign(v.GetString(), v.GetStringLength());
        return true;
    }

    bool boolean(const Value& v, const Loc& where, bool* out) {
        if (!v.IsBool()) return fail(where, "expected true or false");
        *out = v.GetBool();
        return true;
    }

    // One lookup for every name table: Entry is the table's row type, field points at the member
    // to hand out, and N comes from the array itself. A new name needs only a new row. Matching is
    // exact, including upper and lower case.
    template <class Entry, size_t N, class T>
    bool keyword(const Value& v, const Loc& where, const Entry (&table)[N], T Entry::*field, T* out) {
        if (!v.IsString()) return fail(where, "expected a name");
        for (const Entry& e : table) {
            // Lengths are compared first, so "quadIn" does not match the start of "quadInOut" and
            // compare never reads past the end of e.name.
            if (v.GetStringLength() == std::char_traits<char>::length(e.name) &&
                std::char_traits<char>::compare(v.GetString(), e.name, v.GetStringLength()) == 0) {
                *out = e.*field;
                return true;
            }
        }
        return fail(where, std::string("unknown name \"") + std::string(v.GetString(), v.GetStringLength()) + "\"");
    }

    bool node(const Value& v, const Loc& where, int depth, NodeData* out) {
        if (depth > kMaxDepth) return fail(where, Log::format("nodes nested deeper than %d", kMaxDepth));
        // Counted before anything is read, so the limit holds for all nodes of the file together,
        // in whichever lists they sit.
        if (++nodeCount_ > kMaxNodes) return fail(where, Log::format("more than %zu nodes", kMaxNodes));
        if (!v.IsObject()) return fail(where, "a node must be an object");

        // The kind is read first because the switch below picks the extra fields by it.
        if (const Value* f = member(v, "kind")) {
            if (!keyword(*f, where.in("kind"), kKinds, &KindName::kind, &out->kind)) return false;
        }
        // The optional fields below share one shape: an absent field makes the left side null and
        // skips the reader, a present one must pass.
        const Value* f = nullptr;
        if ((f = member(v, "name")) && !string(*f, where.in("name"), &out->name)) return false;
        if ((f = member(v, "tag")) && !intField(*f, where.in("tag"), &out->tag)) return false;
        if ((f = member(v, "position")) &&
            !pair(*f, where.in("position"), -kMaxCoordinate, kMaxCoordinate, &out->position.x, &out->position.y))
            return false;
        // Read into a local first, so the optional is set only by a complete pair; the loader
        // applies anchor and size only when they are set.
        if ((f = member(v, "anchor"))) {
            Vec2 a;
            if (!pair(*f, where.in("anchor"), -kMaxScale, kMaxScale, &a.x, &a.y)) return false;
            out->anchor = a;
        }
        if ((f = member(v, "size"))) {
            Size s;
            if (!pair(*f, where.in("size"), 0.0, kMaxCoordinate, &s.width, &s.height)) return false;
            out->size = s;
        }
        if ((f = member(v, "scale")) && !scalePair(*f, where.in("scale"), &out->scaleX, &out->scaleY)) return false;
        if ((f = member(v, "rotation")) &&
            !number(*f, where.in("rotation"), -kMaxDegrees, kMaxDegrees, &out->rotation))
            return false;
        if ((f = member(v, "skew")) &&
            !pair(*f, where.in("skew"), -kMaxDegrees, kMaxDegrees, &out->skewX, &out->skewY))
            return false;
        if ((f = member(v, "visible")) && !boolean(*f, where.in("visible"), &out->visible)) return false;
        if ((f = member(v, "opacity")) && !byte(*f, where.in("opacity"), &out->opacity)) return false;
        if ((f = member(v, "color")) && !color(*f, where.in("color"), &out->color)) return false;
        if ((f = member(v, "z")) && !intField(*f, where.in("z"), &out->z)) return false;

        // Fields of another kind are ignored, not refused: "fontSize" on a sprite is never looked
        // at.
        switch (out->kind) {
        case Kind::Sprite:
            if ((f = member(v, "picture")) && !string(*f, where.in("picture"), &out->picture)) return false;
            break;
        case Kind::Text:
            if ((f = member(v, "text")) && !string(*f, where.in("text"), &out->text)) return false;
            if ((f = member(v, "fontSize")) && !number(*f, where.in("fontSize"), 0.0, kMaxFontSize, &out->fontSize))
                return false;
            // number() lets 0 through, and a tiny value such as 1e-60 becomes 0 as a float, so the
            // stored result is what gets tested.
            if (out->fontSize <= 0.f) return fail(where.in("fontSize"), "must be above 0");
            if ((f = member(v, "textColor")) && !color(*f, where.in("textColor"), &out->textColor)) return false;
            if ((f = member(v, "areaWidth")) &&
                !number(*f, where.in("areaWidth"), 0.0, kMaxCoordinate, &out->areaWidth))
                return false;
            if ((f = member(v, "align"))) {
                static constexpr struct AlignName {
                    const char* name;
                    TextAlign align;
                } kAligns[] = {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
                if (!keyword(*f, where.in("align"), kAligns, &AlignName::align, &out->align)) return false;
            }
            break;
        case Kind::LoadingBar:
            if ((f = member(v, "picture")) && !string(*f, where.in("picture"), &out->picture)) return false;
            if ((f = member(v, "percent")) && !number(*f, where.in("percent"), 0.0, 100.0, &out->percent))
                return false;
            if ((f = member(v, "direction"))) {
                static constexpr struct DirectionName {
                    const char* name;
                    BarDirection direction;
                } kDirections[] = {{"leftToRight", BarDirection::LeftToRight},
                                   {"rightToLeft", BarDirection::RightToLeft}};
                if (!keyword(*f, where.in("direction"), kDirections, &DirectionName::direction, &out->direction))
                    return false;
            }
            break;
        case Kind::Particle:
            if ((f = member(v, "plist")) && !string(*f, where.in("plist"), &out->plist)) return false;
            break;
        case Kind::Node:
            break;
        }

        if ((f = member(v, "children"))) {
            if (!f->IsArray()) return fail(where.in("children"), "expected an array of nodes");
            // Tested before resize, so a huge list is refused without first reserving room for it.
            if (f->Size() > kMaxNodes) return fail(where.in("children"), Log::format("more than %zu nodes", kMaxNodes));
            // Sized once, so the recursion can fill each child in place and no finished subtree is
            // moved or copied.
            out->children.resize(f->Size());
            for (rapidjson::SizeType i = 0; i < f->Size(); ++i) {
                const Loc children = where.in("children");
                if (!node((*f)[i], children.at(static_cast<int>(i)), depth + 1, &out->children[i]))
                    return false;
            }
        }
        return true;
    }

    // The property decides the JSON form and which slots of v are filled: two for position and
    // scale, one for rotation, opacity and visible, three for color. A picture goes into its own
    // string and leaves v alone.
    bool keyValue(const Value& v, const Loc& where, Property property, KeyFrame* key) {
        switch (property) {
        case Property::Position:
            return pair(v, where, -kMaxCoordinate, kMaxCoordinate, &key->v[0], &key->v[1]);
        case Property::Scale:
            return scalePair(v, where, &key->v[0], &key->v[1]);
        case Property::Rotation:
            return number(v, where, -kMaxDegrees, kMaxDegrees, &key->v[0]);
        case Property::Opacity: {
            uint8_t b = 0;
            if (!byte(v, where, &b)) return false;
            key->v[0] = b;
            return true;
        }
        case Property::Visible: {
            bool b = false;
            if (!boolean(v, where, &b)) return false;
            // Stored as 1 or 0; the timeline treats a value other than 0 as visible.
            key->v[0] = b ? 1.f : 0.f;
            return true;
        }
        case Property::Color: {
            Color3B c;
            if (!color(v, where, &c)) return false;
            key->v[0] = c.r;
            key->v[1] = c.g;
            key->v[2] = c.b;
            return true;
        }
        case Property::Picture:
            return string(v, where, &key->picture);
        }
        return fail(where, "unknown property");
    }

    // Node path, property and at least one key frame are required. The property has to be known
    // before the keys, since keyValue reads each value by it.
    bool track(const Value& v, const Loc& where, int duration, Track* out) {
        if (!v.IsObject()) return fail(where, "a track must be an object");
        const Value* f = member(v, "node");
        if (!f) return fail(where, "no \"node\" path");
        if (!string(*f, where.in("node"), &out->path)) return false;
        splitPath(out->path, &out->segments);
        f = member(v, "property");
        if (!f) return fail(where, "no \"property\"");
        if (!keyword(*f, where.in("property"), kProperties, &PropertyName::property, &out->property)) return false;
        f = member(v, "keys");
        if (!f || !f->IsArray() || f->Empty()) return fail(where.in("keys"), "expected a non-empty array of key frames");
        if (f->Size() > kMaxKeysPerTrack) return fail(where.in("keys"), "too many key frames");
        out->keys.resize(f->Size());
        for (rapidjson::SizeType i = 0; i < f->Size(); ++i) {
            const Value& k = (*f)[i];
            // Named rather than chained, because at keeps a pointer to it through the whole loop
            // body.
            const Loc keysLoc = where.in("keys");
            const Loc at = keysLoc.at(static_cast<int>(i));
            if (!k.IsObject()) return fail(at, "a key frame must be an object");
            KeyFrame& key = out->keys[i];
            const Value* frame = member(k, "frame");
            if (!frame) return fail(at, "no \"frame\"");
            int64_t n = 0;
            // The upper limit is the timeline's duration, and the last frame itself is allowed:
            // with duration 60 a key at 60 passes and 61 fails.
            if (!integer(*frame, at.in("frame"), 0, duration, &n)) return false;
            key.frame = static_cast<int>(n);
            // Strictly rising frames let the timeline find a key by binary search and divide by
            // the gap between two neighbours, which is never 0.
            if (i > 0 && key.frame <= out->keys[i - 1].frame)
                return fail(at.in("frame"), "key frames must be in ascending order without repeats");
            const Value* value = member(k, "value");
            if (!value) return fail(at, "no \"value\"");
            if (!keyValue(*value, at.in("value"), out->property, &key)) return false;
            if (const Value* e = member(k, "ease")) {
                if (!keyword(*e, at.in("ease"), kEases, &EaseName::ease, &key.ease)) return false;
            }
        }
        return true;
    }

    // "panel/./icon" and "panel//icon" both give "panel", "icon". The loop runs while start <=
    // size, so the last segment, which has no slash after it, is taken too; start then becomes
    // size + 1 and ends it.
    static void splitPath(const std::string& path, std::vector<std::string>* segments) {
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            std::string segment = path.substr(start, slash - start);
            // Empty segments and "." stay on the same node, so "" and "." are the root.
            if (!segment.empty() && segment != ".") segments->push_back(std::move(segment));
            start = slash + 1;
        }
    }

    bool timeline(const Value& v, const Loc& where, TimelineData* out) {
        if (!v.IsObject()) return fail(where, "the timeline must be an object");
        const Value* f = member(v, "duration");
        if (!f) return fail(where, "no \"duration\"");
        int64_t duration = 0;
        // Read before the tracks, whose key frames are checked against it.
        if (!integer(*f, where.in("duration"), 0, kMaxDurationFrames, &duration)) return false;
        out->duration = static_cast<int>(duration);
        if ((f = member(v, "tracks"))) {
            if (!f->IsArray()) return fail(where.in("tracks"), "expected an array of tracks");
            if (f->Size() > kMaxTracks) return fail(where.in("tracks"), "too many tracks");
            out->tracks.resize(f->Size());
            for (rapidjson::SizeType i = 0; i < f->Size(); ++i) {
                const Loc tracks = where.in("tracks");
                if (!track((*f)[i], tracks.at(static_cast<int>(i)), out->duration, &out->tracks[i]))
                    return false;
            }
        }
        return true;
    }

    // A Parser serves one document: the first error and the node count are never reset.
    std::string error_;
    size_t nodeCount_ = 0;
};

} // namespace

// Nothing is returned unless the whole document passed, and each failure is logged here with the
// source name.
std::optional<LayoutDocument> parseLayout(std::string_view json, const std::string& source) {
    if (json.size() > kMaxFileBytes) {
        FC_LOGE(kTag, "layout %s: file of %zu bytes is larger than the limit of %zu", source.c_str(), json.size(),
                kMaxFileBytes);
        return std::nullopt;
    }
    rapidjson::Document doc;
    if (const std::string problem = ::engine::json::parseWhole<kParseFlags>(doc, json); !problem.empty()) {
        FC_LOGE(kTag, "layout %s: %s", source.c_str(), problem.c_str());
        return std::nullopt;
    }
    // out holds its own copies of the strings, so it can outlive doc.
    LayoutDocument out;
    Parser parser;
    if (!parser.document(doc, &out)) {
        FC_LOGE(kTag, "layout %s: %s", source.c_str(), parser.error().c_str());
        return std::nullopt;
    }
    return out;
}

} // namespace engine::studio
