/*
 * Checks the built asset pack and not the game's logic: the particle lists, pictures and sounds
 * named here must be found through the search paths and load. The fixture points the file, texture
 * and director singletons at the pack and clears them again, because they outlive a single test.
 * The sound test compares the files' bytes first and then plays them, if the mixer is part of the
 * build.
 */
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiEffectManager.h"
#include "framework/StepEndView.h"
#include "framework/ToolView.h"
#include "scenes/trophy/TrophyOpenView.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

/// The built sample pack under the frame's search paths.
class EffectAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cached textures are dropped before the test so that a picture loaded earlier cannot hide
        // a file that is missing from the pack.
        engine::Director::getInstance().reset();
        engine::TextureCache::getInstance().removeAllTextures();
        auto& files = engine::FileUtils::getInstance();
        files.setSearchRoot(std::string(FC_BINARY_DIR) + "/assets/");
        files.setSearchPaths({"common", "sound", "particle"});
    }
    void TearDown() override {
        // Users go before resources: first the director's scene, then autoreleased objects such as
        // the sprites and particle systems made in a test, then the textures they held.
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::current().drain();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::FileUtils::getInstance().setSearchRoot("");
    }
};

TEST_F(EffectAssetsTest, EveryBurstLoadsWithItsPicture) {
    // No two lists share a particle count, so a file that is loaded in place of another is
    // noticed.
    const std::pair<const char*, int> lists[] = {
        {"xiaoxing.plist", 30},  {"sanhua1.plist", 40},   {"sanhua2.plist", 42},   {"sanhua3.plist", 44},
        {"wancheng1.plist", 60}, {"wancheng2.plist", 62}, {"wancheng3.plist", 64}, {"wancheng4.plist", 66},
        {"texiao1.plist", 50},
    };
    for (const auto& [file, count] : lists) {
        SCOPED_TRACE(file);
        engine::ParticleSystem* p = engine::ParticleSystem::create(file);
        EXPECT_EQ(p->getTotalParticles(), count);
        EXPECT_NE(p->getTexture(), nullptr);
        EXPECT_TRUE(p->isActive());
        EXPECT_TRUE(p->isBlendAdditive());
    }
}

TEST_F(EffectAssetsTest, TheHintAndSheetPicturesAreThereUnderBothNames) {
    // A name with the folder is found from the search root itself, the bare one through the
    // "common" search path. Two of the pictures are asked for in both ways.
    for (const char* file : {"common/hui.png", "common/tishi1_gongju.png", "common/tishi2_gongju.png", "tishi1_gongju.png",
                             "tishi2_gongju.png", "jiantou.png", "head.png", "xingxing.png"}) {
        SCOPED_TRACE(file);
        engine::Sprite* s = engine::Sprite::create(file);
        EXPECT_GT(s->getContentSize().width, 0.f);
    }
}

// Every effect the game plays is a stand-in tone in the pack, found through the search paths
// and decoded by the mixer although its name ends in ".mp3"; each sounds different.
TEST_F(EffectAssetsTest, EverySoundEffectIsADistinctToneTheMixerPlays) {
    // Being a set, it counts a file name shared by several constants once; otherwise the size
    // comparison below would fail for a sound that is used in two places.
    const std::set<std::string> names = {
        MoxiButtonLayer::kClickSound, MoxiButtonLayer::kCheerSound, MoxiButtonLayer::kNextSound,
        MoxiEffectManager::kChime,    StepEndView::kCheerSound,     ToolView::kClickSound,
        TrophyOpenView::kCupSound,    TrophyOpenView::kOpenSound,   "tool1.mp3",
        "tool2.mp3",                  "tool3.mp3",                  "tool4.mp3",
    };
    std::set<std::string> contents;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
        ASSERT_FALSE(path.empty());
        const std::string bytes = fctest::readFile(path);
        // "RIFF" is the mark that a WAV file begins with.
        EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
        contents.insert(bytes);
    }
    // Two names with identical bytes would leave one entry fewer in contents than in names.
    EXPECT_EQ(contents.size(), names.size());

    // Placed after the byte checks, so a build without the mixer still verifies the files.
    if (!engine::SdlMixerAudioBackend::compiledIn()) GTEST_SKIP() << "engine built without SDL2_mixer";
    // Set before the backend is made, because SDL reads it when it opens the audio device. The
    // dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Begins before the backend exists, so warnings logged while it starts up are caught as well
    // as those from playing.
    engine::LogCapture log;
    auto& audio = engine::AudioEngine::getInstance();
    audio.setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
    for (const std::string& name : names) EXPECT_NE(audio.playEffect(name), engine::kNoEffect) << name;
    audio.stopAllEffects();
    // The engine is a singleton and would otherwise carry this backend into later tests.
    audio.setBackend(nullptr);
    EXPECT_FALSE(log.contains("sound", engine::LogLevel::Warning));
}

} // namespace
