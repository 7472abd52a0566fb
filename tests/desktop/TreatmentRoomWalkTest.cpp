// The pack's visit scripts of the skin and intestines rooms played by the runner on the real game,
// each in a fresh run: the logo, the title, the map, the check-up, the room played to "next", and
// back to the map, checked in the state dump. Their lines up to "next" are the walkthrough's.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Visit {
    const char* script;  ///< in the pack's demo folder
    const char* section; ///< the walkthrough's marker line
    uint32_t seed;
    int illness;
    const char* shotPrefix;
    int shots;
    std::vector<const char*> sounds;
};

void PrintTo(const Visit& v, std::ostream* os) { *os << v.script; }

std::string demoFile(const char* name) { return fctest::readFile(fs::path(FC_ASSET_PACK_DIR) / "demo" / name); }

/// The lines of `text` from the one starting with `from` up to and including the first line that
/// is `to`.
std::string linesBetween(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    if (start == std::string::npos) return {};
    const size_t end = text.find("\n" + to + "\n", start);
    if (end == std::string::npos) return {};
    return text.substr(start, end + to.size() + 2 - start);
}

class TreatmentRoomWalk : public testing::TestWithParam<Visit> {};

TEST_P(TreatmentRoomWalk, TheVisitPlaysTheRoomToNextAndBackToTheMap) {
    const Visit& v = GetParam();
    const std::string script = demoFile(v.script);
    const std::string walk = demoFile("walkthrough.txt");
    const std::string played = linesBetween(script, "expect-scene 3\n# The map's curtain", "tap mainbtn_next");
    ASSERT_FALSE(played.empty()) << v.script << " has no visit up to next";
    const std::string section = linesBetween(walk, v.section, "tap mainbtn_next");
    ASSERT_FALSE(section.empty()) << "the walkthrough has no " << v.section;
    EXPECT_NE(section.find(played), std::string::npos) << "the script's visit is the walkthrough's section";

    fctest::TempDir dir;
    const int status = fctest::playTheGame(dir, script, v.seed, std::string(v.shotPrefix) + "-walk");
    ASSERT_EQ(status, 0);

    rapidjson::Document doc;
    const std::string text = fctest::readFile(dir.path() / "state.json");
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(doc["scene"].GetInt(), 3) << "back on the map";
    const auto& state = doc["gameState"];
    EXPECT_EQ(state["PetBingQing"].GetInt(), v.illness);
    if (v.illness == 2) {
        EXPECT_EQ(state["HuaWen"].GetInt(), 2) << "the pattern chosen from the strip";
    } else {
        EXPECT_EQ(state["PetType"].GetInt(), 1) << "pet 2 is a dog";
    }
    EXPECT_TRUE(doc["store"]["trophy2_open"].GetBool()) << "the treatment trophy, saved";

    const std::set<std::string> sounds = fctest::playedEffects(doc);
    for (const char* sound : v.sounds) EXPECT_TRUE(sounds.count(sound)) << sound;

    for (int shot = 1; shot <= v.shots; ++shot) {
        char name[40];
        std::snprintf(name, sizeof name, "%s-%02d-", v.shotPrefix, shot);
        EXPECT_TRUE(fctest::hasFileStartingWith(dir.path(), name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, TreatmentRoomWalk,
                         testing::Values(Visit{"skin-room.txt",
                                               "# --- hospital: skin room ---",
                                               1,
                                               2,
                                               "skin",
                                               8,
                                               {"tixudao.mp3", "guaiwu.mp3", "shua.mp3", "tumo.mp3", "pengwu.mp3",
                                                "jiandao.mp3", "lingling.mp3"}},
                                         Visit{"intestines-room.txt",
                                               "# --- hospital: intestines room ---",
                                               11,
                                               3,
                                               "belly",
                                               7,
                                               {"daojuchuxian.mp3", "tuodongchenggong.mp3", "shua.mp3", "pengwu.mp3",
                                                "xi.mp3", "chi.mp3", "lingling.mp3"}}),
                         [](const testing::TestParamInfo<Visit>& info) { return std::string(info.param.shotPrefix); });

} // namespace
