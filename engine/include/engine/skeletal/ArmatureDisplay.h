#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One picture a slot can show: a rectangle of an atlas texture and where it sits in the
/// display's own space.
struct ArmaturePart {
    RefPtr<Texture2D> texture; ///< null: the display shows nothing (missing region or picture)
    PixelRect rect;            ///< in texture pixels, y from the top row
    /// From the rectangle's y-up drawing space ((0, 0)-(rect size)) to the display's y-down
    /// space, whose origin is the display's transform origin.
    AffineTransform toDisplay;
};

/// A node showing one armature of loaded skeleton data, posed and animated.
///
/// The armature's origin is the node's origin; the file's y-down space is turned to the scene's
/// y-up one. Slots are drawn back to front in the node's own draw, each with the picture its
/// current display index selects and its colour and alpha multiplied by the node's displayed
/// colour and opacity. Animations advance on the node's update (the director's clock) while the
/// node is in the running scene, at the armature's frame rate. Built by `SkeletalFactory`.
class ArmatureDisplay : public Node {
public:
    /// `parts[slot][display]` follows the skin's displays; missing entries show nothing.
    /// `armature` and `skin` (may be null) must belong to `data`, which the node keeps alive.
    static ArmatureDisplay* create(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
                                   const SkinData* skin, std::vector<std::vector<ArmaturePart>> parts);

    const ArmatureData& getArmatureData() const { return *armature_; }
    /// Names of the armature's animations, in file order.
    std::vector<std::string> getAnimationNames() const;

    /// Starts `name` from its first frame, `times` rounds (-1, 0 or less: for ever). An unknown
    /// name is logged and changes nothing; returns whether it started.
    bool play(const std::string& name, int times);
    /// Holds the current pose; `isPlaying` turns false.
    void stop();
    bool isPlaying() const { return playing_; }
    /// True once a finite number of rounds has played to its end (the last frame stays shown).
    bool isFinished() const { return finished_; }
    /// Name of the animation last started; empty before any.
    const std::string& getCurrentAnimationName() const;
    /// Seconds since the current animation started (stops growing when it stops or ends).
    double getCurrentTime() const { return time_; }

    /// Moves the animation on by `seconds` (what update does each frame).
    void advanceTime(float seconds);
    const SkeletonPose& getPose() const { return pose_; }

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ArmatureDisplay(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature, const SkinData* skin,
                    std::vector<std::vector<ArmaturePart>> parts);

private:
    void applyPose();

    std::shared_ptr<const SkeletonData> data_;
    const ArmatureData* armature_;
    const SkinData* skin_;
    std::vector<std::vector<ArmaturePart>> parts_;
    SkeletonPose pose_;
    const AnimationData* animation_ = nullptr;
    int times_ = 0;
    double time_ = 0.0;
    bool playing_ = false;
    bool finished_ = false;
};

} // namespace engine
