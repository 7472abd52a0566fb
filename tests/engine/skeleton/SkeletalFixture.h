#pragma once

#include "engine/platform/FileUtils.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletalFactory.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace fctest {

/// The engine running with the shared sample files on the search paths.
class SkeletalFixture : public EngineFixture {
protected:
    static constexpr const char* kSkeleton = "dragonbones/DragonBoy/DragonBoy_ske.json";
    static constexpr const char* kAtlas = "dragonbones/DragonBoy/DragonBoy_tex.json";
    static constexpr const char* kPicture = "dragonbones/DragonBoy/DragonBoy_tex.png";

    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().addSearchPath(sharedFormat("").string());
    }

    /// The sample loaded into `factory` and its armature built; null when anything failed.
    engine::ArmatureDisplay* buildDragon(engine::SkeletalFactory& factory) {
        if (!factory.loadSkeletonData(kSkeleton) || !factory.loadTextureAtlas(kAtlas)) return nullptr;
        return factory.buildArmatureDisplay("Dragon");
    }
};

} // namespace fctest
