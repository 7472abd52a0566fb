#pragma once
// The pack's walkthrough sections played by the desktop runner on the real game, in this
// process. The map and the title come from other parts of the game: here a title with a start
// button and a map with the five step nodes the sections tap stand in for them, so a section
// plays from the map as it does in the whole demo.
#include "app/MoxiGame.h"
#include "desktop/Runner.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiViewRegistry.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace fctest {

/// A view whose sprites named "start" or "step" (tag = step) switch scenes when touched.
class WalkStandInView : public MoxiBaseView {
public:
    static WalkStandInView* create(bool map) {
        auto* v = new (std::nothrow) WalkStandInView();
        if (v) v->map_ = map;
        return finishCreate(v);
    }
    void onRun() override {
        if (!map_) {
            add(this, "start", 0, 540.f, 900.f);
            return;
        }
        engine::Node* steps = engine::Node::create();
        steps->setName("step");
        addChild(steps);
        for (int i = 1; i <= 5; ++i) add(steps, "step", i, 540.f, 1700.f - 300.f * float(i));
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        std::vector<engine::Node*> candidates{getChildByName("start")};
        if (engine::Node* steps = getChildByName("step")) candidates = steps->getChildren();
        for (engine::Node* n : candidates) {
            if (!n || !getIsClickNode(n, touch->getLocation())) continue;
            MoxiScreenManager::getInstance().changeScene(map_ ? n->getTag() + 3 : SCENE_MAP, true);
            return true;
        }
        return false;
    }

private:
    WalkStandInView() = default;
    static void add(engine::Node* parent, const char* name, int tag, float x, float y) {
        engine::Sprite* s = engine::Sprite::create("mainbtn_map.png");
        s->setName(name);
        s->setTag(tag);
        s->setPosition(x, y);
        parent->addChild(s);
    }
    bool map_ = false;
};

/// The lines of the pack's walkthrough from the section's marker line ("# --- <part> ---") to
/// the next marker.
inline std::vector<std::string> walkSection(const std::string& marker) {
    std::ifstream in(std::filesystem::path(FC_SOURCE_DIR) / "assets" / "demo" / "walkthrough.txt");
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# --- ", 0) == 0) {
            if (inside) break;
            inside = line == marker;
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

inline rapidjson::Document readWalkJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    return doc;
}

/// Plays scripts through the runner in this process, in a folder of its own whose files are kept
/// under the build folder in "test-shots/<shots>" afterwards, to be looked at.
class WalkthroughFixture : public EngineFixture {
protected:
    explicit WalkthroughFixture(std::string shots) : shots_(std::move(shots)) {}

    void SetUp() override {
        EngineFixture::SetUp();
        MoxiGame::resetForTesting();
        auto& registry = MoxiViewRegistry::getInstance();
        registry.setSceneView(SCENE_HOME, [] { return WalkStandInView::create(false); });
        registry.setSceneView(SCENE_MAP, [] { return WalkStandInView::create(true); });
        // The section alone: the rating prompt of every third map is the services' walk.
        registry.setHook(MoxiHook::RatingCheck, {});
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        const fs::path keep = fs::path(FC_BINARY_DIR) / "test-shots" / shots_;
        fs::remove_all(keep);
        fs::create_directories(keep);
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), keep / entry.path().filename());
        fs::current_path(previous_);
        MoxiGame::resetForTesting();
        EngineFixture::TearDown();
    }

    /// Writes `script` and plays it headless from a fresh data folder (consent given, seed 1, no
    /// promotion server); the runner's exit status.
    int play(const std::string& script) {
        std::ofstream(dir_.path() / "play.txt") << script;
        desktop::RunnerOptions options;
        options.headless = true;
        options.dataDir = (dir_.path() / "data").string();
        options.assetsDir = std::string(FC_BINARY_DIR) + "/assets";
        options.promo = desktop::PromoMode::Off;
        options.scriptFile = (dir_.path() / "play.txt").string();
        options.seed = 1;
        options.consent = true;
        desktop::Runner runner(options, options.assetsDir);
        return runner.run();
    }

    TempDir dir_;
    std::filesystem::path previous_;
    std::string shots_;
};

} // namespace fctest
