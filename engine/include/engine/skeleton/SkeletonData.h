#pragma once

#include "engine/math/AffineTransform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Translation, skews (degrees) and scales of a bone or display, in the file's y-down space.
///
/// A transform with equal skews is a plain rotation by that angle. As a matrix:
/// a = scaleX cos(skewY), b = scaleX sin(skewY), c = -scaleY sin(skewX), d = scaleY cos(skewX).
struct SkeletonTransform {
    float x = 0.f;
    float y = 0.f;
    float skewX = 0.f;
    float skewY = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;

    AffineTransform toMatrix() const;
};

/// Colour transform of a slot: multipliers (1 = unchanged) and offsets (0..255 units).
struct SkeletonColor {
    float alphaMultiplier = 1.f, redMultiplier = 1.f, greenMultiplier = 1.f, blueMultiplier = 1.f;
    float alphaOffset = 0.f, redOffset = 0.f, greenOffset = 0.f, blueOffset = 0.f;

    bool operator==(const SkeletonColor&) const = default;
};

/// How a key frame moves towards the next one.
struct SkeletonTween {
    enum class Kind { None, Linear, Ease, Curve };
    Kind kind = Kind::None; ///< None holds the value until the next key frame
    float easing = 0.f;     ///< for Ease: (0,1] eases out, [-1,0) eases in, (1,2] eases in and out
    float curve[4] = {0.f, 0.f, 1.f, 1.f}; ///< for Curve: control points x1, y1, x2, y2 of a cubic

    /// Progress 0..1 through the frame mapped to progress towards the next value.
    float apply(float progress) const;
};

struct BoneData {
    std::string name;
    std::string parentName;
    int parent = -1; ///< index into `ArmatureData::bones`, always lower than the bone's own
    float length = 0.f;
    SkeletonTransform transform;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0; ///< -1 shows nothing
    SkeletonColor color;
};

struct DisplayData {
    enum class Type { Image, Armature, Mesh, Other };
    std::string name;
    Type type = Type::Image;
    std::string path; ///< atlas region name; the display name when the file gives none
    SkeletonTransform transform;
};

/// The displays each slot can show, indexed like `ArmatureData::slots`.
struct SkinData {
    std::string name;
    std::vector<std::vector<DisplayData>> slotDisplays;
};

struct TranslateFrame {
    int duration = 0;
    float x = 0.f, y = 0.f;
    SkeletonTween tween;
};
struct RotateFrame {
    int duration = 0;
    float rotate = 0.f; ///< degrees added to both skews
    float skew = 0.f;   ///< degrees added to skewX only
    int clockwise = 0;  ///< 0: shortest way; n > 0: clockwise with n - 1 extra turns; n < 0 the other way
    SkeletonTween tween;
};
struct ScaleFrame {
    int duration = 0;
    float x = 1.f, y = 1.f; ///< multiply the setup scale
    SkeletonTween tween;
};
struct DisplayFrame {
    int duration = 0;
    int displayIndex = 0;
};
struct ColorFrame {
    int duration = 0;
    SkeletonColor color;
    SkeletonTween tween;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<TranslateFrame> translate;
    std::vector<RotateFrame> rotate;
    std::vector<ScaleFrame> scale;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<DisplayFrame> display;
    std::vector<ColorFrame> color;
};

struct AnimationData {
    std::string name;
    int duration = 0;  ///< frames
    int playTimes = 1; ///< 0 repeats for ever
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct ArmatureData {
    std::string name;
    std::string type;
    float frameRate = 24.f;
    std::vector<BoneData> bones; ///< parents before children
    std::vector<SlotData> slots; ///< in drawing order, back to front
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;
    std::string defaultAnimation; ///< from the default actions; may be empty

    int boneIndex(std::string_view name) const;
    int slotIndex(std::string_view name) const;
    const AnimationData* animation(std::string_view name) const;
    /// The skin named "" or "default", else the first; null when there is none.
    const SkinData* defaultSkin() const;
};

/// The skeleton file of the public skeletal-animation JSON format: its armatures with bones,
/// slots, skins and animations. Meshes, IK, constraints and events are skipped.
struct SkeletonData {
    std::string name;
    std::string version;
    float frameRate = 24.f;
    std::vector<ArmatureData> armatures;

    const ArmatureData* armature(std::string_view name) const;

    /// Parses the JSON text; null (logged with `nameForLog`) when it is not a skeleton with at
    /// least one usable armature. Recoverable faults (an unknown parent bone, a slot on a missing
    /// bone, an odd frame) are logged as warnings and repaired or skipped.
    static std::optional<SkeletonData> parse(std::string_view json, const std::string& nameForLog = "<memory>");
    /// Reads a file through the file search paths; null (logged) when missing or broken.
    static std::optional<SkeletonData> loadFile(const std::string& name);
};

} // namespace engine
