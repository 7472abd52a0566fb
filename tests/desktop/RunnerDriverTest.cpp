// The runner in-process with a host driver standing in for the game's start-up: checks what
// reaches the game (start, touches, keys) and what the state dump reports back.
#include "app/MoxiGame.h"
#include "desktop/CommandLine.h"
#include "desktop/Runner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/MoxiBgLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiUiLayer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

/// Named like one of the game's layers, so the dump picks it up by class name.
class MoxiMainLayer : public engine::Node {
public:
    static MoxiMainLayer* create() {
        auto* layer = new MoxiMainLayer();
        layer->autorelease();
        return layer;
    }
};

struct Touch {
    engine::HostTouchPhase phase;
    int id;
    float x, y;
};

class FakeGame : public engine::HostDriver {
public:
    engine::HostStartInfo started;
    std::vector<Touch> touches;
    std::vector<std::pair<int, bool>> keys;
    int steps = 0;
    std::vector<float> dts;
    std::vector<std::string> lifecycle;
    std::string httpTag;
    long httpStatus = 0;

    void start(const engine::HostStartInfo& info) override {
        started = info;
        auto* scene = engine::Scene::create();
        auto* layer = MoxiMainLayer::create();
        layer->setName("main");
        layer->setPosition(0.f, 100.f); // lifted like the game lifts it over the banner
        auto* button = engine::Node::create();
        button->setName("button");
        button->setTag(9);
        button->setContentSize(engine::Size{100.f, 50.f});
        button->setPosition(200.f, 300.f);
        layer->addChild(button);
        scene->addChild(layer);
        auto* effects = engine::Layer::create();
        effects->setName("effects");
        scene->addChild(effects, 5);
        auto* helper = engine::Node::create(); // a scene child that is no layer
        helper->setName("http_request_node");
        scene->addChild(helper);
        engine::Director::getInstance().runWithScene(scene);

        auto& host = engine::HostBridge::getInstance();
        host.callVoid("showBanner");
        host.callString("getBannerHeight");
        engine::AudioEngine::getInstance().playBackgroundMusic("music/bg.mp3");
        engine::AudioEngine::getInstance().playEffect("sfx/click.mp3");
        const char* base = std::getenv("FC_PROMO_BASE_URL");
        engine::HttpClient::getInstance().send({std::string(base ? base : "") + "/port/api/appList?type=2", "http_xin_app", {}},
                                               [this](const engine::HttpResponse& r) {
                                                   httpTag = r.tag;
                                                   httpStatus = r.statusCode;
                                               });
    }
    void step(float dt) override {
        ++steps;
        dts.push_back(dt);
        engine::Director::getInstance().step(dt);
        // A call made inside the sixth frame: it ends at 0.1 s, the time a dump right after it shows.
        if (steps == 6) engine::HostBridge::getInstance().callVoid("onMore");
    }
    void touch(engine::HostTouchPhase phase, int id, float x, float y) override { touches.push_back({phase, id, x, y}); }
    void key(int code, bool down) override { keys.emplace_back(code, down); }
    void enterBackground() override { lifecycle.push_back("background at step " + std::to_string(steps)); }
    void enterForeground() override { lifecycle.push_back("foreground at step " + std::to_string(steps)); }
};

/// Plays `script` headless with `game` as the host driver, from a fresh data folder in `dir`, the
/// state dump written to `<dir>/state.json`; the runner's status.
int playWith(FakeGame& game, const fctest::TempDir& dir, const std::string& script, desktop::RunnerOptions options) {
    engine::Director::getInstance().reset();
    engine::KeyValueStore::resetInstance();
    MoxiGame::resetForTesting();
    engine::HostBridge::getInstance().setDriver(&game);
    dir.write("play.txt", script);
    options.headless = true;
    options.dataDir = (dir.path() / "data").string();
    options.scriptFile = (dir.path() / "play.txt").string();
    options.stateOut = (dir.path() / "state.json").string();
    int status = 0;
    {
        desktop::Runner runner(options, FC_ASSET_PACK_DIR);
        status = runner.run();
    }
    engine::HostBridge::getInstance().setDriver(nullptr);
    return status;
}

} // namespace

