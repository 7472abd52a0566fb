#include "engine/skeleton/SkeletonData.h"

#include "JsonRead.h"
#include "engine/base/Log.h"


#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace engine {

using namespace skeleton_json;

namespace {
constexpr const char* kTag = "skeleton";
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
// Bounds against absurd files; real armatures have tens of bones.
constexpr size_t kMaxBones = 4096;
constexpr size_t kMaxFrames = 1u << 20;
constexpr int kMaxFrameDuration = 1 << 24;
// A mesh's triangles index its vertices with 16 bits.
constexpr size_t kMaxMeshVertices = 65536;
// Numbers in one mesh or deform frame; real meshes have hundreds.
constexpr size_t kMaxMeshNumbers = 1u << 22;
// Numbers kept by the deform frames of one file, against files that repeat huge frames.
constexpr size_t kMaxDeformNumbers = 1u << 24;
constexpr size_t kMaxEventValues = 4096;

/// What a file uses that the runtime lacks, gathered while reading and logged once.
using Unsupported = std::set<std::string>;

/// Reading state of one file.
struct FileReader {
    std::string file;
    Unsupported unsupported;
    size_t deformNumbers = 0;
};

SkeletonTransform readTransform(const rapidjson::Value& owner) {
    SkeletonTransform t;
    const rapidjson::Value* v = object(owner, "transform");
    if (!v) return t;
    t.x = number(*v, "x", 0.f);
    t.y = number(*v, "y", 0.f);
    t.skewX = number(*v, "skX", 0.f);
    t.skewY = number(*v, "skY", 0.f);
    t.scaleX = number(*v, "scX", 1.f);
    t.scaleY = number(*v, "scY", 1.f);
    return t;
}

SkeletonColor readColor(const rapidjson::Value* v, Unsupported& unsupported) {
    SkeletonColor c;
    if (!v || !v->IsObject()) return c;
    if (number(*v, "rO", 0.f) != 0.f || number(*v, "gO", 0.f) != 0.f || number(*v, "bO", 0.f) != 0.f)
        unsupported.insert("colour offsets (rO, gO, bO)");
    // Multipliers are written in percent, offsets in colour units.
    c.alphaMultiplier = number(*v, "aM", 100.f) / 100.f;
    c.redMultiplier = number(*v, "rM", 100.f) / 100.f;
    c.greenMultiplier = number(*v, "gM", 100.f) / 100.f;
    c.blueMultiplier = number(*v, "bM", 100.f) / 100.f;
    c.alphaOffset = number(*v, "aO", 0.f);
    c.redOffset = number(*v, "rO", 0.f);
    c.greenOffset = number(*v, "gO", 0.f);
    c.blueOffset = number(*v, "bO", 0.f);
    return c;
}

SkeletonTween readTween(const rapidjson::Value& frame, Unsupported& unsupported) {
    SkeletonTween t;
    if (const rapidjson::Value* curve = array(frame, "curve")) {
        const rapidjson::SizeType n = curve->Size();
        const bool numbers = std::all_of(curve->Begin(), curve->End(), [](const rapidjson::Value& x) {
            return x.IsNumber() && std::isfinite(x.GetDouble());
        });
        // Two control points, then whole pieces of an end point and two control points.
        if (numbers && n >= 4 && n <= 4 + 6 * 64 && (n - 4) % 6 == 0) {
            t.kind = SkeletonTween::Kind::Curve;
            for (rapidjson::SizeType i = 0; i < 4; ++i) t.curve[i] = static_cast<float>((*curve)[i].GetDouble());
            for (rapidjson::SizeType i = 4; i < n; ++i) t.morePieces.push_back(static_cast<float>((*curve)[i].GetDouble()));
            // The curve must stay a function of time: x keeps inside 0..1 and never goes back.
            float lastX = 0.f;
            auto keepX = [&lastX](float& x) { x = std::clamp(x, lastX, 1.f); };
            keepX(t.curve[0]);
            keepX(t.curve[2]);
            for (size_t i = 0; i + 6 <= t.morePieces.size(); i += 6) {
                keepX(t.morePieces[i]); // the end of the piece before
                lastX = t.morePieces[i];
                keepX(t.morePieces[i + 2]);
                keepX(t.morePieces[i + 4]);
            }
            return t;
        }
        unsupported.insert("curves of " + std::to_string(n) + " numbers (drawn straight)");
        t.kind = SkeletonTween::Kind::Linear;
        return t;
    }
    const rapidjson::Value* e = member(frame, "tweenEasing");
    if (!e || !e->IsNumber()) return t; // absent or null: hold
    const float easing = number(frame, "tweenEasing", 0.f);
    if (easing == 0.f) {
        t.kind = SkeletonTween::Kind::Linear;
    } else {
        t.kind = SkeletonTween::Kind::Ease;
        t.easing = std::clamp(easing, -1.f, 2.f);
    }
    return t;
}

int readDuration(const rapidjson::Value& frame, const std::string& where) {
    const int d = integer(frame, "duration", 1);
    if (d < 0 || d > kMaxFrameDuration) {
        FC_LOGW(kTag, "%s: frame duration %d out of range; using 0", where.c_str(), d);
        return 0;
    }
    return d;
}

template <typename Frame, typename ReadFn>
std::vector<Frame> readFrames(const rapidjson::Value& timeline, const char* key, const std::string& where,
                              ReadFn read) {
    std::vector<Frame> frames;
    const rapidjson::Value* list = array(timeline, key);
    if (!list) return frames;
    for (const rapidjson::Value& f : list->GetArray()) {
        if (!f.IsObject()) continue;
        if (frames.size() >= kMaxFrames) break;
        Frame frame;
        frame.duration = readDuration(f, where);
        read(f, frame);
        frames.push_back(frame);
    }
    return frames;
}

/// Orders bones so parents come first; unknown parents and cycles become roots. `fromFile[i]`
/// becomes the new index of the i-th bone of the file.
bool resolveBones(std::vector<BoneData>& bones, const std::string& where, std::vector<int>& fromFile) {
    std::unordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!byName.emplace(bones[i].name, i).second) {
            FC_LOGE(kTag, "%s: two bones named \"%s\"", where.c_str(), bones[i].name.c_str());
            return false;
        }
    }
    std::vector<int> parentOf(bones.size(), -1);
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parentName.empty()) continue;
        auto it = byName.find(bones[i].parentName);
        if (it == byName.end() || it->second == i) {
            FC_LOGW(kTag, "%s: bone \"%s\" has unknown parent \"%s\"; made a root", where.c_str(),
                    bones[i].name.c_str(), bones[i].parentName.c_str());
            bones[i].parentName.clear();
        } else {
            parentOf[i] = static_cast<int>(it->second);
        }
    }
    std::vector<int> newIndex(bones.size(), -1);
    std::vector<size_t> order;
    order.reserve(bones.size());
    while (order.size() < bones.size()) {
        bool progress = false;
        for (size_t i = 0; i < bones.size(); ++i) {
            if (newIndex[i] >= 0) continue;
            if (parentOf[i] < 0 || newIndex[static_cast<size_t>(parentOf[i])] >= 0) {
                newIndex[i] = static_cast<int>(order.size());
                order.push_back(i);
                progress = true;
            }
        }
        if (!progress) { // only cycles are left: cut one
            for (size_t i = 0; i < bones.size(); ++i) {
                if (newIndex[i] >= 0) continue;
                FC_LOGW(kTag, "%s: bone \"%s\" is its own ancestor; made a root", where.c_str(),
                        bones[i].name.c_str());
                parentOf[i] = -1;
                bones[i].parentName.clear();
                break;
            }
        }
    }
    fromFile = newIndex;
    std::vector<BoneData> sorted;
    sorted.reserve(bones.size());
    for (size_t i : order) {
        BoneData b = std::move(bones[i]);
        b.parent = parentOf[i] < 0 ? -1 : newIndex[static_cast<size_t>(parentOf[i])];
        sorted.push_back(std::move(b));
    }
    bones = std::move(sorted);
    return true;
}

