/*
 * Checks how the map's progress is opened, reported and stored, with every test going through the
 * singleton behind `maps()`.
 */
#include "../framework/GameStateFixture.h"

#include <filesystem>

namespace {

using fctest::GameStateFixture;

class MapManagerTest : public GameStateFixture {
protected:
    MapManager& maps() { return MapManager::getInstance(); }
};

TEST_F(MapManagerTest, FreshManagerHasSixClosedStepsAndNothingNew) {
    const auto& list = maps().getMapList();
    ASSERT_EQ(list.size(), 6u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, static_cast<int>(i) + 1);
        EXPECT_FALSE(list[i].open);
    }
    EXPECT_EQ(maps().getNewOpenMap(), 0);
}

TEST_F(MapManagerTest, GetMapOfAnUnknownIdIsAClosedStepWithThatId) {
    // The known ids run from 1 to 6, so 0 and 7 sit just outside each end.
    for (int id : {0, 7, -3}) {
        MAP_TYPE m = maps().getMap(id);
        EXPECT_EQ(m.id, id);
        EXPECT_FALSE(m.open);
    }
}

TEST_F(MapManagerTest, OpeningAClosedStepMarksItNewAndSavesAtOnce) {
    maps().onOpenMap(4);
    EXPECT_TRUE(maps().getMap(4).open);
    EXPECT_EQ(maps().getNewOpenMap(), 4);
    EXPECT_TRUE(onDisk().getBoolForKey("map4_open", false));
}

TEST_F(MapManagerTest, OpenOrUnknownStepChangesNothing) {
    maps().onOpenMap(2);
    maps().setNewOpenMap(0);
    // With the file from the first opening gone, a needless save by the calls below would show up
    // as a new file.
    std::filesystem::remove(storeFile());

    for (int id : {2, 0, 7}) maps().onOpenMap(id);

    EXPECT_EQ(maps().getNewOpenMap(), 0);
    EXPECT_FALSE(std::filesystem::exists(storeFile()));
}

TEST_F(MapManagerTest, OpenedStepSurvivesARestart) {
    maps().onOpenMap(5);
    relaunch();
    EXPECT_TRUE(maps().getMap(5).open);
    // The open flag is read back from the store; the new-step mark is not and starts at 0 again.
    EXPECT_EQ(maps().getNewOpenMap(), 0);
}

} // namespace
