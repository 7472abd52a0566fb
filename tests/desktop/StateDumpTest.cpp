/*
 * Checks the JSON state dump by filling a StateDump by hand, or from the live game record, turning
 * it into text with toJson and parsing that text back with RapidJSON. Going through a real parser
 * proves that the output is valid JSON and lets the tests look at types, order and nulls instead
 * of exact text. The last test covers the step from text to disk.
 */
#include "app/MoxiGame.h"
#include "desktop/StateDump.h"

#include "framework/MoxiData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace desktop;

namespace {

rapidjson::Document parse(const std::string& text) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one. After a parse error the test therefore goes on with the
    // returned document.
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    return doc;
}

} // namespace

TEST(StateDump, AnEmptyDumpHasEveryMember) {
    auto doc = parse(toJson(StateDump{}));
    ASSERT_TRUE(doc.IsObject());
    // -1 stands for no scene, so a reader can tell an unfilled dump from scene 0.
    EXPECT_EQ(doc["scene"].GetInt(), -1);
    EXPECT_EQ(doc["time"].GetDouble(), 0.0);
    for (const char* object : {"gameState", "store", "layers"}) {
        // HasMember must come first: RapidJSON's operator[] asserts on a missing name, which would
        // end the run instead of failing the test.
        ASSERT_TRUE(doc.HasMember(object) && doc[object].IsObject()) << object;
        EXPECT_EQ(doc[object].MemberCount(), 0u) << object;
    }
    for (const char* array : {"hostCalls", "http", "sounds", "input"}) {
        ASSERT_TRUE(doc.HasMember(array) && doc[array].IsArray()) << array;
        EXPECT_TRUE(doc[array].Empty()) << array;
    }
}

TEST(StateDump, ValuesKeepTheirTypesAndOrder) {
    StateDump d;
    d.time = 1.0 / 3.0;
    d.scene = 4;
    d.gameState = {{"CoinNum", 12}, {"BannerClose", true}, {"AppList", std::vector<std::string>{"a", ""}}};
    d.store = {{"coin", int32_t(5)}, {"yinsi_agree", true}, {"ratio", 0.5f}, {"name", std::string("q\"uote")}};
    d.hostCalls = {{0.5, "getBannerHeight", "", "100"}, {1.0, "onApp", "market://x", "-"}};
    d.http = {{2.0, "http://h/p", "http_xin_app", 200, ""}, {2.5, "http://h/q", "t", 0, "timed out"}};
    d.sounds = {{0.1, "playMusic", "bg.mp3"}, {0.2, "stopAllEffects", ""}};
    d.input = {{0.2, "touchEnded", 540, 900.5, ""}, {0.25, "apps", 0, 0, "a,b"}};
    // Filled by position, so a field added in the middle of NodeEntry shifts the values after it.
    // The checks below pin the order: name, tag, then x and y after the type, opacity 128,
    // visible, children, scaleX and scaleY.
    NodeEntry child{"pet", 3, "Sprite", 10, 20, 30, 40, 128, false, {}, -1.5, 0.25};
    d.layers = {{"MoxiMainLayer", NodeEntry{"", -1, "Layer", 0, 100, 1080, 1920, 255, true, {child}}},
                {"MoxiUiLayer", std::nullopt}};

    auto doc = parse(toJson(d));
    // The unrounded third differs from 0.333333 by about 3.3e-7, far over the 1e-9 tolerance, so
    // this fails if the rounding is dropped.
    EXPECT_NEAR(doc["time"].GetDouble(), 0.333333, 1e-9); // rounded to microseconds
    EXPECT_EQ(doc["scene"].GetInt(), 4);

    const auto& gs = doc["gameState"];
    // Walks the members with an iterator because a lookup by name would pass in whatever order
    // they were written.
    auto it = gs.MemberBegin();
    EXPECT_STREQ(it->name.GetString(), "CoinNum");
    EXPECT_EQ(it->value.GetInt(), 12);
    ++it;
    EXPECT_TRUE(it->value.GetBool());
    ++it;
    ASSERT_TRUE(it->value.IsArray());
    EXPECT_EQ(it->value.Size(), 2u);
    // An empty string in a list stays an element of its own; dropping it would make the size 1.
    EXPECT_STREQ(it->value[1].GetString(), "");

    const auto& store = doc["store"];
    EXPECT_EQ(store["coin"].GetInt(), 5);
    EXPECT_TRUE(store["yinsi_agree"].GetBool());
    EXPECT_DOUBLE_EQ(store["ratio"].GetDouble(), 0.5);
    EXPECT_STREQ(store["name"].GetString(), "q\"uote");

    ASSERT_EQ(doc["hostCalls"].Size(), 2u);
    EXPECT_STREQ(doc["hostCalls"][0]["method"].GetString(), "getBannerHeight");
    EXPECT_STREQ(doc["hostCalls"][0]["answer"].GetString(), "100");
    EXPECT_STREQ(doc["hostCalls"][1]["arg"].GetString(), "market://x");
    EXPECT_EQ(doc["http"][0]["status"].GetInt(), 200);
    EXPECT_STREQ(doc["http"][1]["error"].GetString(), "timed out");
    EXPECT_STREQ(doc["sounds"][0]["file"].GetString(), "bg.mp3");
    ASSERT_EQ(doc["input"].Size(), 2u);
    EXPECT_DOUBLE_EQ(doc["input"][0]["t"].GetDouble(), 0.2);
    EXPECT_STREQ(doc["input"][0]["event"].GetString(), "touchEnded");
    EXPECT_DOUBLE_EQ(doc["input"][0]["y"].GetDouble(), 900.5);
    EXPECT_STREQ(doc["input"][1]["arg"].GetString(), "a,b");

    const auto& main = doc["layers"]["MoxiMainLayer"];
    EXPECT_EQ(main["y"].GetDouble(), 100.0);
    ASSERT_EQ(main["children"].Size(), 1u);
    const auto& pet = main["children"][0];
    EXPECT_STREQ(pet["name"].GetString(), "pet");
    EXPECT_EQ(pet["tag"].GetInt(), 3);
    EXPECT_EQ(pet["opacity"].GetInt(), 128);
    EXPECT_DOUBLE_EQ(pet["scaleX"].GetDouble(), -1.5);
    EXPECT_DOUBLE_EQ(pet["scaleY"].GetDouble(), 0.25);
    EXPECT_FALSE(pet["visible"].GetBool());
    EXPECT_TRUE(pet["children"].Empty());
    // A layer without a node keeps its key with a null value, so a reader can tell it from a layer
    // that was not listed.
    EXPECT_TRUE(doc["layers"]["MoxiUiLayer"].IsNull());
}

