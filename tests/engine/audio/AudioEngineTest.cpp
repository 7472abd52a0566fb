/*
 * Checks the AudioEngine facade against a backend that records calls instead of playing sound. A
 * request goes through the facade, which resolves the file name to a path, and then to the
 * recorder, which notes operation, time, file and parameters. Tests set the clock by hand, make
 * calls and compare the record or the set of live effects. The facade is a singleton, so backend
 * and resolver are installed before a test and removed after it.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

/// The facade with a recording backend on a hand-driven clock and a resolver that knows a few names.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock lambda reads the fixture's field at the time of a call, so assigning to now is
        // enough to move time on.
        auto backend = std::make_unique<RecordingAudioBackend>([this] { return now; });
        // Taken before ownership moves to the facade, since the unique_ptr is empty afterwards.
        // The raw pointer must not be used once TearDown has replaced the backend.
        recorder = backend.get();
        audio().setBackend(std::move(backend));
        audio().setPathResolver([](const std::string& name) {
            // An empty path is the resolver's way of saying that the file does not exist.
            return name == "missing.mp3" || name == "gone.wav" ? std::string() : "/assets/" + name;
        });
    }
    void TearDown() override {
        audio().setPathResolver(nullptr);
        // The backend's clock captures this fixture, so it must not stay in the singleton after
        // the fixture is gone.
        audio().setBackend(nullptr);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    double now = 0.0;
    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioEngineTest, RecordsEveryCallWithItsTimeAndAnswer) {
    audio().playBackgroundMusic("sound/bg.mp3", true);
    now = 0.5;
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    now = 1.25;
    EffectId id = audio().playEffect("heart.mp3", true, 1.0f, -0.5f, 0.75f);
    now = 2.0;
    audio().stopEffect(id);
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    const auto& calls = recorder->calls();
    // The four queries for playing music are recorded along with the six commands, which is why
    // StopMusic is at index 8 and not 5.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].op, AudioOp::PlayMusic);
    EXPECT_EQ(calls[0].time, 0.0);
    EXPECT_EQ(calls[0].file.name, "sound/bg.mp3");
    EXPECT_EQ(calls[0].file.path, "/assets/sound/bg.mp3");
    EXPECT_TRUE(calls[0].params.loop);
    EXPECT_EQ(calls[1].op, AudioOp::IsMusicPlaying);
    EXPECT_EQ(calls[1].time, 0.5);
    EXPECT_TRUE(calls[1].playing);
    EXPECT_EQ(calls[2].op, AudioOp::PlayEffect);
    EXPECT_EQ(calls[2].time, 1.25);
    EXPECT_EQ(calls[2].effect, id);
    EXPECT_TRUE(calls[2].params.loop);
    EXPECT_FLOAT_EQ(calls[2].params.pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[2].params.gain, 0.75f);
    EXPECT_EQ(calls[3].op, AudioOp::StopEffect);
    EXPECT_EQ(calls[3].effect, id);
    EXPECT_EQ(calls[3].time, 2.0);
    EXPECT_EQ(calls[8].op, AudioOp::StopMusic);
    EXPECT_FALSE(calls[8].releaseData);
    EXPECT_TRUE(recorder->liveEffects().empty());
}

TEST_F(AudioEngineTest, EffectIdsAreUniqueAndNonZeroEvenAfterStops) {
    std::set<EffectId> seen;
    for (int i = 0; i < 50; ++i) {
        EffectId id = audio().playEffect(i % 2 ? "a.mp3" : "b.mp3");
        EXPECT_NE(id, kNoEffect);
        // insert reports false for an id seen before. Stopping some effects along the way frees
        // their ids, which must still not be handed out again.
        EXPECT_TRUE(seen.insert(id).second) << "id reused: " << id;
        if (i % 3 == 0) audio().stopEffect(id);
        if (i % 10 == 9) audio().stopAllEffects();
    }
}

TEST_F(AudioEngineTest, MissingFileLogsOnceAndPlaysNothing) {
    LogCapture log;
    EXPECT_EQ(audio().playEffect("missing.mp3"), kNoEffect);
    EXPECT_EQ(audio().playEffect("missing.mp3", true), kNoEffect);
    audio().playBackgroundMusic("gone.wav");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    EXPECT_TRUE(log.contains("sound file not found: missing.mp3", LogLevel::Warning));
    EXPECT_TRUE(log.contains("gone.wav", LogLevel::Warning));
    int lines = 0;
    // Adds 1 for a record that mentions the name. Two requests were made, so a warning per request
    // would give 2.
    for (const auto& r : log.records()) lines += r.message.find("missing.mp3") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one warning per missing name";
    EXPECT_TRUE(recorder->liveEffects().empty());
    // The request still reaches the backend, so a test can see what the game asked for.
    auto plays = recorder->callsOf(AudioOp::PlayEffect);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].file.found());
    EXPECT_EQ(plays[0].effect, kNoEffect);
}

TEST_F(AudioEngineTest, StopAllAndUnloadEndOnlyTheirEffects) {
    EffectId a = audio().playEffect("a.mp3", true);
    EffectId b = audio().playEffect("b.mp3", true);
    EffectId a2 = audio().playEffect("a.mp3");
    audio().unloadEffect("a.mp3");
    // Unloading works by file: both the looping and the single run of a.mp3 end, while b stays
    // live.
    EXPECT_EQ(recorder->liveEffects(), std::vector<EffectId>{b});
    audio().stopEffect(a);  // already gone: ignored
    audio().stopEffect(a2);
    audio().pauseAllEffects();
    EXPECT_TRUE(recorder->effectsPaused());
    audio().resumeAllEffects();
    EXPECT_FALSE(recorder->effectsPaused());
    audio().stopAllEffects();
    EXPECT_TRUE(recorder->liveEffects().empty());
}

TEST_F(AudioEngineTest, ResumeWithoutStartedMusicStaysSilent) {
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("bg.mp3", false);
    audio().stopBackgroundMusic(true);
    // Stopping must also forget the music, or this resume would start it again as if it had been
    // paused.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(recorder->callsOf(AudioOp::StopMusic).at(0).releaseData);
}

} // namespace
