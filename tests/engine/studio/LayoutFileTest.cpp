/*
 * Checks how LayoutLoader treats layout text and file names: which JSON it rejects, which file it
 * opens for a requested name, and what it returns when it cannot load. A failed load is expected
 * to give placeholders that callers can still use, an empty node and a timeline of zero frames,
 * along with a logged error. Text goes in through the fixture's parse and timelineFromString;
 * files are written to disk first and then go through loadNode and loadTimeline. The captured log
 * is shared within a test, so a loop that checks it per case has to clear it each round.
 */
#include "StudioFixture.h"

#include "engine/studio/Timeline.h"

using namespace engine;
using studiotest::StudioTest;

namespace {

// The null test comes first, so a null pointer gives false instead of being dereferenced. Name,
// size and anchor are compared as well as the child count, so a half-built root that kept its name
// "r" does not pass as empty.
bool isEmptyNode(const Node* n) {
    return n && n->getChildrenCount() == 0 && n->getName().empty() && n->getContentSize() == Size() &&
           n->getAnchorPoint() == Vec2() && n->getParent() == nullptr;
}

// Opens depth objects, puts {} in the middle and closes them again, which makes depth + 1 nodes
// counting the root. For example, nested(2) is a root "n", a child "n" and an unnamed leaf two
// steps below the root.
std::string nested(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
    json += "{}";
    for (int i = 0; i < depth; ++i) json += "]}";
    return R"({"root": )" + json + "}";
}

struct BrokenCase {
    const char* why;
    // A std::string rather than a C string, because some inputs contain NUL bytes and the bytes
    // after them must reach the loader too.
    std::string json;
    const char* logged;  // part of the error line
};

std::vector<BrokenCase> brokenCases() {
    // Places the fields in the single child of a valid root, so the fault lies below the root and
    // the expected text can be the end of a field path, such as .color[2].
    auto child = [](const std::string& fields) {
        return R"({"root": {"name": "r", "children": [{)" + fields + "}]}}";
    };
    // Wraps one track in a 30-frame timeline under a valid root. That duration is what puts the
    // key at frame 31 past the end.
    auto track = [](const std::string& t) {
        return R"({"root": {"name": "r"}, "timeline": {"duration": 30, "tracks": [)" + t + "]}}";
    };
    // Each entry should fail for the reason it names, so the rest of its text is kept valid where
    // possible. In "NUL inside" the text before the NUL is 22 characters long, at offsets 0 to 21,
    // hence "byte 22" in the message. The NUL is appended as a char, since a literal containing it
    // would be cut there on conversion to std::string. The million open brackets must end in an
    // ordinary parse error, which a parser recursing once per bracket might not survive.
    return {
        {"empty file", "", "not valid JSON"},
        {"not JSON", "hello", "not valid JSON"},
        {"cut short", R"({"root": {"name": "r", "children": [)", "not valid JSON"},
        {"trailing bytes", R"({"root": {}} {})", "not valid JSON"},
        {"NUL then garbage", std::string(R"({"root": {"name": "r"}})") + '\0' + "garbage", "a NUL byte after the value"},
        {"NUL inside", std::string(R"({"root": {"name": "r"})") + '\0' + "}", "not valid JSON at byte 22: a NUL byte"},
        {"leading NUL", std::string(1, '\0') + R"({"root": {}})", "not valid JSON at byte 0: a NUL byte"},
        {"part of a byte-order mark", "\xEF\xBB{\"root\": {}}", "not valid JSON"},
        {"top level is an array", "[]", "top level"},
        {"no root", R"({"version": 1})", "no \"root\""},
        {"newer version", R"({"version": 2, "root": {}})", "version"},
        {"root not an object", R"({"root": 5})", "root"},
        {"root is a sprite", R"({"root": {"kind": "sprite"}})", "root must be"},
        {"unknown kind", child(R"("kind": "button")"), "unknown name \"button\""},
        {"kind not a string", child(R"("kind": 1)"), "kind"},
        {"name not a string", child(R"("name": 3)"), ".name"},
        {"opacity 256", child(R"("opacity": 256)"), ".opacity"},
        {"opacity -1", child(R"("opacity": -1)"), ".opacity"},
        {"opacity not whole", child(R"("opacity": 12.5)"), ".opacity"},
        {"opacity as text", child(R"("opacity": "255")"), ".opacity"},
        {"colour of two", child(R"("color": [1, 2])"), ".color"},
        {"colour channel 300", child(R"("color": [1, 2, 300])"), ".color[2]"},
        {"position not a pair", child(R"("position": [1, 2, 3])"), ".position"},
        {"position far away", child(R"("position": [1e30, 0])"), ".position[0]"},
        {"number too big for a double", child(R"("rotation": 1e999)"), "not valid JSON"},
        {"absurd scale", child(R"("scale": 1e9)"), ".scale"},
        {"negative size", child(R"("size": [-1, 5])"), ".size[0]"},
        {"tag beyond int", child(R"("tag": 1e20)"), ".tag"},
        {"z not whole", child(R"("z": 0.5)"), ".z"},
        {"visible as number", child(R"("visible": 1)"), ".visible"},
        {"children not an array", child(R"("children": {})"), ".children"},
        {"child not an object", child(R"("children": [7])"), "children[0]"},
        {"font size zero", child(R"("kind": "text", "fontSize": 0)"), ".fontSize"},
        {"unknown alignment", child(R"("kind": "text", "align": "justify")"), ".align"},
        {"percent above 100", child(R"("kind": "loadingBar", "percent": 101)"), ".percent"},
        {"unknown bar direction", child(R"("kind": "loadingBar", "direction": "up")"), ".direction"},
        {"picture not a string", child(R"("kind": "sprite", "picture": 5)"), ".picture"},
        {"nodes nested too deep", nested(200), "nested deeper"},
        {"a million open brackets", R"({"root": {"x": )" + std::string(1000000, '['), "not valid JSON"},
        {"timeline not an object", R"({"root": {}, "timeline": []})", "timeline"},
        {"no duration", R"({"root": {}, "timeline": {"tracks": []}})", "duration"},
        {"negative duration", R"({"root": {}, "timeline": {"duration": -1}})", "duration"},
        {"duration of days", R"({"root": {}, "timeline": {"duration": 100000000}})", "duration"},
        {"track without node", track(R"({"property": "opacity", "keys": [{"frame": 0, "value": 1}]})"), "node"},
        {"unknown property", track(R"({"node": "", "property": "size", "keys": [{"frame": 0, "value": 1}]})"),
         "unknown name \"size\""},
        {"no key frames", track(R"({"node": "", "property": "opacity", "keys": []})"), "keys"},
        {"key past the end", track(R"({"node": "", "property": "opacity", "keys": [{"frame": 31, "value": 1}]})"),
         ".frame"},
        {"keys out of order", track(R"({"node": "", "property": "opacity", "keys": [{"frame": 5, "value": 1},
                                                                                      {"frame": 2, "value": 1}]})"),
         "ascending"},
        {"repeated key frame", track(R"({"node": "", "property": "opacity", "keys": [{"frame": 5, "value": 1},
                                                                                      {"frame": 5, "value": 2}]})"),
         "ascending"},
        {"value of the wrong type", track(R"({"node": "", "property": "visible", "keys": [{"frame": 0, "value": 1}]})"),
         ".value"},
        {"unknown ease", track(R"({"node": "", "property": "opacity",
                                   "keys": [{"frame": 0, "value": 1, "ease": "wobble"}]})"),
         "\"wobble\""},
    };
}

} // namespace