// The transfer library's messages carry how long the attempt took; a slower machine (or an
// emulated processor) wrote other numbers, so two dumps of one run differed.
TEST(StateDump, HttpErrorsLeaveOutTheElapsedTime) {
    // Pairs of the error as received and the text expected in the dump. The phrase goes together
    // with the space before it, and only when a number and a time unit follow "after": " after 19
    // ms" is cut, while "after 3 tries" and "after the reply" stay.
    const std::pair<const char*, const char*> cases[] = {
        {"Failed to connect to 127.0.0.1 port 1 after 19 ms: Couldn't connect to server",
         "Failed to connect to 127.0.0.1 port 1: Couldn't connect to server"},
        {"Operation timed out after 300 milliseconds with 0 out of 10 bytes received",
         "Operation timed out with 0 out of 10 bytes received"},
        {"Resolving timed out after 1000 milliseconds", "Resolving timed out"},
        {"HTTP status 404", "HTTP status 404"},
        {"retry after the reply", "retry after the reply"},
        {"after 5 ms", "after 5 ms"}, // no space before: not the library's phrase
        {"gave up after 3 tries", "gave up after 3 tries"},
        {"", ""},
    };
    for (const auto& [error, dumped] : cases) {
        StateDump d;
        d.http = {{1.0, "http://h/p", "t", 0, error}};
        // The parsed document is a temporary that lives to the end of this statement, so the
        // string pointer must be compared here and not stored for later.
        EXPECT_STREQ(parse(toJson(d))["http"][0]["error"].GetString(), dumped) << error;
    }
}

TEST(StateDump, NumbersThatAreNotFiniteStillGiveValidJson) {
    StateDump d;
    d.time = std::numeric_limits<double>::infinity();
    NodeEntry n;
    // JSON has no way to write infinity or NaN, and a bare inf or nan would make the whole file
    // unreadable, so such numbers are written as 0.
    n.x = std::nan("");
    d.layers = {{"MoxiBgLayer", n}};
    auto doc = parse(toJson(d));
    EXPECT_EQ(doc["time"].GetDouble(), 0.0);
    EXPECT_EQ(doc["layers"]["MoxiBgLayer"]["x"].GetDouble(), 0.0);
}

TEST(StateDump, GameStateListsEveryFieldOfTheRecord) {
    // The record is shared by the whole process, so it is reset before the test to get known
    // defaults, and again at the end to keep the 7 coins and the app list out of later tests.
    MoxiGame::resetForTesting();
    MoxiData::getInstance().setCoinNum(7);
    MoxiData::getInstance().setAppList({"pkg.a"});
    auto fields = collectGameState();
    // A field added to or removed from the collected record changes this count, so the number must
    // be updated with it.
    EXPECT_EQ(fields.size(), 28u);
    StateDump d;
    d.gameState = fields;
    auto doc = parse(toJson(d));
    EXPECT_EQ(doc["gameState"]["CoinNum"].GetInt(), 7);
    // Not set above: 2 is what the reset leaves in the record.
    EXPECT_EQ(doc["gameState"]["Pet"].GetInt(), 2);
    EXPECT_STREQ(doc["gameState"]["AppList"][0].GetString(), "pkg.a");
    MoxiGame::resetForTesting();
}

TEST(StateDump, WritesTheFileAndReportsAnUnwritablePath) {
    fctest::TempDir dir;
    std::string path = (dir.path() / "deep" / "state.json").string();
    // Nothing here creates the "deep" folder, so the writer has to make missing parent folders
    // itself.
    ASSERT_TRUE(writeStateFile(StateDump{}, path));
    EXPECT_EQ(fctest::readFile(path), toJson(StateDump{}));

    dir.write("file", "x");
    // "file" is a regular file, so no folder can be made at that path; the failure must come back
    // as false and not as an exception.
    EXPECT_FALSE(writeStateFile(StateDump{}, (dir.path() / "file" / "state.json").string()));
}
