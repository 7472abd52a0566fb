#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Vec2.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ArmatureDisplay;

/// One thing a slot can show: a rectangle of an atlas texture placed in the display's own
/// space, a mesh over such a rectangle, or a nested armature.
struct ArmaturePart {
    RefPtr<Texture2D> texture; ///< null: the display shows no picture (missing region or picture)
    PixelRect rect;            ///< in texture pixels, y from the top row
    /// From the rectangle's y-up drawing space ((0, 0)-(rect size)) to the display's y-down
    /// space, whose origin is the display's transform origin.
    AffineTransform toDisplay;
    /// A mesh: the texture pixel each vertex shows (from the mesh's uvs over `rect`); empty for
    /// a picture.
    std::vector<Vec2> texCoords;
    /// A nested armature, shown in the slot and animated with the display that holds it.
    RefPtr<ArmatureDisplay> armature;
};

/// Something an animation reached, as a listener on the display receives it.
struct ArmatureEvent {
    EventData::Type type = EventData::Type::Frame;
    /// The event as the file gives it: name (or sound file), bone, ints, floats, strings. Valid
    /// during the call.
    const EventData* data = nullptr;
    std::string armature;  ///< the armature whose animation it is (a nested one's own name)
    std::string animation;
    int frame = 0; ///< its key frame in that animation
};

/// A node showing one armature of loaded skeleton data, posed and animated.
///
/// The armature's origin is the node's origin; the file's y-down space is turned to the scene's
/// y-up one. Slots are drawn in the pose's drawing order (back to front) in the node's own draw:
/// pictures as textured quads, meshes as textured triangles, nested armatures with their own
/// slots in the place of the slot. Each is tinted by the slot's colour (times the node's
/// displayed colour and opacity, and for a nested armature the colour of the slot holding it)
/// and drawn with the slot's blend mode (a nested armature's normal slots take the mode of the
/// slot holding it). Animations advance on the node's update (the director's clock) while the
/// node is in the running scene, at the armature's frame rate; nested armatures advance with
/// the display that holds them, while their slot shows them. Built by `SkeletalFactory`.
class ArmatureDisplay : public Node {
public:
    using EventListener = std::function<void(const ArmatureEvent&)>;

    /// `parts[slot][display]` follows the skin's displays; missing entries show nothing.
    /// `armature` and `skin` (may be null) must belong to `data`, which the node keeps alive.
    static ArmatureDisplay* create(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature,
                                   const SkinData* skin, std::vector<std::vector<ArmaturePart>> parts);

    const ArmatureData& getArmatureData() const { return *armature_; }
    /// Names of the armature's animations, in file order.
    std::vector<std::string> getAnimationNames() const;

    /// Starts `name` from its first frame, `times` rounds (-1, 0 or less: for ever), taking over
    /// from the pose shown so far over the animation's fade-in time; the fade runs to its end
    /// even when the animation ends or is stopped first. An unknown name is logged and changes
    /// nothing; returns whether it started.
    bool play(const std::string& name, int times);
    /// Holds the animation where it is (a fade in progress still runs to its end); `isPlaying`
    /// turns false.
    void stop();
    bool isPlaying() const { return playing_; }
    /// True once a finite number of rounds has played to its end (the last frame stays shown).
    bool isFinished() const { return finished_; }
    /// Name of the animation last started; empty before any.
    const std::string& getCurrentAnimationName() const;
    /// Seconds since the current animation started (stops growing when it stops or ends).
    double getCurrentTime() const { return time_; }

    /// Moves the animation on by `seconds` (what update does each frame): the pose, the slot
    /// actions reached, the nested armatures shown (with their own events), then this
    /// animation's events reached, in frame order, to the listener; sounds reached are also
    /// played as effects by the audio engine.
    void advanceTime(float seconds);
    const SkeletonPose& getPose() const { return pose_; }

    /// Receives every frame event and sound this display's animations reach, and those of the
    /// nested armatures it shows. One listener; an empty function removes it. The listener may
    /// play, stop or remove the display; events after a new play are then not delivered.
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }
    /// The nested armature slot `slotName` shows now; null when it shows none.
    ArmatureDisplay* getSlotArmature(const std::string& slotName) const;

    ~ArmatureDisplay() override;

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ArmatureDisplay(std::shared_ptr<const SkeletonData> data, const ArmatureData& armature, const SkinData* skin,
                    std::vector<std::vector<ArmaturePart>> parts);

private:
    /// Colour multipliers carried down to the slots, in 0..255 units.
    struct Tint {
        float r = 255.f, g = 255.f, b = 255.f, a = 255.f;
    };
    struct Pending {
        const EventData* event = nullptr;         // a frame event or sound, or
        const std::vector<ArmatureAction>* actions = nullptr; // actions of the armature itself
        int frame = 0;
    };

    void applyPose();
    bool startAnimation(const AnimationData* animation, int times);
    /// Starts what a nested armature plays when its slot begins to show it.
    void startShownArmatures();
    void runActions(ArmatureDisplay& target, const std::vector<ArmatureAction>& actions);
    /// Events, own actions and slot actions of the current animation in (from, to], in frames
    /// of all rounds.
    void collectCrossed(double from, double to);
    /// To the listener, which a nested armature's display passes on to its holder's.
    void deliver(const ArmatureEvent& event);
    void drawSlots(Renderer& renderer, const AffineTransform& toWorld, const Tint& tint, BlendMode inherited);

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
    double played_ = -1.0; ///< frames of the current animation passed (all rounds), -1 before the first step
    unsigned generation_ = 0; ///< counts plays, so a listener's play ends the dispatch of older events
    // The animation being faded out, and how far the fade has gone.
    const AnimationData* fadeFrom_ = nullptr;
    double fadeFromTime_ = 0.0;
    int fadeFromTimes_ = 0;
    float fadeDuration_ = 0.f;
    float fadeElapsed_ = 0.f;
    std::vector<int> shown_; ///< per slot: the display index last shown, to start nested armatures
    std::vector<Pending> pending_;
    std::vector<std::pair<int, const std::vector<ArmatureAction>*>> slotActions_;
    std::vector<TexturedVertex> meshScratch_;
    std::vector<Vec2> vertexScratch_;
    EventListener listener_;
};

} // namespace engine