using NameIndex = std::unordered_map<std::string, int>;

int find(const NameIndex& index, const std::string& name) {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

/// Numbers of an array member; false (and `out` empty) when it is missing, too long or holds
/// anything but finite numbers.
bool numbers(const rapidjson::Value& owner, const char* key, std::vector<float>& out) {
    out.clear();
    const rapidjson::Value* list = array(owner, key);
    if (!list || list->Size() > kMaxMeshNumbers) return false;
    out.reserve(list->Size());
    for (const rapidjson::Value& x : list->GetArray()) {
        if (!x.IsNumber() || !std::isfinite(x.GetDouble()) || std::fabs(x.GetDouble()) > 1e9) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<float>(x.GetDouble()));
    }
    return true;
}

/// `gotoAndPlay` / `gotoAndStop` entries of an action list (or of one action object).
std::vector<ArmatureAction> readActions(const rapidjson::Value* list, Unsupported& unsupported) {
    std::vector<ArmatureAction> actions;
    if (!list) return actions;
    auto one = [&](const rapidjson::Value& a) {
        if (!a.IsObject()) return;
        if (const rapidjson::Value* play = member(a, "gotoAndPlay"); play && play->IsString()) {
            actions.push_back({ArmatureAction::Kind::Play, text(a, "gotoAndPlay")});
        } else if (const rapidjson::Value* stop = member(a, "gotoAndStop"); stop && stop->IsString()) {
            actions.push_back({ArmatureAction::Kind::Stop, text(a, "gotoAndStop")});
        } else {
            unsupported.insert("actions other than gotoAndPlay and gotoAndStop");
        }
    };
    if (list->IsArray()) {
        for (const rapidjson::Value& a : list->GetArray())
            if (actions.size() < kMaxEventValues) one(a);
    } else {
        one(*list);
    }
    return actions;
}

