#include "game/app/StartUpFixture.h"

#include <string>
#include <vector>

namespace {

// The check-up is left twice while its heartbeat loops; real switches quieten it each time and
// keep its entries. On the third visit each stop by name takes one entry, oldest first: the
// room's two stops take the quiet leftovers, and the heartbeat it started ends with a third
// stop or with the next switch.
class LoopEffectAcrossScenesTest : public fctest::StartUpFixture {};

TEST_F(LoopEffectAcrossScenesTest, SwitchesQuietenLoopsAndKeepTheirEntriesForTheStopsByName) {
    start(true);
    advance(6.0);
    ASSERT_EQ(screens().currentScene, SCENE_HOME);
    MoxiSoundManager& s = MoxiSoundManager::getInstance();
    auto heartsSounding = [this] {
        int n = 0;
        for (engine::EffectId id : sound->liveEffects())
            for (const engine::AudioCall& c : sound->callsOf(engine::AudioOp::PlayEffect))
                n += c.effect == id && c.file.name == "heart.mp3";
        return n;
    };

    for (int visit = 1; visit <= 2; ++visit) {
        screens().changeScene(SCENE_HOSPITAL, false);
        s.onPlayLoopEffect("heart.mp3");
        ASSERT_EQ(heartsSounding(), 1) << "visit " << visit;
        screens().changeScene(SCENE_MAP, false);
        EXPECT_EQ(heartsSounding(), 0) << "visit " << visit;
    }
    EXPECT_EQ(s.getLoopEffects().size(), 2u) << "the switch keeps the entries";

    screens().changeScene(SCENE_HOSPITAL, false);
    s.onPlayLoopEffect("heart.mp3");
    s.onStopLoopEffect("heart.mp3");  // the bar is full
    s.onStopLoopEffect("heart.mp3");  // the camera step stops it again
    EXPECT_EQ(heartsSounding(), 1) << "two stops took the two leftovers";
    ASSERT_EQ(s.getLoopEffects().size(), 1u);
    s.onStopLoopEffect("heart.mp3");
    EXPECT_EQ(heartsSounding(), 0);
    EXPECT_TRUE(s.getLoopEffects().empty());
}

} // namespace