// Node and timeline stand or fall together: a bad opacity in a child also empties the timeline,
// and a bad key frame also empties the node.
TEST_F(StudioTest, BrokenFilesGiveAnEmptyNodeAndALoggedError) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.why);
        // Without this, an error left by an earlier case could satisfy the checks for the current
        // one.
        log.clear();
        Node* root = parse(c.json);
        EXPECT_TRUE(isEmptyNode(root));
        // The log is checked before timelineFromString runs, so the error has to come from loading
        // the node, even when the fault is in the timeline part.
        EXPECT_TRUE(log.contains("test.layout.json", LogLevel::Error));
        EXPECT_TRUE(log.contains(c.logged, LogLevel::Error)) << "expected an error mentioning: " << c.logged;
        Timeline* timeline = LayoutLoader::timelineFromString(c.json, "test.layout.json");
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getDurationInFrames(), 0);
        EXPECT_EQ(timeline->getTrackCount(), 0u);
    }
}

TEST_F(StudioTest, LimitsAreGenerousForRealLayouts) {
    // Nesting of 60 and a ten-thousand-frame timeline are well inside what a file may hold.
    Node* deep = parse(nested(60));
    // Walks down the first children to the leaf. A rejected layout would come back as an empty
    // node and leave depth at 0, so reaching 60 also shows that the layout was accepted.
    int depth = 0;
    for (Node* n = deep; n->getChildrenCount() > 0; n = n->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, 60);
    Timeline* t = LayoutLoader::timelineFromString(R"({"root": {}, "timeline": {"duration": 10000}})", "long");
    EXPECT_EQ(t->getDurationInFrames(), 10000);
    EXPECT_FALSE(log.contains("", LogLevel::Error));
}

