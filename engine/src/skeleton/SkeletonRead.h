#pragma once

// What the readers of the skeleton file's sections share: bounds, the reading state of one file
// and the readers one section calls in another (SkeletonData.cpp reads the file, its armatures,
// bones, slots and IK; SkeletonDisplays.cpp the skins' displays and meshes;
// SkeletonAnimations.cpp the animations and their tweens).
#include "JsonRead.h"
#include "engine/skeleton/SkeletonData.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::skeleton_read {

using namespace skeleton_json;

inline constexpr const char* kTag = "skeleton";
// Bounds against absurd files; real armatures have tens of bones.
inline constexpr size_t kMaxBones = 4096;
inline constexpr size_t kMaxFrames = 1u << 20;
inline constexpr int kMaxFrameDuration = 1 << 24;
// A mesh's triangles index its vertices with 16 bits.
inline constexpr size_t kMaxMeshVertices = 65536;
// Numbers in one mesh or deform frame; real meshes have hundreds.
inline constexpr size_t kMaxMeshNumbers = 1u << 22;
// Values the vertex-deform and z-order frames of one file may stand for: a deform frame counts
// two per vertex of its mesh, a z-order frame one per slot, whether it gives values or not
// (16 MiB of offsets at most). Counted for a whole timeline before any of it is read.
inline constexpr size_t kMaxFrameValues = 1u << 22;
inline constexpr size_t kMaxEventValues = 4096;

/// What a file uses that the runtime lacks, gathered while reading and logged once.
using Unsupported = std::set<std::string>;

/// Reading state of one file.
struct FileReader {
    std::string file;
    Unsupported unsupported;
    size_t frameValues = 0; ///< counted against kMaxFrameValues
};

using NameIndex = std::unordered_map<std::string, int>;

inline int find(const NameIndex& index, const std::string& name) {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

/// Everything an animation needs to look names up.
struct ArmatureIndex {
    NameIndex bones, slots;
    const ArmatureData* armature = nullptr;
};

SkeletonTransform readTransform(const rapidjson::Value& owner);
SkeletonColor readColor(const rapidjson::Value* v, Unsupported& unsupported);
/// Numbers of an array member; false (and `out` empty) when it is missing, too long or holds
/// anything but finite numbers.
bool numbers(const rapidjson::Value& owner, const char* key, std::vector<float>& out);
/// `gotoAndPlay` / `gotoAndStop` entries of an action list (or of one action object).
std::vector<ArmatureAction> readActions(const rapidjson::Value* list, Unsupported& unsupported);

/// A display of a skin: an image, a mesh (checked whole; an unusable one becomes `Other`), a
/// nested armature or a bounding box. `boneFromFile` maps the file's bone indices to the sorted ones.
DisplayData readDisplay(const rapidjson::Value& v, const std::vector<int>& boneFromFile, const std::string& where,
                        Unsupported& unsupported);

/// An animation with its bone, slot, vertex-deform, event and z-order timelines.
AnimationData readAnimation(const rapidjson::Value& v, const ArmatureIndex& index, const std::string& where,
                            FileReader& reader);

} // namespace engine::skeleton_read