/// The bind matrix of a skinned mesh: six numbers a, b, c, d, tx, ty.
AffineTransform matrixAt(const std::vector<float>& v, size_t at) {
    return {v[at], v[at + 1], v[at + 2], v[at + 3], v[at + 4], v[at + 5]};
}

/// Reads a mesh display's geometry; an empty string when it is usable, else why not.
std::string readMesh(const rapidjson::Value& v, const std::vector<int>& boneFromFile, MeshData& mesh) {
    std::vector<float> uvs, vertices, triangles;
    if (!numbers(v, "uvs", uvs) || uvs.size() % 2 != 0 || uvs.empty()) return "no usable \"uvs\"";
    const size_t count = uvs.size() / 2;
    if (count > kMaxMeshVertices) return std::to_string(count) + " vertices is more than " + std::to_string(kMaxMeshVertices);
    if (!numbers(v, "vertices", vertices) || vertices.size() != uvs.size())
        return "\"vertices\" do not pair with \"uvs\"";
    if (!numbers(v, "triangles", triangles) || triangles.size() % 3 != 0) return "no usable \"triangles\"";
    mesh.triangles.reserve(triangles.size());
    for (float t : triangles) {
        if (t < 0.f || t >= static_cast<float>(count) || t != std::floor(t)) return "a triangle names a vertex it lacks";
        mesh.triangles.push_back(static_cast<uint16_t>(t));
    }
    mesh.uvs = std::move(uvs);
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
        for (size_t i = 0; i < bonePose.size(); i += 7) bind[static_cast<int>(bonePose[i])] = matrixAt(bonePose, i + 1);
    }
    mesh.weighted = true;
    mesh.influenceStart.reserve(count + 1);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        mesh.influenceStart.push_back(static_cast<uint32_t>(mesh.influences.size()));
        if (at >= weights.size()) return "\"weights\" end early";
        const float n = weights[at++];
        if (n < 0.f || n > 64.f || n != std::floor(n) || at + 2 * static_cast<size_t>(n) > weights.size())
            return "\"weights\" do not match the vertices";
        const Vec2 inSlot = slot.apply({vertices[2 * i], vertices[2 * i + 1]});
        for (int k = 0; k < static_cast<int>(n); ++k, at += 2) {
            const float fileBone = weights[at];
            if (fileBone < 0.f || fileBone >= static_cast<float>(boneFromFile.size()) || fileBone != std::floor(fileBone))
                return "a weight names a bone the armature lacks";
            const int b = static_cast<int>(fileBone);
            auto pose = bind.find(b);
            if (pose == bind.end() || !pose->second.invertible()) return "a weighted bone has no usable \"bonePose\"";
            const Vec2 local = pose->second.inverted().apply(inSlot);
            mesh.influences.push_back({boneFromFile[static_cast<size_t>(b)], weights[at + 1], local.x, local.y});
        }
    }
    mesh.influenceStart.push_back(static_cast<uint32_t>(mesh.influences.size()));
    if (at != weights.size()) return "\"weights\" are longer than the vertices";
    return {};
}

