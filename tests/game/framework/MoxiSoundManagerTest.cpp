/*
 * Drives the sound manager and checks what reaches the audio backend, which records calls instead
 * of playing them. The tests compare two views that can differ: the manager's own list of loops,
 * and the effects still sounding in the backend. A stop by name works through the list, while a
 * stop of all effects acts on the sounds and leaves the list alone. The on/off switch and the
 * advertisement calls also act on the music. Each test starts with a new backend and a reset game,
 * because the engine and the manager are shared instances.
 */
#include "app/MoxiGame.h"
#include "framework/MoxiSoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioCall;
using engine::AudioOp;
using engine::EffectId;
using engine::RecordingAudioBackend;

/// The sound manager over a recording backend in which every file exists.
class MoxiSoundManagerTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, since the engine owns the backend afterwards. It
    // stays valid until TearDown sets another backend.
    void SetUp() override {
        auto backend = std::make_unique<RecordingAudioBackend>([] { return 0.0; });
        recorder = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        engine::AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/snd/" + name; });
        MoxiGame::resetForTesting();
    }
    void TearDown() override {
        // The game is reset while the recording backend is still installed, as in SetUp; replacing
        // the backend comes last and ends the life of what recorder points to.
        MoxiGame::resetForTesting();
        engine::AudioEngine::getInstance().setPathResolver(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
    }

    static MoxiSoundManager& sound() { return MoxiSoundManager::getInstance(); }

    /// Names of the effects still sounding, in start order.
    std::vector<std::string> sounding() const {
        // The backend lists live effects by id only, so each id is matched with the play call that
        // produced it to get the file name back.
        std::vector<std::string> names;
        for (EffectId id : recorder->liveEffects())
            for (const AudioCall& c : recorder->callsOf(AudioOp::PlayEffect))
                if (c.effect == id) names.push_back(c.file.name);
        return names;
    }
    // What the manager believes is looping, which can include entries that no longer sound.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const LOOPEFFECT& e : sound().getLoopEffects()) names.push_back(e.name);
        return names;
    }
    EffectId lastEffect() const { return recorder->callsOf(AudioOp::PlayEffect).back().effect; }
    bool musicPlaying() const { return engine::AudioEngine::getInstance().isBackgroundMusicPlaying(); }

    RecordingAudioBackend* recorder = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(MoxiSoundManagerTest, EffectsPlayOnceOrLoopAtUnitPitchCentrePanFullGain) {
    sound().onPlayEffect("click_btn.mp3");
    sound().onPlayLoopEffect("heart.mp3");
    auto plays = recorder->callsOf(AudioOp::PlayEffect);
    ASSERT_EQ(plays.size(), 2u);
    // The one-shot was started first and the loop second, so only index 1 may carry the loop flag.
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].params.loop, i == 1);
        EXPECT_FLOAT_EQ(plays[i].params.pitch, 1.0f);
        EXPECT_FLOAT_EQ(plays[i].params.pan, 0.0f);
        EXPECT_FLOAT_EQ(plays[i].params.gain, 1.0f);
    }
    ASSERT_EQ(sound().getLoopEffects().size(), 1u);
    // The listed channel has to be the id the backend gave out, because a later stop by name uses
    // it to reach the right sound.
    EXPECT_EQ(sound().getLoopEffects()[0].channel, plays[1].effect);
}

// With the switch off nothing may start, and nothing is listed for a later stop to find.
struct RefusedCase {
    const char* name;
    std::function<void(MoxiSoundManager&)> play;
};

// Runs one check over the three ways of starting an effect, so each of them has to respect the
// switch by itself.
class SwitchedOffTest : public MoxiSoundManagerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SwitchedOffTest, StartsNoEffect) {
    sound().onStopSound();
    // Drops the calls made by switching off, so that the counts below cover only what the tries
    // cause.
    recorder->clearCalls();
    // A fixed seed makes the tries repeatable. onRandomEffect plays on about one try in three, so
    // 12 tries would give about 4 starts if the switch were ignored.
    std::srand(7);
    for (int i = 0; i < 12; ++i) GetParam().play(sound());  // 12 tries give onRandomEffect its chances
    // A refused loop must not have left an entry behind; if it had, this stop would find it and
    // show up as a StopEffect call.
    sound().onStopLoopEffect("heart.mp3");

