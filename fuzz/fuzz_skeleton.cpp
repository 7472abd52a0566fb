// Skeleton reader fed arbitrary bytes: parsing, and posing every armature in every animation
// it accepts (alone and fading in over another, IK and inherit flags included), with the mesh
// vertices of every slot, must never crash, leak or index out of range.
#include "FuzzQuiet.h"

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzQuietLog();
    std::string_view json(reinterpret_cast<const char*>(data), size);
    std::optional<engine::SkeletonData> skeleton = engine::SkeletonData::parse(json, "fuzz");
    if (!skeleton) return 0;
    std::vector<engine::Vec2> vertices;
    for (const engine::ArmatureData& armature : skeleton->armatures) {
        engine::SkeletonPose pose(armature);
        const engine::SkinData* skin = armature.defaultSkin();
        auto look = [&] {
            for (int slot : pose.drawOrder()) {
                if (!skin) continue;
                (void)pose.slotDisplayWorld(slot, *skin);
                (void)pose.slotDeform(slot);
                (void)pose.meshVertices(slot, *skin, vertices);
            }
        };
        look();
        const engine::AnimationData* previous = nullptr;
        for (const engine::AnimationData& animation : armature.animations) {
            for (float seconds : {0.f, 0.37f, 5.f}) {
                pose.applyAtTime(animation, seconds);
                look();
            }
            pose.applyMix(previous, 3.5f, animation, 1.25f, 0.4f);
            look();
            previous = &animation;
            (void)engine::SkeletonPose::isFinishedAt(animation, armature.frameRate, 1.f);
        }
    }
    return 0;
}
