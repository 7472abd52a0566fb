/*
 * Checks how saved progress moves between the game's in-memory managers and the key-value store on
 * disk. Tests put values on one side, run onReadLocal(), onWriteLocal() or a trophy award, and
 * compare the other side. onDisk() gives the saved file as a separate store, so what was written
 * is judged apart from the live instance, and relaunch() stands for starting the game again on the
 * same file. The managers are singletons shared by the whole process, so a test that wants to
 * prove loading has to relaunch or read again before it looks at them.
 */
#include "GameStateFixture.h"

#include "engine/base/Log.h"

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using engine::KeyValueStore;
using fctest::GameStateFixture;

// Every key of the saved state, spelled out: the names are the contract with installed games.
const std::vector<std::string> kIntegerKeys = {"coin",     "trophy1_x", "trophy1_y", "trophy2_x", "trophy2_y", "trophy3_x",
                                               "trophy3_y", "trophy4_x", "trophy4_y", "trophy5_x", "trophy5_y"};
// Six maps, twelve cards and five trophies make 23 flags; with the 11 integers that is 34 keys. A
// name belongs in one list only, since the lists also fix the stored type.
const std::vector<std::string> kBoolKeys = {
    "map1_open",         "map2_open",         "map3_open",         "map4_open",         "map5_open",
    "map6_open",         "collection1_open",  "collection2_open",  "collection3_open",  "collection4_open",
    "collection5_open",  "collection6_open",  "collection7_open",  "collection8_open",  "collection9_open",
    "collection10_open", "collection11_open", "collection12_open", "trophy1_open",      "trophy2_open",
    "trophy3_open",      "trophy4_open",      "trophy5_open"};

class SavedStateTest : public GameStateFixture {
protected:
    MoxiLocalManager& local() { return MoxiLocalManager::getInstance(); }
    // Looked up again on each call, so it stays valid after a test has called
    // KeyValueStore::resetInstance(); a reference kept across the reset would not be sure to.
    KeyValueStore& store() { return KeyValueStore::getInstance(); }

    // Uses EXPECT rather than ASSERT throughout, so one run reports every map, card and trophy
    // that is off, each with its id.
    void expectFirstLaunchState() {
        EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 0);
        // Map 1 is the one exception to "everything closed": a new player needs one step to begin
        // with.
        for (int id = 1; id <= 6; ++id) EXPECT_EQ(MapManager::getInstance().getMap(id).open, id == 1) << "map " << id;
        for (int id = 1; id <= 12; ++id) EXPECT_FALSE(CollectionManager::getInstance().getCollect(id).collected) << "card " << id;
        for (int id = 1; id <= 5; ++id) {
            TROPHY_TYPE t = TrophyManager::getInstance().getTrophy(id);
            EXPECT_FALSE(t.open) << "trophy " << id;
            EXPECT_EQ(t.x, 0) << "trophy " << id;
            EXPECT_EQ(t.y, 0) << "trophy " << id;
        }
    }
};

TEST_F(SavedStateTest, WritesExactlyTheSavedKeysWithTheirTypes) {
    local().onWriteLocal();
    const KeyValueStore disk = onDisk();
    const auto& values = disk.values();
    std::set<std::string> written;
    for (const auto& [k, v] : values) written.insert(k);
    std::set<std::string> expected(kIntegerKeys.begin(), kIntegerKeys.end());
    expected.insert(kBoolKeys.begin(), kBoolKeys.end());
    // Comparing whole sets fails on an extra key as well as on a missing one, so a new saved key
    // has to be added to the lists above.
    EXPECT_EQ(written, expected);
    for (const std::string& k : kIntegerKeys) {
        // Stops here on a missing key, because values.at(k) on the next check would throw.
        ASSERT_TRUE(values.count(k)) << k;
        EXPECT_TRUE(std::holds_alternative<int32_t>(values.at(k))) << k;
    }
    for (const std::string& k : kBoolKeys) {
        ASSERT_TRUE(values.count(k)) << k;
        EXPECT_TRUE(std::holds_alternative<bool>(values.at(k))) << k;
    }
}