// The mark has to be complete: its three bytes EF BB BF are skipped, while the first two alone are
// among the broken cases.
TEST_F(StudioTest, AByteOrderMarkAndWhitespaceRoundTheValueAreFine) {
    for (const std::string& json : {std::string("\xEF\xBB\xBF{\"root\": {\"name\": \"r\"}}"),
                                    std::string("\r\n {\"root\": {\"name\": \"r\"}} \t\n\n")}) {
        EXPECT_EQ(parse(json)->getName(), "r");
    }
    EXPECT_FALSE(log.contains("", LogLevel::Error));
}

// The depth limit that rejects 200 nested nodes does not apply to a value under a key the loader
// ignores. The brackets are balanced here, so the text is valid JSON and the root must still get
// its name.
TEST_F(StudioTest, DeepNestingInAnIgnoredFieldIsHarmless) {
    Node* root = parse(R"({"root": {"name": "r", "x": )" + std::string(1000000, '[') + std::string(1000000, ']') + "}}");
    EXPECT_EQ(root->getName(), "r");
}

// One trailing .csb is replaced, so a.csb.csb keeps its inner one. A name without that suffix gets
// .layout.json appended, and one already ending in .layout.json is left alone. When nothing
// remains before the suffix, as in apps/.csb, the result is empty, not a bare .layout.json.
TEST_F(StudioTest, FileNameReplacesTheEditorSuffix) {
    struct Case {
        const char* asked;
        const char* file;
    };
    const Case cases[] = {
        {"3.csb", "3.layout.json"},
        {"apps/tuichu_shu.csb", "apps/tuichu_shu.layout.json"},
        {"frame_list.csb", "frame_list.layout.json"},
        {"weiba1.csb", "weiba1.layout.json"},
        {"a.csb.csb", "a.csb.layout.json"},
        {"3", "3.layout.json"},
        {"3.layout.json", "3.layout.json"},
        {"", ""},
        {".csb", ""},
        {"apps/.csb", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(LayoutLoader::fileNameFor(c.asked), c.file);
    }
}

TEST_F(StudioTest, LayoutsAreFoundThroughTheSearchPaths) {
    fctest::TempDir elsewhere;
    assets.write("res/apps/tuichu_shu.layout.json", withChildren(R"({"name": "from-res"})"));
    assets.write("res/3.layout.json", withChildren(R"({"name": "res-3"})"));
    assets.write("3.layout.json", withChildren(R"({"name": "root-3"})"));
    elsewhere.write("frame_list.layout.json", withChildren(R"({"name": "absolute"})"));
    // One path is relative to the search root and the other is absolute, so both forms are
    // covered. 3.layout.json exists in the root and in res with different child names, which
    // reveals the copy that was opened.
    files().setSearchPaths({"res", elsewhere.str()});

    struct Case {
        const char* asked;
        const char* child;
    };
    // The search root comes before the added paths.
    const Case cases[] = {{"apps/tuichu_shu.csb", "from-res"}, {"3.csb", "root-3"}, {"frame_list.csb", "absolute"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Node* root = LayoutLoader::loadNode(c.asked);
        // Has to stop the test on a mismatch, because the next line indexes the first child and a
        // failed load has none.
        ASSERT_EQ(root->getChildrenCount(), 1u);
        EXPECT_EQ(root->getChildren()[0]->getName(), c.child);
    }
    EXPECT_FALSE(log.contains("", LogLevel::Error));
}

TEST_F(StudioTest, MissingLayoutGivesAnEmptyNodeAndNamesTheFile) {
    // The editor's own file is never read, even when it is there.
    assets.write("men.csb", "binary editor data");
    Node* root = LayoutLoader::loadNode("men.csb");
    EXPECT_TRUE(isEmptyNode(root));
    EXPECT_TRUE(log.contains("men.layout.json", LogLevel::Error));
    // The loop flag passed by the caller is kept even when the file is missing, so the placeholder
    // timeline reports looping with a duration of 0.
    Timeline* timeline = LayoutLoader::loadTimeline("men.csb", true);
    EXPECT_EQ(timeline->getDurationInFrames(), 0);
    EXPECT_TRUE(timeline->isLooping());
}