DisplayData readDisplay(const rapidjson::Value& v, const std::vector<int>& boneFromFile, const std::string& where,
                        Unsupported& unsupported) {
    DisplayData d;
    d.name = text(v, "name");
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

BlendMode readBlendMode(const rapidjson::Value& slot, Unsupported& unsupported) {
    struct Named {
        const char* name;
        BlendMode mode;
    };
    static constexpr Named kModes[] = {
        {"normal", BlendMode::Normal},     {"add", BlendMode::Additive},  {"multiply", BlendMode::Multiply},
        {"screen", BlendMode::Screen},     {"darken", BlendMode::Darken}, {"lighten", BlendMode::Lighten},
        {"overlay", BlendMode::Overlay},   {"hardlight", BlendMode::HardLight}, {"difference", BlendMode::Difference},
    };
    const rapidjson::Value* v = member(slot, "blendMode");
    if (!v || !v->IsString()) return BlendMode::Normal;
    const std::string name = text(slot, "blendMode");
    for (const Named& m : kModes)
        if (name == m.name) return m.mode;
    unsupported.insert("blend mode \"" + name + "\" (drawn normal)");
    return BlendMode::Normal;
}

std::vector<EventData> readEvents(const rapidjson::Value& frame, std::vector<ArmatureAction>& actions,
                                  const std::string& where, Unsupported& unsupported) {
    std::vector<EventData> events;
    auto values = [](const rapidjson::Value& e, const char* key, auto& out, auto read) {
        if (const rapidjson::Value* list = array(e, key))
            for (const rapidjson::Value& x : list->GetArray())
                if (out.size() < kMaxEventValues) read(x, out);
    };
    // The older single-entry form.
    auto named = [](EventData::Type type, std::string name) {
        EventData e;
        e.type = type;
        e.name = std::move(name);
        return e;
    };
    if (const rapidjson::Value* e = member(frame, "event"); e && e->IsString())
        events.push_back(named(EventData::Type::Frame, text(frame, "event")));
    if (const rapidjson::Value* e = member(frame, "sound"); e && e->IsString())
        events.push_back(named(EventData::Type::Sound, text(frame, "sound")));
    if (const rapidjson::Value* a = member(frame, "action"); a && a->IsString())
        actions.push_back({ArmatureAction::Kind::Play, text(frame, "action")});
    if (const rapidjson::Value* a = member(frame, "actions")) {
        std::vector<ArmatureAction> more = readActions(a, unsupported);
        actions.insert(actions.end(), more.begin(), more.end());
    }
    const rapidjson::Value* list = array(frame, "events");
    if (!list) return events;
    for (const rapidjson::Value& e : list->GetArray()) {
        if (!e.IsObject() || events.size() >= kMaxEventValues) continue;
        if (has(e, "gotoAndPlay") || has(e, "gotoAndStop")) {
            std::vector<ArmatureAction> more = readActions(&e, unsupported);
            actions.insert(actions.end(), more.begin(), more.end());
            continue;
        }
        EventData event;
        // Type 11 marks a sound among the events; 10 (or none) a frame event.
        event.type = integer(e, "type", 10) == 11 ? EventData::Type::Sound : EventData::Type::Frame;
        event.name = text(e, "name");
        event.bone = text(e, "bone");
        values(e, "ints", event.ints, [](const rapidjson::Value& x, std::vector<int>& out) {
            if (x.IsNumber() && std::isfinite(x.GetDouble()) && std::fabs(x.GetDouble()) < 2e9)
                out.push_back(static_cast<int>(std::lround(x.GetDouble())));
        });
        values(e, "floats", event.floats, [](const rapidjson::Value& x, std::vector<float>& out) {
            if (x.IsNumber() && std::isfinite(x.GetDouble()) && std::fabs(x.GetDouble()) < 1e30)
                out.push_back(static_cast<float>(x.GetDouble()));
        });
        values(e, "strings", event.strings, [](const rapidjson::Value& x, std::vector<std::string>& out) {
            if (x.IsString()) out.emplace_back(x.GetString(), x.GetStringLength());
        });
        events.push_back(std::move(event));
    }
    return events;
}

/// The drawing order a z-order frame gives: pairs of (slot, places to move), the other slots
/// keeping their order in the places left. Empty (the setup order) when it makes no order.
std::vector<int> readZOrder(const rapidjson::Value& frame, size_t slotCount, bool& broken) {
    std::vector<float> pairs;
    if (!numbers(frame, "zOrder", pairs) || pairs.empty()) return {};
    const int n = static_cast<int>(slotCount);
    std::vector<int> order(slotCount, -1);
    std::vector<bool> moved(slotCount, false);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const float slot = pairs[i], offset = pairs[i + 1];
        if (slot < 0.f || slot >= static_cast<float>(n) || slot != std::floor(slot) || offset != std::floor(offset) ||
            std::fabs(offset) > static_cast<float>(n)) {
            broken = true;
            return {};
        }
        const int s = static_cast<int>(slot), to = s + static_cast<int>(offset);
        if (to < 0 || to >= n || order[static_cast<size_t>(to)] >= 0 || moved[static_cast<size_t>(s)]) {
            broken = true;
            return {};
        }
        order[static_cast<size_t>(to)] = s;
        moved[static_cast<size_t>(s)] = true;
    }
    size_t next = 0;
    for (int s = 0; s < n; ++s) {
        if (moved[static_cast<size_t>(s)]) continue;
        while (next < slotCount && order[next] >= 0) ++next;
        order[next] = s;
    }
    return order;
}

/// Everything an animation needs to look names up.
struct ArmatureIndex {
    NameIndex bones, slots;
    const ArmatureData* armature = nullptr;
};

