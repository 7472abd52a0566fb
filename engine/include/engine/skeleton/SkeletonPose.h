#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/skeleton/SkeletonData.h"

#include <vector>

namespace engine {

/// The pose of one armature at one moment: each bone's local and world transform and each
/// slot's display and colour, evaluated from the setup pose and an optional animation.
///
/// World transforms are in the armature's own y-down space; a bone's world is its local
/// transform followed by its parent's world. The armature data must outlive the pose.
class SkeletonPose {
public:
    explicit SkeletonPose(const ArmatureData& armature);

    /// Back to the setup pose.
    void setToSetupPose();
    /// Setup pose with `animation` applied at `frame` (key frame units, fractional).
    void apply(const AnimationData& animation, float frame);
    /// Setup pose with `animation` applied `seconds` after it started (see `frameAt`).
    void applyAtTime(const AnimationData& animation, float seconds);

    /// Where in the animation (in frames) playback is `seconds` after it started at `frameRate`:
    /// wraps round for ever when `playTimes` is 0, else stops on the last frame after
    /// `playTimes` rounds.
    static float frameAt(const AnimationData& animation, float frameRate, float seconds);
    /// The same with `playTimes` rounds in place of the animation's own (0 or less: for ever).
    static float frameAt(const AnimationData& animation, float frameRate, double seconds, int playTimes);
    /// True once an animation with a finite `playTimes` has played to its end.
    static bool isFinishedAt(const AnimationData& animation, float frameRate, float seconds);
    static bool isFinishedAt(const AnimationData& animation, float frameRate, double seconds, int playTimes);

    const ArmatureData& armature() const { return *armature_; }
    const std::vector<SkeletonTransform>& localTransforms() const { return local_; }
    const std::vector<AffineTransform>& worldTransforms() const { return world_; }
    const AffineTransform& boneWorld(int bone) const { return world_[static_cast<size_t>(bone)]; }
    int slotDisplayIndex(int slot) const { return displayIndex_[static_cast<size_t>(slot)]; }
    const SkeletonColor& slotColor(int slot) const { return color_[static_cast<size_t>(slot)]; }
    /// World transform of the display a slot shows from `skin` (its bone's world after the
    /// display's own transform); the bone's world when the slot has no such display.
    AffineTransform slotDisplayWorld(int slot, const SkinData& skin) const;

private:
    /// Setup values of every bone and slot, world transforms left as they were.
    void loadSetupValues();
    void updateWorld();

    const ArmatureData* armature_;
    std::vector<SkeletonTransform> local_;
    std::vector<AffineTransform> world_;
    std::vector<int> displayIndex_;
    std::vector<SkeletonColor> color_;
};

} // namespace engine