TEST_F(SavedStateTest, EmptyStoreGivesTheFirstLaunchState) {
    local().onReadLocal();
    expectFirstLaunchState();
}

TEST_F(SavedStateTest, ReadsEveryStoredValueIntoTheRecordAndManagers) {
    // Only part of the keys is set, so the test also covers the defaults that stand beside stored
    // values.
    store().setIntegerForKey("coin", 42);
    store().setBoolForKey("map3_open", true);
    store().setBoolForKey("map6_open", true);
    store().setBoolForKey("collection1_open", true);
    store().setBoolForKey("collection10_open", true);
    store().setIntegerForKey("trophy2_x", -15);
    store().setIntegerForKey("trophy2_y", 900);
    store().setBoolForKey("trophy2_open", true);
    store().setIntegerForKey("trophy5_x", 7);

    local().onReadLocal();

    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 42);
    std::vector<bool> maps;
    for (const MAP_TYPE& m : MapManager::getInstance().getMapList()) maps.push_back(m.open);
    // In id order: 1 is open without being stored, 3 and 6 come from the store, and 2, 4 and 5
    // have no key and stay closed.
    EXPECT_EQ(maps, (std::vector<bool>{true, false, true, false, false, true}));
    std::vector<int> collected;
    for (const COLLECTION_TYPE& c : CollectionManager::getInstance().getCollectList())
        if (c.collected) collected.push_back(c.id);
    // Cards 1 and 10 are chosen together because "collection1" is a prefix of "collection10"; a
    // mix-up of the two keys would show here.
    EXPECT_EQ(collected, (std::vector<int>{1, 10}));
    TROPHY_TYPE t2 = TrophyManager::getInstance().getTrophy(2);
    EXPECT_EQ(t2.x, -15);
    EXPECT_EQ(t2.y, 900);
    EXPECT_TRUE(t2.open);
    TROPHY_TYPE t5 = TrophyManager::getInstance().getTrophy(5);
    // Trophy 5 has only its x stored, so y and open must fall back on their own instead of the
    // whole record being dropped.
    EXPECT_EQ(t5.x, 7);
    EXPECT_EQ(t5.y, 0);
    EXPECT_FALSE(t5.open);
}

TEST_F(SavedStateTest, MapStepOneIsOpenWhateverTheStoreSays) {
    store().setBoolForKey("map1_open", false);
    local().onReadLocal();
    EXPECT_TRUE(MapManager::getInstance().getMap(1).open);
    local().onWriteLocal();
    // The stored false has been replaced by true. The fallback is false, so a key that was not
    // written at all fails too.
    EXPECT_TRUE(onDisk().getBoolForKey("map1_open", false));
}