AnimationData readAnimation(const rapidjson::Value& v, const ArmatureIndex& index, const std::string& where,
                            FileReader& reader) {
    Unsupported& unsupported = reader.unsupported;
    AnimationData a;
    a.name = text(v, "name");
    a.duration = std::clamp(integer(v, "duration", 1), 0, kMaxFrameDuration);
    a.playTimes = std::max(0, integer(v, "playTimes", 1));
    a.fadeInTime = std::clamp(number(v, "fadeInTime", 0.f), 0.f, 60.f);
    const std::string at = where + " animation \"" + a.name + "\"";
    auto tween = [&unsupported](const rapidjson::Value& f) { return readTween(f, unsupported); };
    if (const rapidjson::Value* list = array(v, "bone")) {
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string bone = text(t, "name");
            BoneTimeline tl;
            tl.bone = find(index.bones, bone);
            if (tl.bone < 0) {
                FC_LOGW(kTag, "%s: timeline for unknown bone \"%s\" skipped", at.c_str(), bone.c_str());
                continue;
            }
            tl.translate = readFrames<TranslateFrame>(t, "translateFrame", at, [&](const rapidjson::Value& f, TranslateFrame& out) {
                out.x = number(f, "x", 0.f);
                out.y = number(f, "y", 0.f);
                out.tween = tween(f);
            });
            tl.rotate = readFrames<RotateFrame>(t, "rotateFrame", at, [&](const rapidjson::Value& f, RotateFrame& out) {
                out.rotate = number(f, "rotate", 0.f);
                out.skew = number(f, "skew", 0.f);
                out.clockwise = std::clamp(integer(f, "clockwise", 0), -100, 100);
                out.tween = tween(f);
            });
            tl.scale = readFrames<ScaleFrame>(t, "scaleFrame", at, [&](const rapidjson::Value& f, ScaleFrame& out) {
                out.x = number(f, "x", 1.f);
                out.y = number(f, "y", 1.f);
                out.tween = tween(f);
            });
            if (has(t, "frame")) unsupported.insert("bone timelines in the older \"frame\" form");
            a.bones.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "slot")) {
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string slot = text(t, "name");
            SlotTimeline tl;
            tl.slot = find(index.slots, slot);
            if (tl.slot < 0) {
                FC_LOGW(kTag, "%s: timeline for unknown slot \"%s\" skipped", at.c_str(), slot.c_str());
                continue;
            }
            tl.display = readFrames<DisplayFrame>(t, "displayFrame", at, [&](const rapidjson::Value& f, DisplayFrame& out) {
                out.displayIndex = std::max(-1, integer(f, "value", 0));
                out.actions = readActions(member(f, "actions"), unsupported);
            });
            tl.color = readFrames<ColorFrame>(t, "colorFrame", at, [&](const rapidjson::Value& f, ColorFrame& out) {
                // "value" now, "color" in files of older editors.
                const rapidjson::Value* c = object(f, "value");
                out.color = readColor(c ? c : object(f, "color"), unsupported);
                out.tween = tween(f);
            });
            a.slots.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "ffd")) {
        const ArmatureData& arm = *index.armature;
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string slotName = text(t, "slot"), skinName = text(t, "skin"), name = text(t, "name");
            DeformTimeline tl;
            tl.slot = find(index.slots, slotName);
            tl.skin = -1;
            for (size_t k = 0; k < arm.skins.size() && tl.skin < 0; ++k) {
                const std::string& n = arm.skins[k].name;
                if (n == skinName || ((n.empty() || n == "default") && (skinName.empty() || skinName == "default")))
                    tl.skin = static_cast<int>(k);
            }
            tl.display = -1;
            const MeshData* mesh = nullptr;
            if (tl.slot >= 0 && tl.skin >= 0) {
                const auto& displays = arm.skins[static_cast<size_t>(tl.skin)].slotDisplays[static_cast<size_t>(tl.slot)];
                for (size_t k = 0; k < displays.size() && tl.display < 0; ++k)
                    if (displays[k].name == name && displays[k].type == DisplayData::Type::Mesh) {
                        tl.display = static_cast<int>(k);
                        mesh = &displays[k].mesh;
                    }
            }
            if (!mesh) {
                FC_LOGW(kTag, "%s: vertex-deform timeline for \"%s\" of slot \"%s\" has no such mesh; skipped",
                        at.c_str(), name.c_str(), slotName.c_str());
                continue;
            }
            const size_t length = mesh->deformLength();
            bool bad = false;
            tl.frames = readFrames<DeformFrame>(t, "frame", at, [&](const rapidjson::Value& f, DeformFrame& out) {
                out.tween = tween(f);
                out.offsets.assign(length, 0.f);
                std::vector<float> values;
                if (!has(f, "vertices")) return;
                const int offset = integer(f, "offset", 0);
                if (!numbers(f, "vertices", values) || offset < 0 ||
                    static_cast<size_t>(offset) + values.size() > length ||
                    reader.deformNumbers + length > kMaxDeformNumbers) {
                    bad = true;
                    return;
                }
                reader.deformNumbers += length;
                std::copy(values.begin(), values.end(), out.offsets.begin() + offset);
            });
            if (bad) {
                FC_LOGW(kTag, "%s: vertex-deform timeline for \"%s\" has frames that do not fit its mesh; skipped",
                        at.c_str(), name.c_str());
                continue;
            }
            a.deforms.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "frame")) {
        for (const rapidjson::Value& f : list->GetArray()) {
            if (!f.IsObject() || a.events.size() >= kMaxFrames) continue;
            EventFrame frame;
            frame.duration = readDuration(f, at);
            frame.events = readEvents(f, frame.actions, at, unsupported);
            a.events.push_back(std::move(frame));
        }
    }
    if (const rapidjson::Value* z = object(v, "zOrder")) {
        bool broken = false;
        a.zOrder = readFrames<ZOrderFrame>(*z, "frame", at, [&](const rapidjson::Value& f, ZOrderFrame& out) {
            out.order = readZOrder(f, index.armature->slots.size(), broken);
        });
        if (broken) FC_LOGW(kTag, "%s: z-order frames that make no order keep the setup order", at.c_str());
    }
    if (has(v, "ik")) unsupported.insert("IK timelines");
    if (has(v, "timeline")) unsupported.insert("animation timelines in the \"timeline\" form");
    return a;
}

