// The walkthrough's hospital section played by the runner on the real game, from the map through
// the check-up and the whole maternity room back to the map; the title's start button leads to
// the map.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

/// The pack's walkthrough section between its marker line and the next marker.
std::string hospitalSection() {
    const std::string walk = fctest::readFile(fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough.txt");
    const std::string marker = "# --- hospital: check-up and maternity ---";
    const size_t start = walk.find(marker);
    if (start == std::string::npos) return {};
    const size_t end = walk.find("# --- ", start + marker.size());
    return walk.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The seed under which the opening below leaves the check-up drawing illness 1.
constexpr uint32_t kSeed = 4;

TEST(HospitalWalk, TheSectionPlaysTheCheckUpAndTheMaternityRoomBackToTheMap) {
    const std::string section = hospitalSection();
    ASSERT_FALSE(section.empty()) << "the walkthrough has no hospital section";

    fctest::TempDir dir;
    const int status = fctest::playTheGame(
        dir, "wait 4\nexpect-scene 2\ntap start\nwait 3\n" + section + "state final.json\n", kSeed, "hospital-walk");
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
