#include "game/app/StartUpFixture.h"

#include <string>
#include <vector>

namespace {

// The check-up is left twice while its heartbeat loops; real switches silence it each time. On
// the third visit the room's two stops by name must end the heartbeat the player hears.
class LoopEffectAcrossScenesTest : public fctest::StartUpFixture {};

TEST_F(LoopEffectAcrossScenesTest, HeartbeatOfTheThirdVisitEndsWithTheRoomsTwoStops) {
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
    EXPECT_EQ(heartsSounding(), 0);
    s.onStopLoopEffect("heart.mp3");  // the camera step stops it again
    EXPECT_EQ(heartsSounding(), 0);
    advance(1.0);
    EXPECT_EQ(heartsSounding(), 0);
}

} // namespace