// A well-formed entry of the wrong type for a saved key is no value for it: the default, logged,
// and the file as it was kept aside before the next save writes over it. A float that is a
// whole number is that number.
TEST_F(SavedStateTest, ValuesOfTheWrongTypeAreLoggedAndTheFileKeptAside) {
    // Four saved keys with a type other than the expected one, plus "yinsi_agree", which is not a
    // key of the saved state and must still survive the save.
    const std::string content = R"({"coin":{"type":"string","value":"123"},)"
                                R"("map2_open":{"type":"int","value":1},)"
                                R"("trophy1_x":{"type":"float","value":240},)"
                                R"("trophy1_y":{"type":"float","value":310.5},)"
                                R"("yinsi_agree":{"type":"bool","value":true}})";
    dir_.write("UserDefault.json", content);
    // Capturing starts before the relaunch, since the type messages are logged while the file is
    // being read.
    engine::LogCapture log;
    relaunch();
    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 0);
    EXPECT_FALSE(MapManager::getInstance().getMap(2).open);
    EXPECT_EQ(TrophyManager::getInstance().getTrophy(1).x, 240);
    EXPECT_EQ(TrophyManager::getInstance().getTrophy(1).y, 0);
    for (const char* says : {R"("coin" holds a string where an int is read; the default is used)",
                             R"("map2_open" holds an int where a bool is read; the default is used)",
                             R"("trophy1_x" holds a float where an int is read; read as 240)",
                             R"("trophy1_y" holds a float where an int is read; the default is used)"})
        EXPECT_TRUE(log.contains(says, engine::LogLevel::Error)) << says;

    // The first save writes the defaults; the file as it was is kept aside.
    TrophyManager::getInstance().onOpenTrophy(3);
    // Collects the content of each file set aside. The comparison with a one-element list asks for
    // exactly one copy, identical byte for byte to what was there before the save.
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        if (e.path().filename().string().rfind("UserDefault.json.corrupt-", 0) == 0) aside.push_back(fctest::readFile(e.path()));
    EXPECT_EQ(aside, std::vector<std::string>{content});
    // 240 went in as a float and is now readable as an integer, so the save has settled its type.
    EXPECT_EQ(onDisk().getIntegerForKey("trophy1_x", -1), 240);
    EXPECT_TRUE(onDisk().getBoolForKey("yinsi_agree", false));
}

// A negative coin count is no count: read as 0, and logged.
TEST_F(SavedStateTest, ANegativeCoinCountReadsAsZero) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int; the plain
    // literal would have a wider type and the list could not be deduced.
    for (int stored : {-1, -2147483647 - 1}) {
        store().setIntegerForKey("coin", stored);
        // Created inside the loop, so the message for -1 cannot satisfy the check for the next
        // value.
        engine::LogCapture log;
        local().onReadLocal();
        EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 0) << stored;
        EXPECT_TRUE(log.contains("the stored coin count " + std::to_string(stored) + " is negative; read as 0",
                                 engine::LogLevel::Error));
    }
    // The two ends of the accepted range, 0 and the largest int, must pass through unchanged.
    store().setIntegerForKey("coin", 0);
    local().onReadLocal();
    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 0);
    store().setIntegerForKey("coin", 2147483647);
    local().onReadLocal();
    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 2147483647);
}

// Every write must reach the file by itself: a process killed right after an award keeps it.
TEST_F(SavedStateTest, EveryWriteIsFlushedToTheFile) {
    MoxiData::getInstance().setCoinNum(3);
    local().onWriteLocal();
    EXPECT_EQ(onDisk().getIntegerForKey("coin", -1), 3);
    // A second write with another value shows that later saves reach the file too, not just the
    // one that creates it.
    MoxiData::getInstance().setCoinNum(4);
    local().onWriteLocal();
    EXPECT_EQ(onDisk().getIntegerForKey("coin", -1), 4);
}

TEST_F(SavedStateTest, RoundTripThroughTheFileRestoresEverything) {
    MoxiData::getInstance().setCoinNum(120);
    // The lists are indexed from 0 and the ids start at 1: [3] is map 4 and [11] is card 12. The
    // edits go straight into the managers' own lists.
    MapManager::getInstance().getMapList()[3].open = true;
    CollectionManager::getInstance().getCollectList()[11].collected = true;
    TROPHY_TYPE& t4 = TrophyManager::getInstance().getTrophyList()[3];
    t4 = TROPHY_TYPE{4, 311, -42, true};
    local().onWriteLocal();

    relaunch();

    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 120);
    EXPECT_TRUE(MapManager::getInstance().getMap(1).open);
    EXPECT_TRUE(MapManager::getInstance().getMap(4).open);
    // Neighbours of the changed entries are checked as well, so a shift by one between index and
    // id would be caught.
    EXPECT_FALSE(MapManager::getInstance().getMap(5).open);
    EXPECT_TRUE(CollectionManager::getInstance().getCollect(12).collected);
    EXPECT_FALSE(CollectionManager::getInstance().getCollect(11).collected);
    TROPHY_TYPE back = TrophyManager::getInstance().getTrophy(4);
    EXPECT_EQ(back.x, 311);
    EXPECT_EQ(back.y, -42);
    EXPECT_TRUE(back.open);
    EXPECT_FALSE(TrophyManager::getInstance().getTrophy(3).open);
    // Only the coin count of the record is saved.
    EXPECT_EQ(MoxiData::getInstance().getPet(), 2);
}

