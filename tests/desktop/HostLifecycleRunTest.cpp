// The runner's host lifecycle, notch and dialogs on the real game: leaving the app in the middle
// of a scene switch and coming back 30 s later, the title and the app wall under a notch, and
// the exit dialog beside the layers in the dump.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>

namespace {

rapidjson::Document dump(const fctest::TempDir& dir, const std::string& name) {
    return fctest::parseJsonFile(dir.path() / name);
}

/// The first dump entry of `list` whose `key` is `value`, or null.
const rapidjson::Value* first(const rapidjson::Value& list, const char* key, const std::string& value) {
    for (const auto& e : list.GetArray())
        if (value == e[key].GetString()) return &e;
    return nullptr;
}

/// The first node of a dumped tree (depth first) whose kind or name is `what`, or null.
const rapidjson::Value* findNode(const rapidjson::Value& node, const std::string& what) {
    if (what == node["kind"].GetString() || what == node["name"].GetString()) return &node;
    for (const auto& c : node["children"].GetArray())
        if (const rapidjson::Value* found = findNode(c, what)) return found;
    return nullptr;
}

// The title's start asks for the map 0.2 s after the release; the switch builds it after 1.1 s
// of game time. The app goes away 0.1 s into the switch and comes back 30 s later: the first
// frame back counts one frame, not the 30 s, so the switch goes on where it was.
TEST(HostLifecycleRun, LeavingInTheMiddleOfASwitchAndComingBackGoesOnWhereItWas) {
    fctest::TempDir dir;
    const std::string script = "wait 4\nexpect-scene 2\ntap start\nwait 0.3\nhost background\nwait 30\n"
                               "host foreground\nwait 0.0166667\nstate back.json\nwait 1.5\n";
    ASSERT_EQ(fctest::playTheGame(dir, script, 1, "host-lifecycle"), 0);

    const rapidjson::Document back = dump(dir, "back.json");
    ASSERT_TRUE(back.IsObject());
    const auto& main = back["layers"]["MoxiMainLayer"]["children"];
    ASSERT_EQ(main.Size(), 1u);
    EXPECT_STREQ(main[0]["kind"].GetString(), "HomeView") << "the title is still there behind the curtain";

    const rapidjson::Document end = dump(dir, "state.json");
    const auto* away = first(end["input"], "event", "background");
    const auto* returned = first(end["input"], "event", "foreground");
    ASSERT_TRUE(away && returned);
    const double tb = (*away)["t"].GetDouble(), tf = (*returned)["t"].GetDouble();
    EXPECT_NEAR(tf - tb, 30.0, 0.02);
    // The switch began with its stop of every effect, after the click.
    double tc = -1;
    for (const auto& s : end["sounds"].GetArray())
        if (std::string(s["op"].GetString()) == "stopAllEffects" && s["t"].GetDouble() > 4.0) {
            tc = s["t"].GetDouble();
            break;
        }
    ASSERT_GT(tc, 4.0);
    // Game time counted before leaving: up to the frame before the one that handled the
    // background; after coming back, from the first frame. The map is built once 1.1 s are
    // counted, and asks for the banner then.
    double built = -1;
    for (const auto& c : end["hostCalls"].GetArray())
        if (std::string(c["method"].GetString()) == "showBanner" && c["t"].GetDouble() > tf) {
            built = c["t"].GetDouble();
            break;
        }
    EXPECT_NEAR(built, tf + 1.1 - (tb - tc), 1e-3);
    EXPECT_EQ(end["scene"].GetInt(), 3);
}

// A notch of 80 pixels at the top: the title's customer-service button sits 80 lower, and the
// app wall's scroll area is 80 shorter with its close button 80 lower.
TEST(HostLifecycleRun, ANotchMovesTheCustomerServiceButtonAndTheAppWallsMarginDown) {
    struct Run {
        fctest::TempDir dir;
        double kefuY = 0, closeY = 0, scrollH = 0;
    } plain, notched;
    const std::string script = "wait 4\nexpect-scene 2\nstate title.json\nkey back\nwait 1.5\ntap more_apps\nwait 2\n"
                               "state wall.json\n";
    for (Run* r : {&plain, &notched}) {
        const std::string runs = r == &plain ? "plain" : "notched";
        std::vector<std::string> args = {"--headless", "--promo", "off", "--data", (r->dir.path() / "data").string(),
                                         "--consent", "yes", "--seed", "1", "--script",
                                         (r->dir.path() / "play.txt").string()};
        if (r == &notched) args.insert(args.end(), {"--safe-area", "80,0,0,0"});
        r->dir.write("play.txt", script);
        fctest::RunResult result = fctest::runRunnerIn(r->dir, args);
        ASSERT_EQ(result.status, 0) << runs << ": " << result.err;
        const rapidjson::Document title = dump(r->dir, "title.json");
        const auto* kefu = findNode(title["layers"]["MoxiMainLayer"], "KeFuBtnView");
        ASSERT_NE(kefu, nullptr) << runs;
        r->kefuY = (*kefu)["y"].GetDouble();
        const rapidjson::Document wall = dump(r->dir, "wall.json");
        ASSERT_TRUE(wall["layers"].HasMember("AppView")) << runs << ": the app wall lies on the scene, beside the layers";
        const auto& view = wall["layers"]["AppView"];
        const auto* close = findNode(view, "apps_shu_close");
        const auto* scroll = findNode(view, "ScrollView");
        ASSERT_TRUE(close && scroll) << runs;
        r->closeY = (*close)["y"].GetDouble();
        r->scrollH = (*scroll)["h"].GetDouble();
    }
    EXPECT_NEAR(plain.kefuY - notched.kefuY, 80.0, 1e-3);
    EXPECT_NEAR(plain.closeY - notched.closeY, 80.0, 1e-3);
    EXPECT_NEAR(plain.scrollH, 1920.0, 1e-3);
    EXPECT_NEAR(notched.scrollH, 1840.0, 1e-3);
}

// The exit dialog of the back key lies on the running scene itself, beside the five layers and
// the banner's two sprites: the dump lists it too.
TEST(HostLifecycleRun, TheDumpListsTheExitDialogBesideTheLayers) {
    fctest::TempDir dir;
    ASSERT_EQ(fctest::playTheGame(dir, "wait 4\nkey back\nwait 1\nstate open.json\n", 1, "exit-dialog-dump"), 0);
    const rapidjson::Document doc = dump(dir, "open.json");
    std::vector<std::string> names;
    for (auto it = doc["layers"].MemberBegin(); it != doc["layers"].MemberEnd(); ++it) names.push_back(it->name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"MoxiBgLayer", "MoxiMainLayer", "MoxiButtonLayer", "MoxiUiLayer",
                                               "MoxiEffectLayer", "Sprite", "Sprite#2", "TuiChuView"}));
    EXPECT_STREQ(doc["layers"]["Sprite"]["name"].GetString(), "banner_bg");
    EXPECT_STREQ(doc["layers"]["Sprite#2"]["name"].GetString(), "__ads");
    EXPECT_STREQ(doc["layers"]["TuiChuView"]["name"].GetString(), "tuichu_view");
    EXPECT_TRUE(doc["layers"]["TuiChuView"]["visible"].GetBool());
}

} // namespace
