// The walkthrough's hospital section played by the runner on the real game, from the map through
// the check-up and the whole maternity room back to the map. The title and the map are other
// parts' scenes; until they are in the game a stand-in of each (a start button, the five map
// steps) leads there, registered the way those parts register theirs.
#include "RunnerProcess.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <new>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

/// A scene view with buttons: a touch on one switches to its scene behind the curtain.
class StandInScene : public MoxiBaseView {
public:
    struct Button {
        const char* name;
        int tag;
        float x, y;
        int scene;
    };
    static StandInScene* create(const char* group, std::vector<Button> buttons) {
        auto* view = new (std::nothrow) StandInScene();
        if (view) {
            view->group_ = group;
            view->buttons_ = std::move(buttons);
        }
        return finishCreate(view);
    }
    void onRun() override {
        engine::Node* holder = this;
        if (group_) {
            holder = engine::Node::create();
            holder->setName(group_);
            addChild(holder);
        }
        for (const Button& b : buttons_) {
            auto* sprite = engine::Sprite::create("mainbtn_home.png");
            sprite->setName(b.name);
            sprite->setTag(b.tag);
            sprite->setPosition(b.x, b.y);
            holder->addChild(sprite);
        }
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        engine::Node* holder = group_ ? getChildByName(group_) : this;
        for (engine::Node* button : holder->getChildren()) {
            if (!getIsClickNode(button, touch->getLocation())) continue;
            for (const Button& b : buttons_)
                if (b.tag == button->getTag() && button->getName() == b.name) MoxiScreenManager::getInstance().changeScene(b.scene, true);
            return true;
        }
        return false;
    }

private:
    StandInScene() = default;
    const char* group_ = nullptr;
    std::vector<Button> buttons_;
};

/// The pack's walkthrough section between its marker line and the next marker.
std::string hospitalSection() {
    const std::string walk = fctest::readFile(fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough.txt");
    const std::string marker = "# --- hospital: check-up and maternity ---";
    const size_t start = walk.find(marker);
    if (start == std::string::npos) return {};
    const size_t end = walk.find("# --- ", start + marker.size());
    return walk.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The seed under which the stand-in opening below leaves the check-up drawing illness 1.
constexpr uint32_t kSeed = 4;

TEST(HospitalWalk, TheSectionPlaysTheCheckUpAndTheMaternityRoomBackToTheMap) {
    const std::string section = hospitalSection();
    ASSERT_FALSE(section.empty()) << "the walkthrough has no hospital section";

    fctest::TempDir dir;
    const int status = fctest::playTheGame(
        dir, "wait 4\nexpect-scene 2\ntap start\nwait 3\n" + section + "state final.json\n", kSeed, "hospital-walk", [] {
            MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
            if (!registry.hasSceneView(2))
                registry.setSceneView(2, [] { return StandInScene::create(nullptr, {{"start", -1, 540.f, 700.f, 3}}); });
            if (!registry.hasSceneView(3)) {
                registry.setSceneView(3, [] {
                    std::vector<StandInScene::Button> steps;
                    for (int step = 1; step <= 5; ++step)
                        steps.push_back({"step", step, 180.f * float(step), 1200.f, step + 3});
                    return StandInScene::create("step", steps);
                });
            }
        });
    ASSERT_EQ(status, 0);

    rapidjson::Document doc;
    const std::string text = fctest::readFile(dir.path() / "state.json");
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(doc["scene"].GetInt(), 3) << "back on the map";
    const auto& state = doc["gameState"];
    EXPECT_EQ(state["PetBingQing"].GetInt(), 1) << "the seed no longer draws the maternity room";
    EXPECT_EQ(state["PetWa"].GetInt(), 4);
    for (const char* nest : {"PetWo1", "PetWo2", "PetWo3", "PetWo4"}) {
        EXPECT_GE(state[nest].GetInt(), 1) << nest;
        EXPECT_LE(state[nest].GetInt(), 6) << nest;
    }
    EXPECT_TRUE(doc["store"]["trophy2_open"].GetBool()) << "the treatment trophy, saved";

    const std::set<std::string> played = fctest::playedEffects(doc);
    for (const char* sound : {"goujiao.mp3", "heart.mp3", "xiangji.mp3", "gaizhang.mp3", "hecai.mp3", "shua.mp3",
                              "guamao.mp3", "tumo.mp3", "tuodongchenggong.mp3", "lingling.mp3"})
        EXPECT_TRUE(played.count(sound)) << sound;
    std::multiset<std::string> calls;
    for (const auto& c : doc["hostCalls"].GetArray()) calls.insert(c["method"].GetString());
    EXPECT_GE(calls.count("showInterstitial"), 2u) << "the hospital and the trophy room ask for one each";
    EXPECT_GE(calls.count("showBanner"), 3u);

    for (int shot = 1; shot <= 10; ++shot) {
        char name[40];
        std::snprintf(name, sizeof name, "hospital-%02d-", shot);
        EXPECT_TRUE(fctest::hasFileStartingWith(dir.path(), name)) << name;
    }
}

} // namespace
