/*
 * Follows a trophy from award to announcement through the TrophyManager singleton, checking both
 * its memory and the file it writes. onOpenTrophy marks a trophy won, saves, and leaves its id in
 * a single waiting slot; getIsNewOpenTrophy then empties that slot by running the popup callback
 * and passes on whether a popup opened. The tests install small lambdas as that callback, so the
 * outcome is chosen here and no view is needed.
 */
#include "../framework/GameStateFixture.h"

#include "engine/base/Log.h"

#include <filesystem>

namespace {

using fctest::GameStateFixture;

class TrophyManagerTest : public GameStateFixture {
protected:
    TrophyManager& trophies() { return TrophyManager::getInstance(); }
};

TEST_F(TrophyManagerTest, FreshManagerHasFiveUnwonUnplacedTrophies) {
    const auto& list = trophies().getTrophyList();
    ASSERT_EQ(list.size(), 5u);
    // Ids start at 1 while the list starts at 0: trophy 3 is element 2.
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, static_cast<int>(i) + 1);
        EXPECT_FALSE(list[i].open);
        EXPECT_EQ(list[i].x, 0);
        EXPECT_EQ(list[i].y, 0);
    }
    EXPECT_EQ(trophies().getNewOpenTrophy(), 0);
}

TEST_F(TrophyManagerTest, AwardMarksWonWaitingAndSavesAtOnce) {
    MoxiLocalManager::getInstance().onReadLocal();
    MoxiData::getInstance().setCoinNum(9);
    trophies().onOpenTrophy(3);

    EXPECT_TRUE(trophies().getTrophy(3).open);
    EXPECT_EQ(trophies().getNewOpenTrophy(), 3);
    auto disk = onDisk();
    // The fallback differs from the expected value here and in the reads below, so a missing key
    // fails instead of passing as a match.
    EXPECT_TRUE(disk.getBoolForKey("trophy3_open", false));
    // The whole set is written, the other records unchanged.
    EXPECT_EQ(disk.getIntegerForKey("coin", -1), 9);
    EXPECT_TRUE(disk.hasKey("trophy1_open"));
    EXPECT_FALSE(disk.getBoolForKey("trophy1_open", true));
    EXPECT_TRUE(disk.getBoolForKey("map1_open", false));
    EXPECT_TRUE(disk.hasKey("collection12_open"));
}

TEST_F(TrophyManagerTest, TrophyIsAwardedOnlyOnce) {
    trophies().setOpenTrophyPopup([] { return true; });
    trophies().onOpenTrophy(3);
    // Uses up the waiting id, so the 0 checked below shows that the second award did not set it
    // again.
    EXPECT_TRUE(trophies().getIsNewOpenTrophy());
    // With the file gone, its reappearance would reveal a save by the repeated award.
    std::filesystem::remove(storeFile());

    trophies().onOpenTrophy(3);

    EXPECT_EQ(trophies().getNewOpenTrophy(), 0);
    EXPECT_FALSE(std::filesystem::exists(storeFile())) << "a repeated award must not save";
}

TEST_F(TrophyManagerTest, UnknownIdsChangeNothing) {
    // 0 and 6 lie just outside the valid range of 1 to 5.
    for (int id : {0, -1, 6, 100}) {
        trophies().onOpenTrophy(id);
        trophies().changeTrophyPosition(id, 5, 5);
        EXPECT_EQ(trophies().getNewOpenTrophy(), 0) << id;
        // An unknown id yields a blank record carrying the id asked for, so a caller cannot tell
        // from the id that no such trophy exists.
        TROPHY_TYPE t = trophies().getTrophy(id);
        EXPECT_EQ(t.id, id);
        EXPECT_FALSE(t.open);
        EXPECT_EQ(t.x, 0);
    }
    for (const TROPHY_TYPE& t : trophies().getTrophyList()) EXPECT_FALSE(t.open) << t.id;
    EXPECT_FALSE(std::filesystem::exists(storeFile()));
}

TEST_F(TrophyManagerTest, LaterAwardReplacesTheWaitingOne) {
    trophies().onOpenTrophy(1);
    trophies().onOpenTrophy(4);
    EXPECT_EQ(trophies().getNewOpenTrophy(), 4);
    EXPECT_TRUE(trophies().getTrophy(1).open);
    EXPECT_TRUE(trophies().getTrophy(4).open);
}

TEST_F(TrophyManagerTest, NothingWaitingOpensNoPopup) {
    int built = 0;
    trophies().setOpenTrophyPopup([&] { ++built; return true; });
    EXPECT_FALSE(trophies().getIsNewOpenTrophy());
    // A negative id counts as nothing waiting, just like 0.
    trophies().setNewOpenTrophy(-2);
    EXPECT_FALSE(trophies().getIsNewOpenTrophy());
    EXPECT_EQ(built, 0);
}

TEST_F(TrophyManagerTest, WaitingTrophyOpensOnePopupThatSeesItsId) {
    std::vector<int> shownIds;
    trophies().setOpenTrophyPopup([&] {
        // The slot must still hold the id while the callback runs; clearing it earlier would
        // record 0 here instead of 2.
        shownIds.push_back(TrophyManager::getInstance().getNewOpenTrophy());
        return true;
    });
    trophies().onOpenTrophy(2);

    EXPECT_TRUE(trophies().getIsNewOpenTrophy());
    EXPECT_FALSE(trophies().getIsNewOpenTrophy());
    EXPECT_EQ(shownIds, (std::vector<int>{2}));
    EXPECT_EQ(trophies().getNewOpenTrophy(), 0);
}

// A switch must never be refused for good: a popup that cannot be built drops the award.
TEST_F(TrophyManagerTest, PopupThatCannotBeBuiltLetsTheSwitchGoOnAndClearsTheWait) {
    trophies().setOpenTrophyPopup([] { return false; });
    trophies().onOpenTrophy(5);
    engine::LogCapture log;

    // False means no popup took over. The slot is emptied anyway, but the trophy stays won.
    EXPECT_FALSE(trophies().getIsNewOpenTrophy());

    EXPECT_EQ(trophies().getNewOpenTrophy(), 0);
    EXPECT_TRUE(trophies().getTrophy(5).open);
    EXPECT_TRUE(log.contains("trophy 5", engine::LogLevel::Warning));
}

TEST_F(TrophyManagerTest, ChangeTrophyPositionStoresAndSavesAtOnce) {
    // Trophy 1 has not been won here: a position is stored whether or not the trophy is open, and
    // negative coordinates are kept.
    trophies().changeTrophyPosition(1, 250, -30);
    TROPHY_TYPE t = trophies().getTrophy(1);
    EXPECT_EQ(t.x, 250);
    EXPECT_EQ(t.y, -30);
    auto disk = onDisk();
    EXPECT_EQ(disk.getIntegerForKey("trophy1_x", 0), 250);
    EXPECT_EQ(disk.getIntegerForKey("trophy1_y", 0), -30);
}

TEST_F(TrophyManagerTest, AwardAndPlaceSurviveARestartButTheWaitDoesNot) {
    trophies().onOpenTrophy(3);
    trophies().changeTrophyPosition(3, 100, 200);
    // Only the won flag and the position come back from the store; the waiting id lives in memory.
    relaunch();
    TROPHY_TYPE t = trophies().getTrophy(3);
    EXPECT_TRUE(t.open);
    EXPECT_EQ(t.x, 100);
    EXPECT_EQ(t.y, 200);
    EXPECT_EQ(trophies().getNewOpenTrophy(), 0);
}

} // namespace
