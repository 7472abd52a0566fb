#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Vec2.h"
#include "engine/skeleton/SkeletonData.h"

#include <vector>

namespace engine {

/// The pose of one armature at one moment: each bone's local and world transform, each slot's
/// display, colour and mesh deformation, and the slots' drawing order, evaluated from the
/// setup pose and an optional animation (or two, while one fades in over the other).
///
/// World transforms are in the armature's own y-down space. A bone's world is its local
/// transform carried by its parent's world as its inherit flags allow; then the IK constraints
/// turn their bones, in the order the file lists them. The armature data must outlive the pose.
class SkeletonPose {
public:
    /// `skin` (null: the armature's default skin) is the one whose meshes the vertex-deform
    /// timelines move; it must belong to `armature`.
    explicit SkeletonPose(const ArmatureData& armature, const SkinData* skin = nullptr);

    /// Back to the setup pose.
    void setToSetupPose();
    /// Setup pose with `animation` applied at `frame` (key frame units, fractional).
    void apply(const AnimationData& animation, float frame);
    /// `animation` at `frame` taking over from `previous` at `previousFrame` (null: the setup
    /// pose): at `weight` 0 the pose is the previous one, at 1 the animation's. Bone transforms,
    /// colours and vertex offsets are mixed; display indices and drawing order are the animation's.
    void applyMix(const AnimationData* previous, float previousFrame, const AnimationData& animation, float frame,
                  float weight);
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
    const SkinData* skin() const { return skin_; }
    const std::vector<SkeletonTransform>& localTransforms() const { return now_.local; }
    const std::vector<AffineTransform>& worldTransforms() const { return world_; }
    const AffineTransform& boneWorld(int bone) const { return world_[static_cast<size_t>(bone)]; }
    int slotDisplayIndex(int slot) const { return now_.displayIndex[static_cast<size_t>(slot)]; }
    const SkeletonColor& slotColor(int slot) const { return now_.color[static_cast<size_t>(slot)]; }
    /// Slot indices back to front.
    const std::vector<int>& drawOrder() const { return now_.drawOrder; }
    /// World transform of the display a slot shows from `skin` (its bone's world after the
    /// display's own transform); the bone's world when the slot has no such display.
    AffineTransform slotDisplayWorld(int slot, const SkinData& skin) const;
    /// Vertex offsets of the mesh the slot shows now (`MeshData::deformLength()` values), or
    /// null when it shows none or no deform timeline moves it.
    const std::vector<float>* slotDeform(int slot) const;
    /// Vertices of the mesh the slot shows from `skin`, in the armature's y-down space: moved by
    /// the vertex offsets (only for the pose's own skin) in the mesh's own space, then by the
    /// display and bone transforms, or for a skinned mesh by its weighted bones. False, with
    /// `out` emptied, when the slot shows no mesh.
    bool meshVertices(int slot, const SkinData& skin, std::vector<Vec2>& out) const;

private:
    /// What the timelines set; the world transforms follow from it.
    struct Values {
        std::vector<SkeletonTransform> local;
        std::vector<int> displayIndex;
        std::vector<SkeletonColor> color;
        std::vector<int> drawOrder;
        std::vector<int> deformDisplay; ///< per slot: the display the offsets belong to, -1 none
        std::vector<std::vector<float>> deform;
    };

    void loadSetup(Values& v) const;
    void evaluate(const AnimationData* animation, float frame, Values& v) const;
    void updateWorld();
    AffineTransform boneWorldFrom(int bone) const;
    void solveIk(const IkConstraintData& ik);
    /// Works out again the world of every bone below `bone`, which keeps its own.
    void refreshBelow(int bone);

    const ArmatureData* armature_;
    const SkinData* skin_;
    int skinIndex_ = -1;
    Values now_;
    Values mixScratch_;
    std::vector<AffineTransform> world_;
    std::vector<char> marks_;
};

} // namespace engine
