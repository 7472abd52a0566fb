// The runner in-process with a host driver standing in for the game's start-up: checks what
// reaches the game (start, touches, keys) and what the state dump reports back.
#include "app/MoxiGame.h"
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
#include <rapidjson/document.h>

#include <cstdlib>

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
        engine::Director::getInstance().step(dt);
        // A call made inside the sixth frame: it ends at 0.1 s, the time a dump right after it shows.
        if (steps == 6) engine::HostBridge::getInstance().callVoid("onMore");
    }
    void touch(engine::HostTouchPhase phase, int id, float x, float y) override { touches.push_back({phase, id, x, y}); }
    void key(int code, bool down) override { keys.emplace_back(code, down); }
    void enterBackground() override {}
    void enterForeground() override {}
};

} // namespace

TEST(RunnerWithDriver, DrivesTheGameAndDumpsWhatItDid) {
    engine::Director::getInstance().reset();
    engine::KeyValueStore::resetInstance();
    MoxiGame::resetForTesting();
    FakeGame game;
    engine::HostBridge::getInstance().setDriver(&game);
    fctest::TempDir dir;
    dir.write("play.txt", "wait 0.1\ntap main/button#9\nkey back\nwait 1.2\n");
    desktop::RunnerOptions options;
    options.headless = true;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.dataDir = (dir.path() / "data").string();
    options.scriptFile = (dir.path() / "play.txt").string();
    options.stateOut = (dir.path() / "state.json").string();
    engine::LogCapture log;
    int status = 0;
    {
        desktop::Runner runner(options, FC_ASSET_PACK_DIR);
        status = runner.run();
    }
    engine::HostBridge::getInstance().setDriver(nullptr);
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
    // Only the layers there are, in drawing order; the plain node beside them is none.
    std::vector<std::string> names;
    for (auto it = layers.MemberBegin(); it != layers.MemberEnd(); ++it) names.push_back(it->name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"MoxiMainLayer", "Layer"}));
    EXPECT_STREQ(layers["Layer"]["name"].GetString(), "effects");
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

} // namespace

TEST(RunnerWithDriver, DumpsTheGamesOwnLayersByClassName) {
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    LayeredGame game;
    engine::HostBridge::getInstance().setDriver(&game);
    fctest::TempDir dir;
    desktop::RunnerOptions options;
    options.headless = true;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.promo = desktop::PromoMode::Off;
    options.seconds = 0.1;
    options.dataDir = (dir.path() / "data").string();
    options.stateOut = (dir.path() / "state.json").string();
    int status = desktop::Runner(options, FC_ASSET_PACK_DIR).run();
    engine::HostBridge::getInstance().setDriver(nullptr);
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    ASSERT_EQ(status, 0);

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
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    TwoRequestsGame game;
    engine::HostBridge::getInstance().setDriver(&game);
    fctest::TempDir dir;
    desktop::RunnerOptions options;
    options.headless = true;
    options.promo = desktop::PromoMode::Off;
    options.seconds = 0.1;
    options.dataDir = (dir.path() / "data").string();
    options.stateOut = (dir.path() / "state.json").string();
    int status = desktop::Runner(options, FC_ASSET_PACK_DIR).run();
    engine::HostBridge::getInstance().setDriver(nullptr);
    engine::Director::getInstance().reset();
    MoxiGame::resetForTesting();
    ASSERT_EQ(status, 0);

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
