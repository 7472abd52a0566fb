#include "game/GameFixture.h"

#include <algorithm>

namespace {

using GameStartTest = fctest::GameFixture;

// The real start-up with consent given: the logo first, then the title, on the game's own
// registry.
TEST_F(GameStartTest, ConsentGivenShowsTheLogoThenTheTitle) {
    start(true);
    EXPECT_EQ(currentScene(), 1);
    advance(3.0);
    EXPECT_EQ(currentScene(), 2);
    const auto methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "onAllInit"), 1);
    const engine::Image shot = screenshot();
    EXPECT_EQ(shot.width(), 1080u);
    EXPECT_EQ(shot.height(), 1920u);
}

} // namespace