/// Whether `ancestor` is `bone` or one of its parents.
bool isAncestor(const ArmatureData& arm, int ancestor, int bone) {
    for (int b = bone; b >= 0; b = arm.bones[static_cast<size_t>(b)].parent)
        if (b == ancestor) return true;
    return false;
}

void readIk(const rapidjson::Value& v, ArmatureData& arm, const NameIndex& bones, const std::string& where,
            Unsupported& unsupported) {
    const rapidjson::Value* list = array(v, "ik");
    if (!list) return;
    for (const rapidjson::Value& c : list->GetArray()) {
        if (!c.IsObject() || arm.ik.size() >= kMaxBones) continue;
        IkConstraintData ik;
        ik.name = text(c, "name");
        ik.bone = find(bones, text(c, "bone"));
        ik.target = find(bones, text(c, "target"));
        if (ik.bone < 0 || ik.target < 0) {
            FC_LOGW(kTag, "%s: IK constraint \"%s\" names a bone the armature lacks; skipped", where.c_str(),
                    ik.name.c_str());
            continue;
        }
        ik.chain = integer(c, "chain", 0);
        if (ik.chain > 1) {
            unsupported.insert("IK chains of more than two bones (solved for two)");
            ik.chain = 1;
        }
        ik.chain = std::max(ik.chain, 0);
        const int root = ik.chain == 1 ? arm.bones[static_cast<size_t>(ik.bone)].parent : ik.bone;
        if (root < 0) {
            FC_LOGW(kTag, "%s: IK constraint \"%s\" has a chain of two on a root bone; solved for one", where.c_str(),
                    ik.name.c_str());
            ik.chain = 0;
        }
        // A target carried by the bones it moves would chase itself.
        if (isAncestor(arm, ik.chain == 1 ? root : ik.bone, ik.target)) {
            FC_LOGW(kTag, "%s: IK constraint \"%s\" aims at a bone its own chain carries; skipped", where.c_str(),
                    ik.name.c_str());
            continue;
        }
        ik.bendPositive = boolean(c, "bendPositive", true);
        ik.weight = std::clamp(number(c, "weight", 1.f), 0.f, 1.f);
        arm.ik.push_back(std::move(ik));
    }
}

