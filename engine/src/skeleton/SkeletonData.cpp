#include "engine/skeleton/SkeletonData.h"

#include "JsonRead.h"
#include "engine/base/Log.h"


#include <algorithm>
#include <cmath>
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

SkeletonColor readColor(const rapidjson::Value* v) {
    SkeletonColor c;
    if (!v || !v->IsObject()) return c;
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

SkeletonTween readTween(const rapidjson::Value& frame) {
    SkeletonTween t;
    if (const rapidjson::Value* curve = array(frame, "curve")) {
        if (curve->Size() == 4 && std::all_of(curve->Begin(), curve->End(), [](const rapidjson::Value& x) {
                return x.IsNumber() && std::isfinite(x.GetDouble());
            })) {
            t.kind = SkeletonTween::Kind::Curve;
            for (rapidjson::SizeType i = 0; i < 4; ++i) t.curve[i] = static_cast<float>((*curve)[i].GetDouble());
            // The curve must stay a function of time.
            t.curve[0] = std::clamp(t.curve[0], 0.f, 1.f);
            t.curve[2] = std::clamp(t.curve[2], 0.f, 1.f);
            return t;
        }
        t.kind = SkeletonTween::Kind::Linear; // a curve form we do not model: straight line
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

/// Orders bones so parents come first; unknown parents and cycles become roots.
bool resolveBones(std::vector<BoneData>& bones, const std::string& where) {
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

DisplayData readDisplay(const rapidjson::Value& v) {
    DisplayData d;
    d.name = text(v, "name");
    d.path = text(v, "path", d.name);
    const std::string type = text(v, "type", "image");
    if (type == "image") d.type = DisplayData::Type::Image;
    else if (type == "armature") d.type = DisplayData::Type::Armature;
    else if (type == "mesh") d.type = DisplayData::Type::Mesh;
    else d.type = DisplayData::Type::Other;
    d.transform = readTransform(v);
    return d;
}

using NameIndex = std::unordered_map<std::string, int>;

int find(const NameIndex& index, const std::string& name) {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

AnimationData readAnimation(const rapidjson::Value& v, const NameIndex& boneIndex, const NameIndex& slotIndex,
                            const std::string& where) {
    AnimationData a;
    a.name = text(v, "name");
    a.duration = std::clamp(integer(v, "duration", 1), 0, kMaxFrameDuration);
    a.playTimes = std::max(0, integer(v, "playTimes", 1));
    const std::string at = where + " animation \"" + a.name + "\"";
    if (const rapidjson::Value* list = array(v, "bone")) {
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string bone = text(t, "name");
            BoneTimeline tl;
            tl.bone = find(boneIndex, bone);
            if (tl.bone < 0) {
                FC_LOGW(kTag, "%s: timeline for unknown bone \"%s\" skipped", at.c_str(), bone.c_str());
                continue;
            }
            tl.translate = readFrames<TranslateFrame>(t, "translateFrame", at, [](const rapidjson::Value& f, TranslateFrame& out) {
                out.x = number(f, "x", 0.f);
                out.y = number(f, "y", 0.f);
                out.tween = readTween(f);
            });
            tl.rotate = readFrames<RotateFrame>(t, "rotateFrame", at, [](const rapidjson::Value& f, RotateFrame& out) {
                out.rotate = number(f, "rotate", 0.f);
                out.skew = number(f, "skew", 0.f);
                out.clockwise = std::clamp(integer(f, "clockwise", 0), -100, 100);
                out.tween = readTween(f);
            });
            tl.scale = readFrames<ScaleFrame>(t, "scaleFrame", at, [](const rapidjson::Value& f, ScaleFrame& out) {
                out.x = number(f, "x", 1.f);
                out.y = number(f, "y", 1.f);
                out.tween = readTween(f);
            });
            a.bones.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "slot")) {
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string slot = text(t, "name");
            SlotTimeline tl;
            tl.slot = find(slotIndex, slot);
            if (tl.slot < 0) {
                FC_LOGW(kTag, "%s: timeline for unknown slot \"%s\" skipped", at.c_str(), slot.c_str());
                continue;
            }
            tl.display = readFrames<DisplayFrame>(t, "displayFrame", at, [](const rapidjson::Value& f, DisplayFrame& out) {
                out.displayIndex = std::max(-1, integer(f, "value", 0));
            });
            tl.color = readFrames<ColorFrame>(t, "colorFrame", at, [](const rapidjson::Value& f, ColorFrame& out) {
                out.color = readColor(object(f, "value"));
                out.tween = readTween(f);
            });
            a.slots.push_back(std::move(tl));
        }
    }
    return a;
}

std::optional<ArmatureData> readArmature(const rapidjson::Value& v, float fileFrameRate, const std::string& file) {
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
        arm.bones.push_back(std::move(bone));
    }
    if (!resolveBones(arm.bones, where)) return std::nullopt;
    NameIndex boneIndex, slotIndex;
    for (size_t i = 0; i < arm.bones.size(); ++i) boneIndex.emplace(arm.bones[i].name, static_cast<int>(i));

    if (const rapidjson::Value* slots = array(v, "slot")) {
        for (const rapidjson::Value& s : slots->GetArray()) {
            SlotData slot;
            slot.name = text(s, "name");
            const std::string bone = text(s, "parent");
            slot.bone = find(boneIndex, bone);
            if (slot.name.empty() || slot.bone < 0 || slotIndex.count(slot.name) || arm.slots.size() >= kMaxBones) {
                FC_LOGW(kTag, "%s: slot \"%s\" (bone \"%s\") is nameless, repeated or on an unknown bone; skipped",
                        where.c_str(), slot.name.c_str(), bone.c_str());
                continue;
            }
            slot.displayIndex = std::max(-1, integer(s, "displayIndex", 0));
            slot.color = readColor(object(s, "color"));
            slotIndex.emplace(slot.name, static_cast<int>(arm.slots.size()));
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
                    const int slot = find(slotIndex, text(e, "name"));
                    if (slot < 0) continue; // displays of a skipped slot
                    if (const rapidjson::Value* displays = array(e, "display")) {
                        for (const rapidjson::Value& d : displays->GetArray())
                            if (d.IsObject()) skin.slotDisplays[static_cast<size_t>(slot)].push_back(readDisplay(d));
                    }
                }
            }
            arm.skins.push_back(std::move(skin));
        }
    }

    std::unordered_set<std::string> animationNames;
    if (const rapidjson::Value* anims = array(v, "animation")) {
        for (const rapidjson::Value& a : anims->GetArray()) {
            if (!a.IsObject()) continue;
            AnimationData anim = readAnimation(a, boneIndex, slotIndex, where);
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
        // Cubic from (0,0) to (1,1); find the curve parameter whose x is p, then read its y.
        auto bez = [](float a, float b, float t) {
            const float u = 1.f - t;
            return 3.f * u * u * t * a + 3.f * u * t * t * b + t * t * t;
        };
        float lo = 0.f, hi = 1.f, t = p;
        for (int i = 0; i < 30; ++i) {
            t = 0.5f * (lo + hi);
            if (bez(curve[0], curve[2], t) < p) lo = t;
            else hi = t;
        }
        return bez(curve[1], curve[3], t);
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
    std::unordered_set<std::string> names;
    for (const rapidjson::Value& a : armatures->GetArray()) {
        if (!a.IsObject()) continue;
        auto arm = readArmature(a, data.frameRate, file);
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
    return data;
}

std::optional<SkeletonData> SkeletonData::loadFile(const std::string& name) {
    return loadJsonFile<SkeletonData>(name, "skeleton", kTag);
}

} // namespace engine
