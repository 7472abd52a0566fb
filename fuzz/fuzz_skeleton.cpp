// Skeleton reader fed arbitrary bytes: parsing, and posing every armature in every animation
// it accepts, must never crash, leak or index out of range.
#include "FuzzQuiet.h"

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    std::string_view json(reinterpret_cast<const char*>(data), size);
    std::optional<engine::SkeletonData> skeleton = engine::SkeletonData::parse(json, "fuzz");
    if (!skeleton) return 0;
    for (const engine::ArmatureData& armature : skeleton->armatures) {
        engine::SkeletonPose pose(armature);
        const engine::SkinData* skin = armature.defaultSkin();
        for (const engine::AnimationData& animation : armature.animations) {
            for (float seconds : {0.f, 0.37f, 5.f}) {
                pose.applyAtTime(animation, seconds);
                if (skin)
                    for (size_t s = 0; s < armature.slots.size(); ++s) (void)pose.slotDisplayWorld(static_cast<int>(s), *skin);
            }
            (void)engine::SkeletonPose::isFinishedAt(animation, armature.frameRate, 1.f);
        }
    }
    return 0;
}