std::optional<ArmatureData> readArmature(const rapidjson::Value& v, float fileFrameRate, FileReader& reader) {
    const std::string& file = reader.file;
    Unsupported& unsupported = reader.unsupported;
    ArmatureData arm;
    arm.name = text(v, "name");
    const std::string where = file + " armature \"" + arm.name + "\"";
    if (arm.name.empty()) {
        FC_LOGE(kTag, "%s: an armature without a name is skipped", file.c_str());
        return std::nullopt;
    }
    arm.type = text(v, "type", "Armature");
    arm.frameRate = number(v, "frameRate", fileFrameRate);
    if (!(arm.frameRate > 0.f) || arm.frameRate > 1000.f) {
        FC_LOGW(kTag, "%s: frame rate %g out of range; using 24", where.c_str(), static_cast<double>(arm.frameRate));
        arm.frameRate = 24.f;
    }

    const rapidjson::Value* bones = array(v, "bone");
    if (!bones || bones->Empty()) {
        FC_LOGE(kTag, "%s: no bones", where.c_str());
        return std::nullopt;
    }
    if (bones->Size() > kMaxBones) {
        FC_LOGE(kTag, "%s: %u bones is more than %zu", where.c_str(), bones->Size(), kMaxBones);
        return std::nullopt;
    }
    for (const rapidjson::Value& b : bones->GetArray()) {
        BoneData bone;
        bone.name = text(b, "name");
        if (bone.name.empty()) {
            FC_LOGE(kTag, "%s: a bone without a name", where.c_str());
            return std::nullopt;
        }
        bone.parentName = text(b, "parent");
        bone.length = number(b, "length", 0.f);
        bone.transform = readTransform(b);
        bone.inheritTranslation = boolean(b, "inheritTranslation", true);
        bone.inheritRotation = boolean(b, "inheritRotation", true);
        bone.inheritScale = boolean(b, "inheritScale", true);
        if (!boolean(b, "inheritReflection", true))
            unsupported.insert("bones that ignore their parent's reflection (inheritReflection)");
        arm.bones.push_back(std::move(bone));
    }
    std::vector<int> boneFromFile;
    if (!resolveBones(arm.bones, where, boneFromFile)) return std::nullopt;
    ArmatureIndex index;
    for (size_t i = 0; i < arm.bones.size(); ++i) index.bones.emplace(arm.bones[i].name, static_cast<int>(i));

    if (const rapidjson::Value* slots = array(v, "slot")) {
        for (const rapidjson::Value& s : slots->GetArray()) {
            SlotData slot;
            slot.name = text(s, "name");
            const std::string bone = text(s, "parent");
            slot.bone = find(index.bones, bone);
            if (slot.name.empty() || slot.bone < 0 || index.slots.count(slot.name) || arm.slots.size() >= kMaxBones) {
                FC_LOGW(kTag, "%s: slot \"%s\" (bone \"%s\") is nameless, repeated or on an unknown bone; skipped",
                        where.c_str(), slot.name.c_str(), bone.c_str());
                continue;
            }
            slot.displayIndex = std::max(-1, integer(s, "displayIndex", 0));
            slot.color = readColor(object(s, "color"), unsupported);
            slot.blendMode = readBlendMode(s, unsupported);
            index.slots.emplace(slot.name, static_cast<int>(arm.slots.size()));
            arm.slots.push_back(std::move(slot));
        }
    }

    if (const rapidjson::Value* skins = array(v, "skin")) {
        for (const rapidjson::Value& k : skins->GetArray()) {
            if (!k.IsObject()) continue;
            SkinData skin;
            skin.name = text(k, "name");
            skin.slotDisplays.resize(arm.slots.size());
            if (const rapidjson::Value* entries = array(k, "slot")) {
                for (const rapidjson::Value& e : entries->GetArray()) {
                    const int slot = find(index.slots, text(e, "name"));
                    if (slot < 0) continue; // displays of a skipped slot
                    if (const rapidjson::Value* displays = array(e, "display")) {
                        for (const rapidjson::Value& d : displays->GetArray())
                            if (d.IsObject())
                                skin.slotDisplays[static_cast<size_t>(slot)].push_back(
                                    readDisplay(d, boneFromFile, where, unsupported));
                    }
                }
            }
            arm.skins.push_back(std::move(skin));
        }
    }

    readIk(v, arm, index.bones, where, unsupported);
    if (has(v, "constraint")) unsupported.insert("constraints other than IK");

    index.armature = &arm;
    std::unordered_set<std::string> animationNames;
    if (const rapidjson::Value* anims = array(v, "animation")) {
        for (const rapidjson::Value& a : anims->GetArray()) {
            if (!a.IsObject()) continue;
            AnimationData anim = readAnimation(a, index, where, reader);
            if (anim.name.empty() || !animationNames.insert(anim.name).second) {
                FC_LOGW(kTag, "%s: animation without a name or repeated (\"%s\"); skipped", where.c_str(),
                        anim.name.c_str());
                continue;
            }
            arm.animations.push_back(std::move(anim));
        }
    }

    if (const rapidjson::Value* actions = array(v, "defaultActions")) {
        for (const rapidjson::Value& act : actions->GetArray()) {
            std::string name = text(act, "gotoAndPlay");
            if (name.empty()) name = text(act, "gotoAndStop");
            if (!name.empty()) {
                arm.defaultAnimation = name;
                break;
            }
        }
    }
    return arm;
}

} // namespace

AffineTransform SkeletonTransform::toMatrix() const {
    const float ry = skewY * kDegToRad;
    const float rx = skewX * kDegToRad;
    return {scaleX * std::cos(ry), scaleX * std::sin(ry), -scaleY * std::sin(rx), scaleY * std::cos(rx), x, y};
}

namespace {
/// The y of a cubic from (x0, y0) to (x3, y3) with control points 1 and 2 at the parameter
/// where its x is `x` (x grows along the curve).
float cubicAt(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float x) {
    auto bez = [](float a, float b, float c, float d, float t) {
        const float u = 1.f - t;
        return u * u * u * a + 3.f * u * u * t * b + 3.f * u * t * t * c + t * t * t * d;
    };
    float lo = 0.f, hi = 1.f, t = 0.5f;
    for (int i = 0; i < 30; ++i) {
        t = 0.5f * (lo + hi);
        if (bez(x0, x1, x2, x3, t) < x) lo = t;
        else hi = t;
    }
    return bez(y0, y1, y2, y3, t);
}
} // namespace

