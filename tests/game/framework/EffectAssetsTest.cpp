#include "engine/base/AutoreleasePool.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// The built sample pack under the frame's search paths.
class EffectAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        engine::TextureCache::getInstance().removeAllTextures();
        auto& files = engine::FileUtils::getInstance();
        files.setSearchRoot(std::string(FC_BINARY_DIR) + "/assets/");
        files.setSearchPaths({"common", "sound", "particle"});
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::current().drain();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::FileUtils::getInstance().setSearchRoot("");
    }
};

TEST_F(EffectAssetsTest, EveryBurstLoadsWithItsPicture) {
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
    for (const char* file : {"common/hui.png", "common/tishi1_gongju.png", "common/tishi2_gongju.png", "tishi1_gongju.png",
                             "tishi2_gongju.png", "jiantou.png", "head.png", "xingxing.png"}) {
        SCOPED_TRACE(file);
        engine::Sprite* s = engine::Sprite::create(file);
        EXPECT_GT(s->getContentSize().width, 0.f);
    }
}

} // namespace
