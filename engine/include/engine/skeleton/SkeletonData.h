#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/render/RenderTypes.h"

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

    /// Curves of several cubic pieces: for Curve, the points after the first piece's two
    /// control points, each piece as (end x, end y, control 1 x, y, control 2 x, y); the last
    /// piece ends at (1, 1).
    std::vector<float> morePieces;

    /// Progress 0..1 through the frame mapped to progress towards the next value.
    float apply(float progress) const;
};

struct BoneData {
    std::string name;
    std::string parentName;
    int parent = -1; ///< index into `ArmatureData::bones`, always lower than the bone's own
    float length = 0.f;
    SkeletonTransform transform;
    /// False: the bone's origin is its own x, y in the armature, not carried by the parent.
    bool inheritTranslation = true;
    /// False: the bone keeps its own angle in the armature whatever the parent's rotation
    /// (still moved, and scaled along the parent's axes, with the parent).
    bool inheritRotation = true;
    /// False: the parent's scale (and skew) does not reach the bone; only its rotation does.
    bool inheritScale = true;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0; ///< -1 shows nothing
    SkeletonColor color;
    BlendMode blendMode = BlendMode::Normal;
};

/// One bone's pull on a skinned mesh vertex: the vertex as seen from that bone in the bind
/// pose, and the share of the bone's movement it follows.
struct VertexInfluence {
    int bone = 0; ///< index into `ArmatureData::bones`
    float weight = 0.f;
    float x = 0.f, y = 0.f;
    /// Where one unit along the mesh's own x and y axes goes in the bone's bind space: a
    /// vertex-deform offset (dx, dy) moves the vertex by dx alongX + dy alongY there.
    Vec2 alongX{1.f, 0.f}, alongY{0.f, 1.f};
};

/// The triangles of a mesh display.
///
/// Unweighted, the vertices are in the display's own space (like an image's corners) and follow
/// the slot's bone. Weighted (skinned), each vertex is the weighted sum of its influences, each
/// carried by its bone's world transform, in the armature's space; the slot and the display's
/// transform do not apply.
struct MeshData {
    std::vector<float> vertices; ///< x, y pairs; unweighted meshes only
    std::vector<float> uvs;      ///< u, v pairs: 0..1 across the atlas region, one pair per vertex
    std::vector<uint16_t> triangles; ///< three vertex indices each
    bool weighted = false;
    /// Weighted meshes: the influences of vertex i are [influenceStart[i], influenceStart[i + 1]).
    std::vector<uint32_t> influenceStart;
    std::vector<VertexInfluence> influences;

    size_t vertexCount() const { return uvs.size() / 2; }
    /// Length of a vertex-deform frame: two offsets (x, y in the mesh's own space) per vertex,
    /// skinned or not.
    size_t deformLength() const { return uvs.size(); }
};

/// What an animation frame or a slot's display frame asks an armature to do.
struct ArmatureAction {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::string animation; ///< empty: the armature's default animation
};

struct DisplayData {
    enum class Type { Image, Armature, Mesh, BoundingBox, Other };
    std::string name; ///< for Armature: the name of the armature shown, from the same file
    Type type = Type::Image;
    std::string path; ///< atlas region name; the display name when the file gives none
    SkeletonTransform transform;
    MeshData mesh;                       ///< Mesh only
    std::vector<ArmatureAction> actions; ///< Armature only: what it plays when shown (default: its own default animation)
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
    /// Sent to the nested armature the slot shows when playback reaches this frame.
    std::vector<ArmatureAction> actions;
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

/// Vertex offsets of one mesh, tweened between key frames.
struct DeformFrame {
    int duration = 0;
    /// `MeshData::deformLength()` values, zero where the file gives none; empty (all zero, so
    /// such frames cost nothing) when the frame moves no vertex.
    std::vector<float> offsets;
    SkeletonTween tween;
};

struct DeformTimeline {
    int slot = 0;
    int skin = 0;    ///< index into `ArmatureData::skins`
    int display = 0; ///< index into that skin's displays of the slot; always a mesh
    std::vector<DeformFrame> frames;
};

/// Something that happens at an animation frame, for a listener (or, for a sound, the audio engine).
struct EventData {
    enum class Type { Frame, Sound };
    Type type = Type::Frame;
    std::string name; ///< the event's name, or the sound's file
    std::string bone; ///< optional
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;
};

struct EventFrame {
    int duration = 0;
    std::vector<EventData> events;
    std::vector<ArmatureAction> actions; ///< played by the armature itself
};

/// The slots' drawing order from this frame on (no tween).
struct ZOrderFrame {
    int duration = 0;
    std::vector<int> order; ///< slot indices back to front; empty: the setup order
};

struct AnimationData {
    std::string name;
    int duration = 0;  ///< frames
    int playTimes = 1; ///< 0 repeats for ever
    float fadeInTime = 0.f; ///< seconds over which it takes over from what was shown before
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<DeformTimeline> deforms;
    std::vector<EventFrame> events;
    std::vector<ZOrderFrame> zOrder;
};

/// An IK constraint: turns one bone (chain 0), or a bone and its parent (chain 1), so that the
/// bone's tip (its origin plus its length along its x axis) reaches the target bone's origin.
struct IkConstraintData {
    std::string name;
    int bone = 0;   ///< the bone whose tip is aimed
    int target = 0; ///< the bone whose origin is aimed at
    int chain = 0;  ///< 0: the bone alone; 1: the bone and its parent
    /// Which of the two ways a two-bone chain bends: true puts the joint on the side of the
    /// line from the chain's root to the target reached by turning that line counter-clockwise
    /// on screen (decreasing angle in the file's y-down space), false on the other side.
    bool bendPositive = true;
    float weight = 1.f; ///< 0 leaves the bones as they are, 1 aims fully
};

struct ArmatureData {
    std::string name;
    std::string type;
    float frameRate = 24.f;
    std::vector<BoneData> bones; ///< parents before children
    std::vector<SlotData> slots; ///< in drawing order, back to front
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;
    std::vector<IkConstraintData> ik; ///< solved in this order, after the bone timelines
    std::string defaultAnimation; ///< from the default actions; may be empty

    int boneIndex(std::string_view name) const;
    int slotIndex(std::string_view name) const;
    const AnimationData* animation(std::string_view name) const;
    /// The skin named "" or "default", else the first; null when there is none.
    const SkinData* defaultSkin() const;
};

/// The skeleton file of the public skeletal-animation JSON format: its armatures with bones
/// (and their inherit flags), slots (blend modes), skins with image, mesh and nested-armature
/// displays, IK constraints and animations (bone, slot, vertex-deform, event and z-order
/// timelines). docs/formats.md lists what is read.
struct SkeletonData {
    std::string name;
    std::string version;
    float frameRate = 24.f;
    std::vector<ArmatureData> armatures;
    /// What the file uses that the runtime does not support, by name (logged once when read).
    std::vector<std::string> unsupported;

    const ArmatureData* armature(std::string_view name) const;

    /// Parses the JSON text; null (logged with `nameForLog`) when it is not a skeleton with at
    /// least one usable armature. Recoverable faults (an unknown parent bone, a slot on a missing
    /// bone, an odd frame) are logged as warnings and repaired or skipped.
    static std::optional<SkeletonData> parse(std::string_view json, const std::string& nameForLog = "<memory>");
    /// Reads a file through the file search paths; null (logged) when missing or broken.
    static std::optional<SkeletonData> loadFile(const std::string& name);
};

} // namespace engine
