// The pack's walkthrough section for the pet choice, the dress-up rooms and the show, played by
// the desktop runner on the real game. The map and the title come from other parts of the game:
// here a title with a start button and a map with the five step nodes the section taps stand in
// for them, so the section plays from the map as it does in the whole demo.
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

namespace {

namespace fs = std::filesystem;
using engine::Node;

/// A view whose sprites named "start" or "step" (tag = step) switch scenes when touched.
class StandInView : public MoxiBaseView {
public:
    static StandInView* create(bool map) {
        auto* v = new (std::nothrow) StandInView();
        if (v) v->map_ = map;
        return finishCreate(v);
    }
    void onRun() override {
        if (!map_) {
            add(this, "start", 0, 540.f, 900.f);
            return;
        }
        Node* steps = Node::create();
        steps->setName("step");
        addChild(steps);
        for (int i = 1; i <= 5; ++i) add(steps, "step", i, 540.f, 1700.f - 300.f * float(i));
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        std::vector<Node*> candidates{getChildByName("start")};
        if (Node* steps = getChildByName("step")) candidates = steps->getChildren();
        for (Node* n : candidates) {
            if (!n || !getIsClickNode(n, touch->getLocation())) continue;
            MoxiScreenManager::getInstance().changeScene(map_ ? n->getTag() + 3 : SCENE_MAP, true);
            return true;
        }
        return false;
    }

private:
    StandInView() = default;
    static void add(Node* parent, const char* name, int tag, float x, float y) {
        engine::Sprite* s = engine::Sprite::create("mainbtn_map.png");
        s->setName(name);
        s->setTag(tag);
        s->setPosition(x, y);
        parent->addChild(s);
    }
    bool map_ = false;
};

/// The lines of the pack's walkthrough from the section's marker to the next marker.
std::vector<std::string> section() {
    std::ifstream in(fs::path(FC_SOURCE_DIR) / "assets" / "demo" / "walkthrough.txt");
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# --- ", 0) == 0) {
            if (inside) break;
            inside = line == "# --- pet choice, dress-up rooms, show ---";
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

rapidjson::Document readJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    return doc;
}

class DressWalkthroughTest : public fctest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MoxiGame::resetForTesting();
        auto& registry = MoxiViewRegistry::getInstance();
        registry.setSceneView(SCENE_HOME, [] { return StandInView::create(false); });
        registry.setSceneView(SCENE_MAP, [] { return StandInView::create(true); });
        // The section alone: the rating prompt of every third map is the services' walk.
        registry.setHook(MoxiHook::RatingCheck, {});
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override {
        // Kept under the build folder, so a failed walk can be looked at.
        const fs::path keep = fs::path(FC_BINARY_DIR) / "test-shots" / "dress-walkthrough";
        fs::remove_all(keep);
        fs::create_directories(keep);
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), keep / entry.path().filename());
        fs::current_path(previous_);
        MoxiGame::resetForTesting();
        EngineFixture::TearDown();
    }

    fctest::TempDir dir_;
    fs::path previous_;
};

TEST_F(DressWalkthroughTest, TheSectionDressesTheGirlAndThePetAndReachesTheShow) {
    const std::vector<std::string> lines = section();
    ASSERT_FALSE(lines.empty()) << "the walkthrough has no section for the pet choice, dress-up rooms and show";
    // To the map through the stand-in title, then the section with a state dump at each return
    // to the map.
    std::ofstream script(dir_.path() / "play.txt");
    script << "wait 4\ntap start\nwait 3.5\n";
    int dumps = 0;
    for (const std::string& line : lines) {
        script << line << "\n";
        if (line == "expect-scene 3") script << "state step-" << dumps++ << ".json\n";
    }
    script.close();
    ASSERT_EQ(dumps, 5) << "the section starts on the map and comes back to it after each of its four steps";

    desktop::RunnerOptions options;
    options.headless = true;
    options.dataDir = (dir_.path() / "data").string();
    options.assetsDir = std::string(FC_BINARY_DIR) + "/assets";
    options.promo = desktop::PromoMode::Off;
    options.scriptFile = (dir_.path() / "play.txt").string();
    options.seed = 1;
    options.consent = true;
    desktop::Runner runner(options, options.assetsDir);
    ASSERT_EQ(runner.run(), desktop::kExitOk);

    struct Expect {
        const char* field;
        int value;
    };
    const std::vector<std::vector<Expect>> after = {
        {{"Pet", 2}, {"TouFa", 1}, {"LianYiQun", 1}, {"PetYiFu", 0}},
        {{"Pet", 3}, {"TouFa", 1}, {"PetYiFu", 0}},
        {{"Pet", 3}, {"TouFa", 3}, {"LianYiQun", 5}, {"ErHuan", 0}, {"PetYiFu", 0}},
        {{"Pet", 3}, {"TouFa", 3}, {"LianYiQun", 5}, {"PetYiFu", 4}, {"PetTouShi", 2}, {"PetXie", 0}},
        {{"Pet", 3}, {"TouFa", 3}, {"LianYiQun", 5}, {"PetYiFu", 4}, {"PetTouShi", 2}},
    };
    for (int i = 0; i < dumps; ++i) {
        SCOPED_TRACE(i);
        rapidjson::Document doc = readJson(dir_.path() / ("step-" + std::to_string(i) + ".json"));
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(doc["scene"].GetInt(), SCENE_MAP);
        for (const Expect& e : after[size_t(i)]) EXPECT_EQ(doc["gameState"][e.field].GetInt(), e.value) << e.field;
    }
    rapidjson::Document last = readJson(dir_.path() / "step-4.json");
    for (const char* trophy : {"trophy1_open", "trophy3_open", "trophy4_open"}) EXPECT_TRUE(last["store"][trophy].GetBool()) << trophy;
    for (const char* shot : {"pet-chosen.png", "girl-dressed.png", "pet-dressed.png", "pet-story.png", "show.png"})
        EXPECT_TRUE(fs::exists(dir_.path() / shot)) << shot;
}

} // namespace