float SkeletonTween::apply(float p) const {
    p = std::clamp(p, 0.f, 1.f);
    switch (kind) {
    case Kind::None: return 0.f;
    case Kind::Linear: return p;
    case Kind::Ease: {
        if (easing > 1.f) {
            const float inOut = p < 0.5f ? 2.f * p * p : 1.f - 2.f * (1.f - p) * (1.f - p);
            return p + (inOut - p) * (easing - 1.f);
        }
        if (easing > 0.f) return p + ((1.f - (1.f - p) * (1.f - p)) - p) * easing;
        return p + (p * p - p) * -easing;
    }
    case Kind::Curve: {
        // Pieces from (0, 0) to (1, 1), each a cubic: find the one holding p, then its y at p.
        float x0 = 0.f, y0 = 0.f;
        float c1x = curve[0], c1y = curve[1], c2x = curve[2], c2y = curve[3];
        for (size_t i = 0; i + 6 <= morePieces.size(); i += 6) {
            const float ex = morePieces[i], ey = morePieces[i + 1];
            if (p <= ex) return cubicAt(x0, y0, c1x, c1y, c2x, c2y, ex, ey, p);
            x0 = ex;
            y0 = ey;
            c1x = morePieces[i + 2];
            c1y = morePieces[i + 3];
            c2x = morePieces[i + 4];
            c2y = morePieces[i + 5];
        }
        return cubicAt(x0, y0, c1x, c1y, c2x, c2y, 1.f, 1.f, p);
    }
    }
    return p;
}

int ArmatureData::boneIndex(std::string_view n) const { return indexByName(bones, n); }

int ArmatureData::slotIndex(std::string_view n) const { return indexByName(slots, n); }

const AnimationData* ArmatureData::animation(std::string_view n) const { return findByName(animations, n); }

const SkinData* ArmatureData::defaultSkin() const {
    for (const SkinData& s : skins)
        if (s.name.empty() || s.name == "default") return &s;
    return skins.empty() ? nullptr : &skins.front();
}

const ArmatureData* SkeletonData::armature(std::string_view n) const { return findByName(armatures, n); }

std::optional<SkeletonData> SkeletonData::parse(std::string_view json, const std::string& file) {
    rapidjson::Document doc;
    if (!parseDocument(doc, json, file, kTag)) return std::nullopt;
    if (!doc.IsObject()) {
        FC_LOGE(kTag, "%s: the top level is not an object", file.c_str());
        return std::nullopt;
    }
    SkeletonData data;
    data.name = text(doc, "name");
    data.version = text(doc, "version");
    data.frameRate = number(doc, "frameRate", 24.f);
    const rapidjson::Value* armatures = array(doc, "armature");
    if (!armatures) {
        FC_LOGE(kTag, "%s: no \"armature\" list", file.c_str());
        return std::nullopt;
    }
    FileReader reader;
    reader.file = file;
    std::unordered_set<std::string> names;
    for (const rapidjson::Value& a : armatures->GetArray()) {
        if (!a.IsObject()) continue;
        auto arm = readArmature(a, data.frameRate, reader);
        if (!arm) continue;
        if (!names.insert(arm->name).second) {
            FC_LOGW(kTag, "%s: second armature \"%s\" skipped", file.c_str(), arm->name.c_str());
            continue;
        }
        data.armatures.push_back(std::move(*arm));
    }
    if (data.armatures.empty()) {
        FC_LOGE(kTag, "%s: no usable armature", file.c_str());
        return std::nullopt;
    }
    // Nested armatures come from the same file.
    for (const ArmatureData& arm : data.armatures)
        for (const SkinData& skin : arm.skins)
            for (const auto& displays : skin.slotDisplays)
                for (const DisplayData& d : displays)
                    if (d.type == DisplayData::Type::Armature && !names.count(d.name))
                        FC_LOGW(kTag, "%s armature \"%s\": shows armature \"%s\", which the file lacks; not drawn",
                                file.c_str(), arm.name.c_str(), d.name.c_str());
    data.unsupported.assign(reader.unsupported.begin(), reader.unsupported.end());
    if (!data.unsupported.empty()) {
        std::string list;
        for (const std::string& feature : data.unsupported) list += (list.empty() ? "" : "; ") + feature;
        FC_LOGW(kTag, "%s: drawn without what the runtime does not support: %s", file.c_str(), list.c_str());
    }
    return data;
}

std::optional<SkeletonData> SkeletonData::loadFile(const std::string& name) {
    return loadJsonFile<SkeletonData>(name, "skeleton", kTag);
}

} // namespace engine
