/*
 * Reads one entry of a skin's display list into DisplayData. readDisplay picks the type and fills
 * in what that type needs; for a mesh it calls readMesh, which checks the geometry in full and,
 * for skinned meshes, moves each vertex into the space of the bones that carry it. A mesh that
 * fails a check is turned into a display of type Other rather than dropped, so it keeps its place
 * in the list and the display indices after it stay right.
 */
#include "SkeletonRead.h"
#include "engine/base/Log.h"

#include <cmath>
#include <unordered_map>

// The skins' displays: images, meshes (unweighted or skinned), nested armatures.
namespace engine::skeleton_read {

namespace {

/// The bind matrix of a skinned mesh: six numbers a, b, c, d, tx, ty.
AffineTransform matrixAt(const std::vector<float>& v, size_t at) {
    // No bounds check here: the caller must make sure that six numbers follow from `at`.
    return {v[at], v[at + 1], v[at + 2], v[at + 3], v[at + 4], v[at + 5]};
}

/// Reads a mesh display's geometry; an empty string when it is usable, else why not.
std::string readMesh(const rapidjson::Value& v, const std::vector<int>& boneFromFile, MeshData& mesh) {
    // `mesh` is filled step by step, so after an error text it may hold part of the data;
    // readDisplay resets it then.
    std::vector<float> uvs, vertices, triangles;
    // Two numbers make one vertex, so eight uvs are four vertices. This count is the measure for
    // the vertices, triangles and weights below.
    if (!numbers(v, "uvs", uvs) || uvs.size() % 2 != 0 || uvs.empty()) return "no usable \"uvs\"";
    const size_t count = uvs.size() / 2;
    if (count > kMaxMeshVertices) return std::to_string(count) + " vertices is more than " + std::to_string(kMaxMeshVertices);
    if (!numbers(v, "vertices", vertices) || vertices.size() != uvs.size())
        return "\"vertices\" do not pair with \"uvs\"";
    if (!numbers(v, "triangles", triangles) || triangles.size() % 3 != 0) return "no usable \"triangles\"";
    mesh.triangles.reserve(triangles.size());
    for (float t : triangles) {
        // Tested as a float before the cast, so negative, fractional or too large indices never
        // reach uint16_t.
        if (t < 0.f || t >= static_cast<float>(count) || t != std::floor(t)) return "a triangle names a vertex it lacks";
        mesh.triangles.push_back(static_cast<uint16_t>(t));
    }
    mesh.uvs = std::move(uvs);
    // Without weights the vertices stay in the display's own space, and the pose moves them by the
    // slot's display transform.
    if (!has(v, "weights")) {
        mesh.vertices = std::move(vertices);
        return {};
    }

    std::vector<float> weights, bonePose, slotPose;
    if (!numbers(v, "weights", weights)) return "no usable \"weights\"";
    AffineTransform slot;
    if (has(v, "slotPose")) {
        if (!numbers(v, "slotPose", slotPose) || slotPose.size() != 6) return "\"slotPose\" is not six numbers";
        slot = matrixAt(slotPose, 0);
    }
    // The bind pose: each bone's world transform when the mesh was bound to it, by file index.
    std::unordered_map<int, AffineTransform> bind;
    if (has(v, "bonePose")) {
        if (!numbers(v, "bonePose", bonePose) || bonePose.size() % 7 != 0) return "\"bonePose\" is not groups of seven";
        // Each group is a bone's file position followed by its matrix, so 14 numbers describe two
        // bones. A bone listed twice keeps the later matrix.
        for (size_t i = 0; i < bonePose.size(); i += 7) bind[static_cast<int>(bonePose[i])] = matrixAt(bonePose, i + 1);
    }
    mesh.weighted = true;
    // One entry more than there are vertices: the influences of vertex i run from
    // influenceStart[i] up to, not including, influenceStart[i + 1].
    mesh.influenceStart.reserve(count + 1);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        mesh.influenceStart.push_back(static_cast<uint32_t>(mesh.influences.size()));
        if (at >= weights.size()) return "\"weights\" end early";
        // Each vertex is a count followed by that many pairs of bone and weight. 2, 0, 0.75, 3,
        // 0.25 gives bone 0 three quarters and bone 3 one quarter, and moves `at` on by five.
        const float n = weights[at++];
        if (n < 0.f || n > 64.f || n != std::floor(n) || at + 2 * static_cast<size_t>(n) > weights.size())
            return "\"weights\" do not match the vertices";
        for (int k = 0; k < static_cast<int>(n); ++k, at += 2) {
            const float fileBone = weights[at];
            if (fileBone < 0.f || fileBone >= static_cast<float>(boneFromFile.size()) || fileBone != std::floor(fileBone))
                return "a weight names a bone the armature lacks";
            const int b = static_cast<int>(fileBone);
            auto pose = bind.find(b);
            if (pose == bind.end() || !pose->second.invertible()) return "a weighted bone has no usable \"bonePose\"";
            // Takes a point from mesh space through the slot's pose into the bone's space at bind
            // time; the bone's current world matrix later brings it back out.
            const AffineTransform toBone = slot.then(pose->second.inverted());
            const Vec2 local = toBone.apply({vertices[2 * i], vertices[2 * i + 1]});
            // The file position becomes the sorted bone index here. The two axis pairs leave out
            // the translation, since they carry deform offsets, which are directions and not
            // points.
            mesh.influences.push_back({boneFromFile[static_cast<size_t>(b)], weights[at + 1], local.x, local.y,
                                       {toBone.a, toBone.b}, {toBone.c, toBone.d}});
        }
    }
    mesh.influenceStart.push_back(static_cast<uint32_t>(mesh.influences.size()));
    if (at != weights.size()) return "\"weights\" are longer than the vertices";
    return {};
}

} // namespace

DisplayData readDisplay(const rapidjson::Value& v, const std::vector<int>& boneFromFile, const std::string& where,
                        Unsupported& unsupported) {
    DisplayData d;
    d.name = text(v, "name");
    // The path falls back to the name, so the name must be read first.
    d.path = text(v, "path", d.name);
    const std::string type = text(v, "type", "image");
    d.transform = readTransform(v);
    if (type == "image") {
        d.type = DisplayData::Type::Image;
    } else if (type == "armature") {
        d.type = DisplayData::Type::Armature;
        d.actions = readActions(member(v, "actions"), unsupported);
    } else if (type == "mesh") {
        d.type = DisplayData::Type::Mesh;
        if (has(v, "share")) {
            unsupported.insert("linked meshes (\"share\")");
            d.type = DisplayData::Type::Other;
        } else if (const std::string problem = readMesh(v, boneFromFile, d.mesh); !problem.empty()) {
            FC_LOGW(kTag, "%s: mesh \"%s\": %s; not drawn", where.c_str(), d.name.c_str(), problem.c_str());
            d.mesh = MeshData{};
            d.type = DisplayData::Type::Other;
        }
    } else if (type == "boundingBox") {
        d.type = DisplayData::Type::BoundingBox; // hit areas: never drawn, as in the editor
    } else {
        unsupported.insert(type + " displays");
        d.type = DisplayData::Type::Other;
    }
    return d;
}

} // namespace engine::skeleton_read
