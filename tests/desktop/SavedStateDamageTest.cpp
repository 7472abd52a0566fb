// The store a walk through the game leaves behind, damaged as a failing disk or a cut-off write
// would damage it: cut at every byte, with a NUL, garbage or half a byte-order mark added. After
// each start every entry holds the damaged file's value or its last-good copy's, consent given
// stays given, and the next start finds a sound file.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include "app/MoxiGame.h"
#include "framework/MoxiData.h"
#include "framework/MoxiLocalManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A first start that asks for consent, the rating given on the third map, the pet choice and
// the girl's dress-up room (trophies 1 and 3, each announced and leading to the trophy room,
// where its cup is dragged); every award and drop saves.
constexpr const char* kWalk = R"(host apps "org.sample.bakery,org.sample.castle"
wait 0.8
tap di/agree
wait 4
expect-scene 2
tap start
wait 3.2
expect-scene 3
tap jiangbei
wait 3.6
expect-scene 9
tap mainbtn_map
wait 3.2
tap jiangbei
wait 3.6
tap mainbtn_map
wait 3.2
expect-scene 3
tap bg/queren
wait 0.6
tap step/step#1
wait 5
expect-scene 4
tap xuan/chongwu#3
wait 2
tap mainbtn_next
wait 12
expect-scene 9
drag jiangbei#1 to 300 400
wait 0.5
tap mainbtn_map
wait 3
tap step/step#2
wait 3.5
expect-scene 5
tap mainbtn_next
wait 10
expect-scene 9
drag jiangbei#3 to 700 1500
wait 0.5
)";

using Values = std::map<std::string, engine::KeyValueStore::Value>;

Values valuesOf(const std::string& text) {
    const engine::KeyValueStore::Contents contents = engine::KeyValueStore::parse(text);
    EXPECT_TRUE(contents.whole()) << contents.problem;
    return contents.values;
}

void removeEverythingIn(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
}

TEST(SavedStateDamage, EveryDamagedStartKeepsEachEntryFromTheFileOrItsCopy) {
    fctest::TempDir dir;
    const fs::path walkData = dir.path() / "walk";
    dir.write("walk.txt", kWalk);
    const fctest::RunResult run =
        fctest::runRunner(dir, {"--headless", "--data", walkData.string(), "--script", (dir.path() / "walk.txt").string(),
                                "--consent", "no", "--promo", "off", "--seed", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string stored = fctest::readFile(walkData / "UserDefault.json");
    const std::string copy = fctest::readFile(walkData / "UserDefault.json.last-good");
    const Values newer = valuesOf(stored), older = valuesOf(copy);
    // What the walk saved: consent, rating, two cups won and placed.
    ASSERT_EQ(newer.at("yinsi_agree"), engine::KeyValueStore::Value(true));
    ASSERT_EQ(newer.at("has_pingfen"), engine::KeyValueStore::Value(true));
    ASSERT_EQ(newer.at("trophy1_open"), engine::KeyValueStore::Value(true));
    ASSERT_EQ(newer.at("trophy3_open"), engine::KeyValueStore::Value(true));
    ASSERT_NE(newer, older) << "the last drop changed a place";
    ASSERT_EQ(older.at("yinsi_agree"), engine::KeyValueStore::Value(true));

    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t cut = 0; cut < stored.size(); ++cut) damaged.push_back({std::string("cut at ") + std::to_string(cut), stored.substr(0, cut)});
    damaged.push_back({"a NUL added", stored + '\0'});
    damaged.push_back({"garbage added", stored + "\x13garbage\xff"});
    damaged.push_back({"half a byte-order mark added", stored + "\xEF\xBB"});
    damaged.push_back({"half a byte-order mark in front", "\xEF\xBB" + stored});
    damaged.push_back({"a NUL in the middle", stored.substr(0, stored.size() / 2) + '\0' + stored.substr(stored.size() / 2)});

    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(data.string());
    for (const auto& [what, content] : damaged) {
        SCOPED_TRACE(what);
        removeEverythingIn(data);
        dir.write("data/UserDefault.json", content);
        dir.write("data/UserDefault.json.last-good", copy);

        // A start: the store opened, the saved state read into the game.
        engine::KeyValueStore::resetInstance();
        MoxiGame::resetForTesting();
        engine::LogCapture log;
        MoxiLocalManager::getInstance().onReadLocal();
        const engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        ASSERT_TRUE(log.contains("is damaged", engine::LogLevel::Error));
        for (const auto& [key, value] : newer) {
            ASSERT_TRUE(store.hasKey(key)) << key;
            const auto& now = store.values().at(key);
            const auto old = older.find(key);
            ASSERT_TRUE(now == value || (old != older.end() && now == old->second)) << key;
        }
        ASSERT_EQ(store.values().size(), newer.size());
        ASSERT_TRUE(store.getBoolForKey("yinsi_agree", false)) << "consent given stays given";
        ASSERT_TRUE(store.getBoolForKey("has_pingfen", false));
        ASSERT_EQ(MoxiData::getInstance().getCoinNum(), store.getIntegerForKey("coin", -1));
        const TROPHY_TYPE cup3 = TrophyManager::getInstance().getTrophy(3);
        ASSERT_TRUE(cup3.open);
        ASSERT_EQ(cup3.x, store.getIntegerForKey("trophy3_x", -1));

        // What was kept was saved back: the next start reads it whole.
        engine::LogCapture next;
        const engine::KeyValueStore reopened((data / "UserDefault.json").string());
        ASSERT_FALSE(next.contains("damaged"));
        ASSERT_EQ(reopened.values(), store.values());
    }
    engine::KeyValueStore::resetInstance();
    MoxiGame::resetForTesting();
    files.setWritablePath("");
}

} // namespace