    EXPECT_TRUE(recorder->callsOf(AudioOp::PlayEffect).empty());
    EXPECT_TRUE(sound().getLoopEffects().empty());
    EXPECT_TRUE(recorder->callsOf(AudioOp::StopEffect).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ops, SwitchedOffTest,
    ::testing::Values(RefusedCase{"PlayEffect", [](MoxiSoundManager& s) { s.onPlayEffect("heart.mp3"); }},
                      RefusedCase{"PlayLoopEffect", [](MoxiSoundManager& s) { s.onPlayLoopEffect("heart.mp3"); }},
                      RefusedCase{"RandomEffect", [](MoxiSoundManager& s) { s.onRandomEffect(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Loops and music are treated differently: loops are stopped and forgotten, the music is only
// paused. One PlayMusic call over the whole test shows that switching on resumed the track where a
// restart would have made a second call.
TEST_F(MoxiSoundManagerTest, SwitchingOffStopsLoopsForGoodAndPausesTheMusic) {
    sound().onPlayBgSound("sound/bg.mp3");
    sound().onPlayLoopEffect("heart.mp3");
    sound().onStopSound();
    EXPECT_FALSE(sound().isEnabled());
    EXPECT_TRUE(sounding().empty());
    EXPECT_TRUE(sound().getLoopEffects().empty());
    EXPECT_FALSE(musicPlaying());

    sound().onPlaySound();
    EXPECT_TRUE(sound().isEnabled());
    EXPECT_TRUE(sounding().empty()) << "a loop stopped by the switch must not come back";
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(recorder->musicName(), "sound/bg.mp3") << "resumed, not restarted";
    EXPECT_EQ(recorder->callsOf(AudioOp::PlayMusic).size(), 1u);
}

// The music: started only by onPlayBgSound; the switch and the advertisement calls pause and resume.
struct MusicCase {
    const char* name;
    std::vector<std::function<void(MoxiSoundManager&)>> steps;
    bool playing;
};

class MusicTest : public MoxiSoundManagerTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicTest, EndsInTheExpectedState) {
    for (const auto& step : GetParam().steps) step(sound());
    EXPECT_EQ(musicPlaying(), GetParam().playing);
}

// These name the steps so that a row below reads as a sequence. They capture nothing, so sharing
// them between rows carries no state along.
const auto bg = [](MoxiSoundManager& s) { s.onPlayBgSound("sound/bg.mp3"); };
const auto off = [](MoxiSoundManager& s) { s.onStopSound(); };
const auto on = [](MoxiSoundManager& s) { s.onPlaySound(); };
const auto adClosed = [](MoxiSoundManager& s) { s.onPlayBgSoundAD(); };
const auto adOpened = [](MoxiSoundManager& s) { s.onStopBgSoundAD(); };

// Music started while off does not play after switching on, since it was stopped and a resume has
// nothing paused to continue. Music that was playing before the switch does come back. Closing an
// advertisement does not override the switch, but switching on also ends a pause that an
// advertisement asked for.
INSTANTIATE_TEST_SUITE_P(Sequences, MusicTest,
                         ::testing::Values(MusicCase{"Started", {bg}, true},
                                           MusicCase{"StartedWhileOff", {off, bg}, false},
                                           MusicCase{"StartedWhileOffThenOn", {off, bg, on}, false},
                                           MusicCase{"Off", {bg, off}, false},
                                           MusicCase{"OffOn", {bg, off, on}, true},
                                           MusicCase{"AdClosedWhileOff", {bg, off, adClosed}, false},
                                           MusicCase{"AdOpenedWhileOn", {bg, adOpened}, false},
                                           MusicCase{"AdOpenedThenClosed", {bg, adOpened, adClosed}, true},
                                           MusicCase{"AdOpenedWhileOffThenOn", {bg, off, adOpened, on}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the switch off the track is still handed to the backend and then stopped, so both a play
// and a stop are recorded. The false releaseData keeps the loaded track.
TEST_F(MoxiSoundManagerTest, MusicStartedWhileOffIsStoppedButKept) {
    sound().onStopSound();
    sound().onPlayBgSound("sound/bg.mp3");
    auto stops = recorder->callsOf(AudioOp::StopMusic);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].releaseData);
    EXPECT_TRUE(recorder->callsOf(AudioOp::PlayMusic)[0].params.loop);
}

// The list starts as pengwu, xi, pengwu. The first stop takes the oldest pengwu and leaves xi,
// pengwu; the second takes the other and leaves xi.
TEST_F(MoxiSoundManagerTest, SameNameTwiceNeedsTwoStopsOldestFirst) {
    sound().onPlayLoopEffect("pengwu.mp3");
    const EffectId first = lastEffect();
    sound().onPlayLoopEffect("xi.mp3");
    sound().onPlayLoopEffect("pengwu.mp3");
    const EffectId second = lastEffect();

    sound().onStopLoopEffect(std::string("peng") + "wu.mp3");  // compared as text, not by pointer
    EXPECT_EQ(recorder->callsOf(AudioOp::StopEffect).back().effect, first);
    EXPECT_EQ(listed(), (Strings{"xi.mp3", "pengwu.mp3"}));
    EXPECT_EQ(sounding(), (Strings{"xi.mp3", "pengwu.mp3"}));

    sound().onStopLoopEffect("pengwu.mp3");
    EXPECT_EQ(recorder->callsOf(AudioOp::StopEffect).back().effect, second);
    EXPECT_EQ(listed(), (Strings{"xi.mp3"}));

    // A name with no entry left and a name that was not listed at all must both pass without a
    // call to the backend.
    const size_t stopsBefore = recorder->callsOf(AudioOp::StopEffect).size();
    sound().onStopLoopEffect("pengwu.mp3");
    sound().onStopLoopEffect("nothing.mp3");
    EXPECT_EQ(recorder->callsOf(AudioOp::StopEffect).size(), stopsBefore);
    EXPECT_EQ(sounding(), (Strings{"xi.mp3"}));
}

// onStopAllEffect silences one-shots and loops alike but keeps the loop entries, so each loop
// still needs its own stop by name to leave the list.
TEST_F(MoxiSoundManagerTest, StopAllSilencesLoopsButAStopByNameStillRemovesThem) {
    sound().onPlayLoopEffect("lizilingling.mp3");
    sound().onPlayEffect("click_btn.mp3");
    sound().onStopAllEffect();
    EXPECT_TRUE(sounding().empty());
    EXPECT_EQ(listed(), (Strings{"lizilingling.mp3"}));

    sound().onStopLoopEffect("lizilingling.mp3");
    EXPECT_TRUE(sound().getLoopEffects().empty());
}

// Leaving the check-up twice while the heartbeat plays, then the third visit's stops: each stop
// by name takes one entry, oldest first, whether it still sounds or was quietened by a switch.
TEST_F(MoxiSoundManagerTest, EachStopByNameTakesOneEntryOldestFirstQuietOrNot) {
    // Holds the channel of each heartbeat in start order, so that the stops below can be checked
    // against exact ids as well as names.
    std::vector<EffectId> hearts;
    for (int visit = 0; visit < 2; ++visit) {
        sound().onPlayLoopEffect("heart.mp3");
        hearts.push_back(lastEffect());
        sound().onPlayLoopEffect("xi.mp3");
        sound().onStopAllEffect();  // the scene switch
    }
    EXPECT_EQ(listed(), (Strings{"heart.mp3", "xi.mp3", "heart.mp3", "xi.mp3"})) << "the list stands unchanged";
    sound().onPlayLoopEffect("heart.mp3");
    hearts.push_back(lastEffect());
    ASSERT_EQ(sounding(), (Strings{"heart.mp3"}));

    // The list is now heart, xi, heart, xi, heart, and only the last heart sounds. Stops 0 and 1
    // use up the quiet entries, so the sound goes on until stop 2 reaches the live one.
    for (size_t stop = 0; stop < 3; ++stop) {
        SCOPED_TRACE(stop);
        const size_t stopsBefore = recorder->callsOf(AudioOp::StopEffect).size();
        sound().onStopLoopEffect("heart.mp3");
        const auto stops = recorder->callsOf(AudioOp::StopEffect);
        ASSERT_EQ(stops.size(), stopsBefore + 1) << "one channel per call";
        EXPECT_EQ(stops.back().effect, hearts[stop]);
        EXPECT_EQ(sounding(), stop < 2 ? Strings{"heart.mp3"} : Strings{})
            << "the two quiet leftovers go first; the third stop ends the heartbeat";
    }
    EXPECT_EQ(listed(), (Strings{"xi.mp3", "xi.mp3"})) << "entries of other names stay";
}

// A quiet entry still holds its old channel, and stopping that channel must not touch sounds that
// were started later.
TEST_F(MoxiSoundManagerTest, StopByNameOfAQuietEntryLeavesOtherLiveSoundsAlone) {
    sound().onPlayLoopEffect("heart.mp3");
    sound().onStopAllEffect();
    sound().onPlayLoopEffect("pengwu.mp3");
    sound().onPlayEffect("click_btn.mp3");

    sound().onStopLoopEffect("heart.mp3");

    EXPECT_EQ(sounding(), (Strings{"pengwu.mp3", "click_btn.mp3"}));
    EXPECT_EQ(listed(), (Strings{"pengwu.mp3"}));
}

// Unlike onStopAllEffect, this goes through the list: the one-shot plays on, and the loops are
// both stopped and removed.
TEST_F(MoxiSoundManagerTest, StopAllLoopEffectsStopsEachLoopAndForgetsThem) {
    sound().onPlayLoopEffect("heart.mp3");
    sound().onPlayEffect("click_btn.mp3");
    sound().onPlayLoopEffect("xi.mp3");
    sound().onStopAllLoopEffect();
    EXPECT_TRUE(sound().getLoopEffects().empty());
    EXPECT_EQ(sounding(), (Strings{"click_btn.mp3"}));
}

// An empty path makes the play fail, so the entry carries kNoEffect as its channel. It is listed
// all the same, which lets the matching stop by name clear it as usual.
TEST_F(MoxiSoundManagerTest, LoopOfAMissingFileIsListedAndStopsQuietly) {
    engine::AudioEngine::getInstance().setPathResolver([](const std::string&) { return std::string(); });
    sound().onPlayLoopEffect("heart.mp3");
    ASSERT_EQ(sound().getLoopEffects().size(), 1u);
    EXPECT_EQ(sound().getLoopEffects()[0].channel, engine::kNoEffect);
    sound().onStopLoopEffect("heart.mp3");
    EXPECT_TRUE(sound().getLoopEffects().empty());
}

// rand decides twice per play: first whether (rand() % 3 == 2), then which tool (rand() % 4 + 1).
// The same seed replayed against that rule says exactly what must sound, in order.
TEST_F(MoxiSoundManagerTest, RandomEffectFollowsRandFromTheSeed) {
    const int tries = 60;
    for (unsigned seed : {1u, 12345u, 777u}) {
        std::srand(seed);
        Strings expected;
        // The second rand() is drawn only after a hit, so a miss uses one number and a hit two. An
        // extra or absent draw in onRandomEffect would shift the rest of the sequence and fail the
        // comparison.
        for (int i = 0; i < tries; ++i)
            if (std::rand() % 3 == 2) expected.push_back("tool" + std::to_string(std::rand() % 4 + 1) + ".mp3");

        recorder->clearCalls();
        // Seeding again gives the manager the same numbers. The expected list is computed here and
        // not written down because rand() differs between platforms.
        std::srand(seed);
        for (int i = 0; i < tries; ++i) sound().onRandomEffect();

        Strings played;
        for (const AudioCall& c : recorder->callsOf(AudioOp::PlayEffect)) {
            played.push_back(c.file.name);
            EXPECT_FALSE(c.params.loop);
        }
        EXPECT_EQ(played, expected) << "seed " << seed;
        // 60 tries give about 20 plays, so 9 to 31 pass. This guards against a seed for which both
        // lists match but are nearly empty.
        EXPECT_GT(played.size(), static_cast<size_t>(tries / 3 - 12)) << "seed " << seed;
        EXPECT_LT(played.size(), static_cast<size_t>(tries / 3 + 12)) << "seed " << seed;
        EXPECT_TRUE(sound().getLoopEffects().empty());
    }
}

// Preloading is passed on with the file name unchanged and must not start the music.
TEST_F(MoxiSoundManagerTest, PreloadsGoToTheAudioPlayer) {
    sound().onPreloadEffect("heart.mp3");
    sound().onPreloaderBgSound("sound/bg.mp3");
    ASSERT_EQ(recorder->callsOf(AudioOp::PreloadEffect).size(), 1u);
    EXPECT_EQ(recorder->callsOf(AudioOp::PreloadEffect)[0].file.name, "heart.mp3");
    ASSERT_EQ(recorder->callsOf(AudioOp::PreloadMusic).size(), 1u);
    EXPECT_EQ(recorder->callsOf(AudioOp::PreloadMusic)[0].file.name, "sound/bg.mp3");
    EXPECT_FALSE(musicPlaying());
}

} // namespace