// In the background the host draws no frames; the first one back hands over the time away, as a
// host that measures its frames by the clock does.
TEST(RunnerWithDriver, TheHostsBackgroundStopsItsFramesAndTheFirstOneBackCarriesTheTimeAway) {
    FakeGame game;
    fctest::TempDir dir;
    desktop::RunnerOptions options;
    options.promo = desktop::PromoMode::Off;
    const int status = playWith(game, dir, "wait 0.1\nhost background\nwait 0.5\nhost foreground\nwait 0.1\n", options);
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    ASSERT_EQ(status, 0);

    // Frames 1 to 7 (the background arrives in the 7th), none for 0.5 s, then 37 to 42.
    EXPECT_EQ(game.lifecycle, (std::vector<std::string>{"background at step 7", "foreground at step 8"}));
    ASSERT_EQ(game.dts.size(), 13u);
    for (size_t i = 0; i < game.dts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(game.dts[i], i == 7 ? 0.5f : 1.f / 60.f, 1e-6f);
    }
    rapidjson::Document doc;
    doc.Parse(fctest::readFile(dir.path() / "state.json").c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_NEAR(doc["time"].GetDouble(), 0.7, 1e-6);
    const auto& input = doc["input"];
    ASSERT_EQ(input.Size(), 2u);
    EXPECT_STREQ(input[0]["event"].GetString(), "background");
    EXPECT_NEAR(input[0]["t"].GetDouble(), 7.0 / 60.0, 1e-6);
    EXPECT_STREQ(input[1]["event"].GetString(), "foreground");
    EXPECT_NEAR(input[1]["t"].GetDouble(), 37.0 / 60.0, 1e-6);
}

TEST(RunnerWithDriver, DrivesTheGameAndDumpsWhatItDid) {
    FakeGame game;
    fctest::TempDir dir;
    desktop::RunnerOptions options;
    options.windowWidth = 540;
    options.windowHeight = 960;
    engine::LogCapture log;
    const int status = playWith(game, dir, "wait 0.1\ntap main/button#9\nkey back\nwait 1.2\n", options);
    options.dataDir = (dir.path() / "data").string();
    options.stateOut = (dir.path() / "state.json").string();
    ASSERT_EQ(status, 0);

    EXPECT_EQ(game.started.width, 540);
    EXPECT_EQ(game.started.height, 960);
    EXPECT_EQ(game.started.writableDir, options.dataDir);
    EXPECT_EQ(game.started.assetRoot, FC_ASSET_PACK_DIR);
    EXPECT_EQ(game.steps, 79); // 6 frames of waiting, the tap's frame, 72 more of waiting

    // The button spans x 200..300 and y 400..450 (lifted layer) in the engine's y-up space; the
    // host sends touches from the top left, so its centre is (250, 960 - 425).
    ASSERT_EQ(game.touches.size(), 2u);
    EXPECT_EQ(game.touches[0].phase, engine::HostTouchPhase::Began);
    EXPECT_EQ(game.touches[1].phase, engine::HostTouchPhase::Ended);
    for (const Touch& t : game.touches) {
        EXPECT_EQ(t.id, 0);
        EXPECT_FLOAT_EQ(t.x, 250.f);
        EXPECT_FLOAT_EQ(t.y, 535.f);
    }
    EXPECT_EQ(game.keys, (std::vector<std::pair<int, bool>>{{engine::kHostKeyBack, true}, {engine::kHostKeyBack, false}}));
    EXPECT_EQ(game.httpTag, "http_xin_app");
    EXPECT_EQ(game.httpStatus, 200);
    EXPECT_TRUE(log.contains("host event banner-loaded")) << "a banner is reported 1 s after showBanner";

    rapidjson::Document doc;
    std::string text = fctest::readFile(options.stateOut);
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError()) << text;
    EXPECT_NEAR(doc["time"].GetDouble(), 79.0 / 60.0, 1e-6);

    // The banner reported loaded 1 s after showBanner reached the game's own callback.
    EXPECT_TRUE(doc["gameState"]["BannerSuccess"].GetBool());

    const auto& calls = doc["hostCalls"];
    ASSERT_EQ(calls.Size(), 3u);
    EXPECT_STREQ(calls[0]["method"].GetString(), "showBanner");
    EXPECT_STREQ(calls[0]["answer"].GetString(), "-");
    EXPECT_STREQ(calls[1]["method"].GetString(), "getBannerHeight");
    EXPECT_STREQ(calls[1]["answer"].GetString(), "100");
    EXPECT_STREQ(calls[2]["method"].GetString(), "onMore");
    EXPECT_NEAR(calls[2]["t"].GetDouble(), 0.1, 1e-6) << "a call carries the time of the frame it was made in";

    const auto& http = doc["http"];
    ASSERT_EQ(http.Size(), 1u);
    EXPECT_STREQ(http[0]["tag"].GetString(), "http_xin_app");
    EXPECT_EQ(http[0]["status"].GetInt(), 200);
    EXPECT_STREQ(http[0]["error"].GetString(), "");
    EXPECT_NEAR(http[0]["t"].GetDouble(), 1.0 / 60.0, 1e-6) << "headless runs deliver a reply in the first frame after its request";
    EXPECT_NE(std::string(http[0]["url"].GetString()).find("/port/api/appList?type=2"), std::string::npos);

    const auto& sounds = doc["sounds"];
    ASSERT_EQ(sounds.Size(), 2u);
    EXPECT_STREQ(sounds[0]["op"].GetString(), "playMusic");
    EXPECT_STREQ(sounds[0]["file"].GetString(), "music/bg.mp3");
    EXPECT_STREQ(sounds[1]["op"].GetString(), "playEffect");
    EXPECT_STREQ(sounds[1]["file"].GetString(), "sfx/click.mp3");

    const auto& layers = doc["layers"];
    ASSERT_TRUE(layers["MoxiMainLayer"].IsObject());
    EXPECT_EQ(layers["MoxiMainLayer"]["y"].GetDouble(), 100.0);
    const auto& button = layers["MoxiMainLayer"]["children"][0];
    EXPECT_STREQ(button["name"].GetString(), "button");
    EXPECT_EQ(button["tag"].GetInt(), 9);
    EXPECT_EQ(button["x"].GetDouble(), 200.0);
    EXPECT_EQ(button["y"].GetDouble(), 400.0);
    EXPECT_EQ(button["w"].GetDouble(), 100.0);
    EXPECT_EQ(button["h"].GetDouble(), 50.0);
    // Every child of the scene, in drawing order: the plain node beside the layers too.
    std::vector<std::string> names;
    for (auto it = layers.MemberBegin(); it != layers.MemberEnd(); ++it) names.push_back(it->name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"MoxiMainLayer", "Node", "Layer"}));
    EXPECT_STREQ(layers["Layer"]["name"].GetString(), "effects");
    EXPECT_STREQ(layers["Node"]["name"].GetString(), "http_request_node");
    EXPECT_EQ(button["scaleX"].GetDouble(), 1.0);

    // What the game received, each at the end of the frame that handled it: the tap's finger
    // went down in frame 7 and up in frame 8, with the back key; the banner's report came in
    // frame 61.
    struct Input {
        const char* event;
        int frame;
    };
    const Input expected[] = {{"touchBegan", 7}, {"touchEnded", 8}, {"keyBack", 8}, {"banner-loaded", 61}};
    const auto& input = doc["input"];
    ASSERT_EQ(input.Size(), 4u);
    for (rapidjson::SizeType i = 0; i < input.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(input[i]["event"].GetString(), expected[i].event);
        EXPECT_NEAR(input[i]["t"].GetDouble(), expected[i].frame / 60.0, 1e-6);
    }
    EXPECT_EQ(input[0]["x"].GetDouble(), 250.0);
    EXPECT_EQ(input[0]["y"].GetDouble(), 535.0);
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
}

