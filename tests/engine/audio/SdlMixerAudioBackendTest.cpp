/*
 * Plays generated WAV data through the SDL backend and checks what the AudioEngine facade and the
 * backend report. The fixture writes the sound files to a temporary directory, installs the
 * backend and a path resolver in the shared facade, and takes both out again after the test. The
 * tests start and stop sounds through the facade, then ask the backend itself whether an effect id
 * is still playing. SDL's dummy driver stands in for a sound device, so it has to be chosen before
 * the backend is made.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>

using namespace engine;

namespace {

// Appends the low bytes of value, least significant first, as WAV headers need: 22050 (0x5622) in
// 4 bytes becomes 22 56 00 00.
void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

/// A mono 16-bit PCM WAV with a sine tone.
std::string sineWav(double seconds, int rate = 22050) {
    // The cast drops a part sample: 0.05 s at 22050 Hz gives 1102.5, so 1102 samples and 2204
    // bytes of data.
    auto samples = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        putLe(data, static_cast<uint16_t>(v), 2);
    }
    std::string wav = "RIFF";
    // The RIFF size leaves out its own 8 bytes. WAVE (4), the fmt chunk (24) and the data header
    // (8) make 36, so 2204 data bytes give 2240.
    putLe(wav, 36 + static_cast<uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    putLe(wav, 16, 4);
    putLe(wav, 1, 2); // PCM
    putLe(wav, 1, 2); // mono
    putLe(wav, static_cast<uint32_t>(rate), 4);
    putLe(wav, static_cast<uint32_t>(rate * 2), 4);
    // Bytes per sample frame, then bits per sample; both must agree with the byte rate of rate * 2
    // above.
    putLe(wav, 2, 2);
    putLe(wav, 16, 2);
    wav += "data";
    putLe(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

template <class Pred>
bool waitFor(Pred pred, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    return pred();
}

/// The SDL backend on the dummy driver, installed in the facade with absolute paths.
class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs and must cope with nothing
        // having been installed.
        if (!SdlMixerAudioBackend::compiledIn()) GTEST_SKIP() << "engine built without SDL2_mixer";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto backend = std::make_unique<SdlMixerAudioBackend>();
        // Take the raw pointer before the move empties the unique_ptr; from then on the facade
        // owns the backend.
        sdl = backend.get();
        AudioEngine::getInstance().setBackend(std::move(backend));
        // The resolver captures the fixture, so TearDown has to clear it before dir is destroyed.
        // An empty result means the file does not exist.
        AudioEngine::getInstance().setPathResolver([this](const std::string& name) {
            auto path = dir.path() / name;
            return std::filesystem::exists(path) ? path.string() : std::string();
        });
        dir.write("short.wav", sineWav(0.05));
        dir.write("long.wav", sineWav(2.0));
        // This file exists, so it gets past the resolver and fails later, when its content is
        // read.
        dir.write("broken.wav", "RIFF not really a wave file");
    }
    void TearDown() override {
        AudioEngine::getInstance().setPathResolver(nullptr);
        AudioEngine::getInstance().setBackend(nullptr);
    }

    fctest::TempDir dir;
    SdlMixerAudioBackend* sdl = nullptr;
};

TEST_F(SdlMixerAudioBackendTest, PlaysAndStopsWavEffects) {
    auto& audio = AudioEngine::getInstance();
    ASSERT_TRUE(sdl->open());
    EffectId loop = audio.playEffect("long.wav", true, 1.0f, 0.5f, 0.5f);
    EffectId once = audio.playEffect("short.wav");
    ASSERT_NE(loop, kNoEffect);
    ASSERT_NE(once, kNoEffect);
    EXPECT_NE(loop, once);
    EXPECT_TRUE(sdl->isEffectPlaying(loop));
    EXPECT_TRUE(waitFor([&] { return !sdl->isEffectPlaying(once); }, 5.0)) << "a 50 ms sound ends";
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopEffect(loop);
    EXPECT_FALSE(sdl->isEffectPlaying(loop));
    audio.stopEffect(loop); // twice: ignored

    // Many at once: channels grow, ids stay unique.
    std::set<EffectId> ids;
    for (int i = 0; i < 40; ++i) ids.insert(audio.playEffect("long.wav"));
    // A failed play would leave kNoEffect in the set and a repeated id would collapse into one
    // entry, so a size of 40 proves that every play worked and got its own id.
    ids.erase(kNoEffect);
    EXPECT_EQ(ids.size(), 40u);
    // Unloading a file must also stop the effects that are still playing it.
    audio.unloadEffect("long.wav");
    for (EffectId id : ids) EXPECT_FALSE(sdl->isEffectPlaying(id));
    audio.stopAllEffects();
}

TEST_F(SdlMixerAudioBackendTest, PlaysPausesAndStopsMusic) {
    auto& audio = AudioEngine::getInstance();
    audio.preloadBackgroundMusic("long.wav");
    audio.playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// Stand-in sounds are WAV data under the names the game asks for: effects and music are
// recognised by their content, not by the name's ending.
TEST_F(SdlMixerAudioBackendTest, WavSoundsPlayWhateverTheFileIsCalled) {
    LogCapture log;
    auto& audio = AudioEngine::getInstance();
    for (const char* name : {"tone.mp3", "tone.ogg", "tone"}) {
        SCOPED_TRACE(name);
        dir.write(name, sineWav(2.0));
        const EffectId effect = audio.playEffect(name);
        EXPECT_NE(effect, kNoEffect);
        EXPECT_TRUE(sdl->isEffectPlaying(effect));
        audio.stopEffect(effect);
        audio.playBackgroundMusic(name, true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        audio.stopBackgroundMusic(true);
    }
    EXPECT_FALSE(log.contains("cannot", LogLevel::Warning));
}

TEST_F(SdlMixerAudioBackendTest, MissingOrBrokenFilesPlayNothing) {
    LogCapture log;
    auto& audio = AudioEngine::getInstance();
    EXPECT_EQ(audio.playEffect("nothere.wav"), kNoEffect);
    EXPECT_EQ(audio.playEffect("broken.wav"), kNoEffect);
    audio.playBackgroundMusic("nothere.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadEffect("broken.wav");
    audio.unloadEffect("nothere.wav");
    EXPECT_TRUE(log.contains("sound file not found: nothere.wav", LogLevel::Warning));
    EXPECT_TRUE(log.contains("broken.wav", LogLevel::Warning));
}

} // namespace