// An award writes the whole set: every other key keeps the value that was read at launch.
TEST_F(SavedStateTest, AwardRewritesEveryKeyWithTheOtherValuesUnchanged) {
    // One counter runs through both lists. The integers get 10 to 20 and leave n at 11, so the
    // flags start with 11 % 3 = 2 (true), then 12 (false), 13 and 14 (true), 15 (false).
    int n = 0;
    for (const std::string& k : kIntegerKeys) store().setIntegerForKey(k, 10 + n++);
    for (const std::string& k : kBoolKeys) store().setBoolForKey(k, (n++ % 3) != 0);
    // Must be closed beforehand, or the award below would change nothing that the test could see.
    store().setBoolForKey("trophy2_open", false);
    store().setBoolForKey("map1_open", true);  // step 1 is read as open whatever is stored
    // The relaunch loads from the file, so the seeded values have to be there first.
    ASSERT_TRUE(store().flush());
    relaunch();
    const KeyValueStore before = onDisk();

    TrophyManager::getInstance().onOpenTrophy(2);

    const KeyValueStore after = onDisk();
    // Different fallbacks on the two sides: a key absent from both files gives -1 against -2 and
    // fails.
    for (const std::string& k : kIntegerKeys) EXPECT_EQ(after.getIntegerForKey(k, -1), before.getIntegerForKey(k, -2)) << k;
    for (const std::string& k : kBoolKeys) {
        if (k == "trophy2_open") {
            EXPECT_TRUE(after.getBoolForKey(k, false));
        } else {
            EXPECT_EQ(after.getBoolForKey(k, false), before.getBoolForKey(k, false)) << k;
            // With false as the fallback on both sides, a lost flag that had been false would
            // compare equal; this catches it.
            EXPECT_TRUE(after.hasKey(k)) << k;
        }
    }
}

TEST_F(SavedStateTest, CorruptStoreFileGivesDefaultsAndSavingStillWorks) {
    // Drops the live instance so that the next use builds a store from the damaged file.
    KeyValueStore::resetInstance();
    dir_.write("UserDefault.json", "{\"coin\": 5, \"map2_open\": tr\x01\xff");
    engine::LogCapture log;

    local().onReadLocal();
    // Even the coin entry that stands before the broken part is not salvaged: the count is 0, not
    // 5.
    expectFirstLaunchState();
    EXPECT_TRUE(log.contains("is damaged", engine::LogLevel::Error));

    TrophyManager::getInstance().onOpenTrophy(1);
    // Reading the award back after a relaunch proves that the save left a well-formed file in
    // place of the damaged one.
    relaunch();
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(1).open);
    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 0);
}

TEST_F(SavedStateTest, UnwritableFolderIsLoggedAndNothingCrashes) {
    // A regular file where the folder should be: no one, not even root, can create the store there.
    auto blocker = dir_.write("blocker", "x");
    // The path changes before the reset, so the next store instance is created with the unusable
    // folder already set.
    engine::FileUtils::getInstance().setWritablePath(blocker.string() + "/");
    KeyValueStore::resetInstance();
    engine::LogCapture log;

    local().onReadLocal();
    TrophyManager::getInstance().onOpenTrophy(2);

    // The award still counts in memory for the running game; only saving it fails.
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(2).open);
    EXPECT_TRUE(log.contains("saved state could not be written", engine::LogLevel::Error));
}

} // namespace