TEST(RunnerWithDriver, AUserSetPromotionAddressStandsUnlessPromoIsGiven) {
    // The user's own promotion server, on loopback.
    httplib::Server own;
    std::atomic<int> asked{0};
    own.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content("{}", "application/json");
    });
    own.set_keep_alive_max_count(1); // stopping never waits on a kept-alive connection
    const int port = own.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { own.listen_after_bind(); });
    for (int i = 0; i < 2000 && !own.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string mine = "http://127.0.0.1:" + std::to_string(port);

    // One short run with `args`; the game's own request tells where its promotion server is.
    auto runWith = [&](const std::vector<std::string>& args) {
        asked = 0;
        engine::Director::getInstance().reset();
        engine::KeyValueStore::resetInstance();
        MoxiGame::resetForTesting();
        FakeGame game;
        engine::HostBridge::getInstance().setDriver(&game);
        fctest::TempDir dir;
        dir.write("play.txt", "wait 0.1\n");
        desktop::CommandLineResult parsed = desktop::parseCommandLine(args);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        desktop::RunnerOptions options = parsed.options;
        options.dataDir = (dir.path() / "data").string();
        options.scriptFile = (dir.path() / "play.txt").string();
        int status = 0;
        {
            desktop::Runner runner(options, FC_ASSET_PACK_DIR);
            status = runner.run();
        }
        engine::HostBridge::getInstance().setDriver(nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(game.httpStatus > 0, args.back() != "off") << "the game's request is answered where it went";
    };
    struct Case {
        std::vector<std::string> args;
        bool reachesMine;
    };
    const Case cases[] = {
        {{"--headless"}, true},
        {{"--headless", "--promo", "embedded"}, false},
        {{"--headless", "--promo", "off"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ::setenv("FC_PROMO_BASE_URL", mine.c_str(), 1);
        runWith(c.args);
        EXPECT_EQ(asked.load() > 0, c.reachesMine);
        ASSERT_NE(std::getenv("FC_PROMO_BASE_URL"), nullptr);
        EXPECT_EQ(std::getenv("FC_PROMO_BASE_URL"), mine) << "the setting is the user's again after the run";
    }
    // Without a setting of the user's, none is left behind either.
    ::unsetenv("FC_PROMO_BASE_URL");
    runWith({"--headless", "--promo", "off"});
    EXPECT_EQ(std::getenv("FC_PROMO_BASE_URL"), nullptr);
    ::unsetenv("FC_PROMO_BASE_URL");
    own.stop();
    serving.join();
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
}

namespace {

/// Starts like the game's start-up does: one scene with the game's own layers on it.
class LayeredGame : public engine::HostDriver {
public:
    void start(const engine::HostStartInfo&) override {
        auto* scene = engine::Scene::create();
        scene->addChild(MoxiBgLayer::getInstance());
        scene->addChild(::MoxiMainLayer::getInstance());
        scene->addChild(MoxiUiLayer::getInstance());
        scene->addChild(MoxiEffectLayer::getInstance());
        engine::Director::getInstance().runWithScene(scene);
    }
    void step(float dt) override { engine::Director::getInstance().step(dt); }
    void touch(engine::HostTouchPhase, int, float, float) override {}
    void key(int, bool) override {}
    void enterBackground() override {}
    void enterForeground() override {}
};

/// Runs `game` headless for 0.1 s with no promotion server, from a fresh data folder in `dir`,
/// the state dump written to `<dir>/state.json` (`options.stateOut`); the runner's status. The
/// engine and the game are reset before and after.
int runBriefly(engine::HostDriver& game, const fctest::TempDir& dir, desktop::RunnerOptions& options) {
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    engine::HostBridge::getInstance().setDriver(&game);
    options.headless = true;
    options.promo = desktop::PromoMode::Off;
    options.seconds = 0.1;
    options.dataDir = (dir.path() / "data").string();
    options.stateOut = (dir.path() / "state.json").string();
    const int status = desktop::Runner(options, FC_ASSET_PACK_DIR).run();
    engine::HostBridge::getInstance().setDriver(nullptr);
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    return status;
}

} // namespace

TEST(RunnerWithDriver, DumpsTheGamesOwnLayersByClassName) {
    LayeredGame game;
    fctest::TempDir dir;
    desktop::RunnerOptions options;
    options.windowWidth = 540;
    options.windowHeight = 960;
    ASSERT_EQ(runBriefly(game, dir, options), 0);

    rapidjson::Document doc;
    std::string text = fctest::readFile(options.stateOut);
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError()) << text;
    std::vector<std::string> names;
    for (auto it = doc["layers"].MemberBegin(); it != doc["layers"].MemberEnd(); ++it) {
        names.push_back(it->name.GetString());
        EXPECT_STREQ(it->value["kind"].GetString(), it->name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MoxiBgLayer", "MoxiMainLayer", "MoxiUiLayer", "MoxiEffectLayer"}));
}

namespace {

/// Sends two requests in its first frame: the first goes out to the network, the second is
/// refused at once and so is finished first.
class TwoRequestsGame : public engine::HostDriver {
public:
    std::vector<std::string> delivered;

    void start(const engine::HostStartInfo&) override {
        engine::Director::getInstance().runWithScene(engine::Scene::create());
        const char* base = std::getenv("FC_PROMO_BASE_URL");
        auto record = [this](const engine::HttpResponse& r) { delivered.push_back(r.tag); };
        engine::HttpClient::getInstance().send({std::string(base ? base : "") + "/port/api/appList?type=2", "first", {}}, record);
        engine::HttpClient::getInstance().send({"ftp://127.0.0.1/", "second", {}}, record);
    }
    void step(float dt) override { engine::Director::getInstance().step(dt); }
    void touch(engine::HostTouchPhase, int, float, float) override {}
    void key(int, bool) override {}
    void enterBackground() override {}
    void enterForeground() override {}
};

} // namespace

// Under emulation the transfers finished in another order from run to run, and so did the dump.
TEST(RunnerWithDriver, RepliesOfOneFrameReachTheGameInTheOrderSent) {
    TwoRequestsGame game;
    fctest::TempDir dir;
    desktop::RunnerOptions options;
    ASSERT_EQ(runBriefly(game, dir, options), 0);

    EXPECT_EQ(game.delivered, (std::vector<std::string>{"first", "second"}));
    rapidjson::Document doc;
    std::string text = fctest::readFile(options.stateOut);
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError()) << text;
    ASSERT_EQ(doc["http"].Size(), 2u);
    EXPECT_STREQ(doc["http"][0]["tag"].GetString(), "first");
    EXPECT_STREQ(doc["http"][1]["tag"].GetString(), "second");
    EXPECT_NEAR(doc["http"][1]["t"].GetDouble(), 1.0 / 60.0, 1e-6) << "both in the first frame after the requests";
}
