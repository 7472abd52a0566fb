/*
 * Turns a skeleton JSON document into SkeletonData. parse reads the top level and hands the
 * armature objects to readArmature, which works in a fixed order: bones are read and sorted
 * parents first, then come slots, skins, IK constraints, animations and the default action,
 * because the later steps look up bones and slots by their final index. A bad slot, constraint or
 * animation is dropped with a warning, bad bones cost the whole armature, and a file left with no
 * armature fails. One FileReader serves all armatures and gathers the features the runtime cannot
 * show.
 */
#include "engine/skeleton/SkeletonData.h"

#include "SkeletonRead.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// The file, its armatures, bones, slots and IK constraints; the skins' displays are read in
// SkeletonDisplays.cpp, the animations in SkeletonAnimations.cpp.
namespace engine {

using namespace skeleton_read;

namespace skeleton_read {

// An owner without a "transform" object gets the default-built transform. Inside the object, a
// missing scale falls back to 1 and the other values to 0, so {"x": 5} moves by 5 and leaves size
// and angle alone. Angles stay in degrees here; toMatrix converts them.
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

// Accepts null, so callers can pass the result of a lookup directly; null or a non-object gives
// the default-built color.
SkeletonColor readColor(const rapidjson::Value* v, Unsupported& unsupported) {
    SkeletonColor c;
    if (!v || !v->IsObject()) return c;
    // Reporting a colour offset does not discard it: the values are still stored in the result
    // further down.
    if (number(*v, "rO", 0.f) != 0.f || number(*v, "gO", 0.f) != 0.f || number(*v, "bO", 0.f) != 0.f)
        unsupported.insert("colour offsets (rO, gO, bO)");
    // Multipliers are written in percent, offsets in colour units.
    c.alphaMultiplier = number(*v, "aM", 100.f) / 100.f;
    // 100 percent becomes a factor of 1, so "rM": 50 gives 0.5 and a missing key leaves the
    // channel unchanged.
    c.redMultiplier = number(*v, "rM", 100.f) / 100.f;
    c.greenMultiplier = number(*v, "gM", 100.f) / 100.f;
    c.blueMultiplier = number(*v, "bM", 100.f) / 100.f;
    c.alphaOffset = number(*v, "aO", 0.f);
    c.redOffset = number(*v, "rO", 0.f);
    c.greenOffset = number(*v, "gO", 0.f);
    c.blueOffset = number(*v, "bO", 0.f);
    return c;
}

// Reads a whole list or nothing: one bad element empties `out` and returns false, so a caller
// never sees a partly read list. A missing or oversized list also returns false, while an empty
// list returns true; callers that need elements must check for that themselves.
bool numbers(const rapidjson::Value& owner, const char* key, std::vector<float>& out) {
    out.clear();
    const rapidjson::Value* list = array(owner, key);
    if (!list || list->Size() > kMaxMeshNumbers) return false;
    out.reserve(list->Size());
    for (const rapidjson::Value& x : list->GetArray()) {
        // The type test has to come first, because GetDouble may only be called on a number. The
        // range is checked on the double, before the cast to float.
        if (!x.IsNumber() || !std::isfinite(x.GetDouble()) || std::fabs(x.GetDouble()) > 1e9) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<float>(x.GetDouble()));
    }
    return true;
}

// The value may be a list of actions or one bare action object; null gives an empty result. A list
// stops adding once kMaxEventValues actions are stored, and a bare value that is no object adds
// nothing.
std::vector<ArmatureAction> readActions(const rapidjson::Value* list, Unsupported& unsupported) {
    std::vector<ArmatureAction> actions;
    if (!list) return actions;
    auto one = [&](const rapidjson::Value& a) {
        if (!a.IsObject()) return;
        // An object holding both keys counts as a play action, since gotoAndPlay is tested first.
        // A key whose value is not a string is treated as if it were absent.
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

} // namespace skeleton_read

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

/// Orders bones so parents come first; unknown parents and cycles become roots. `fromFile[i]`
/// becomes the new index of the i-th bone of the file.
bool resolveBones(std::vector<BoneData>& bones, const std::string& where, std::vector<int>& fromFile) {
    // Parents are given by name, so two bones with one name would make the link ambiguous; that
    // rejects the armature instead of choosing one.
    std::unordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!byName.emplace(bones[i].name, i).second) {
            FC_LOGE(kTag, "%s: two bones named \"%s\"", where.c_str(), bones[i].name.c_str());
            return false;
        }
    }
    // Parents are held here as positions in the file, with -1 for a root. They become sorted
    // positions only when the bones are moved at the end.
    std::vector<int> parentOf(bones.size(), -1);
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parentName.empty()) continue;
        auto it = byName.find(bones[i].parentName);
        // A bone that names itself as parent is handled like an unknown name, so the sort below
        // never meets a cycle of length one.
        if (it == byName.end() || it->second == i) {
            FC_LOGW(kTag, "%s: bone \"%s\" has unknown parent \"%s\"; made a root", where.c_str(),
                    bones[i].name.c_str(), bones[i].parentName.c_str());
            bones[i].parentName.clear();
        } else {
            parentOf[i] = static_cast<int>(it->second);
        }
    }
    // -1 means the bone has no place in the sorted order yet; the loop uses it both as a done flag
    // and to see whether a parent is placed.
    std::vector<int> newIndex(bones.size(), -1);
    std::vector<size_t> order;
    order.reserve(bones.size());
    // Each pass places the bones whose parent is already placed. For the file order hand (parent
    // arm), arm (parent body), body, the first pass gives body 0, the second gives arm 1 and the
    // third gives hand 2, so newIndex ends as {2, 1, 0}. A file that already lists parents first
    // is done in one pass.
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
                // Without a parent the bone is placed in the next pass, so a pass without progress
                // is followed by one with progress and the loop ends. One bone is cut at a time,
                // which leaves the other links of the cycle intact.
                parentOf[i] = -1;
                bones[i].parentName.clear();
                break;
            }
        }
    }
    // Skinned meshes name bones by their position in the file, so readDisplay needs this mapping
    // after the sort.
    fromFile = newIndex;
    std::vector<BoneData> sorted;
    sorted.reserve(bones.size());
    for (size_t i : order) {
        // The bone is moved out of the old vector, so bones[i] must not be read after this line.
        // The parent was placed earlier, hence b.parent is lower than the bone's own new index;
        // the pose code relies on that to go through the bones in one forward pass.
        BoneData b = std::move(bones[i]);
        b.parent = parentOf[i] < 0 ? -1 : newIndex[static_cast<size_t>(parentOf[i])];
        sorted.push_back(std::move(b));
    }
    bones = std::move(sorted);
    return true;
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
    // A missing or non-string mode is plain Normal and is not reported; only a name absent from
    // the table goes into the unsupported list.
    const rapidjson::Value* v = member(slot, "blendMode");
    if (!v || !v->IsString()) return BlendMode::Normal;
    const std::string name = text(slot, "blendMode");
    for (const Named& m : kModes)
        if (name == m.name) return m.mode;
    unsupported.insert("blend mode \"" + name + "\" (drawn normal)");
    return BlendMode::Normal;
}

/// Whether `ancestor` is `bone` or one of its parents.
bool isAncestor(const ArmatureData& arm, int ancestor, int bone) {
    // The walk ends because a parent's index is lower than its child's once resolveBones has run,
    // down to -1 above a root.
    for (int b = bone; b >= 0; b = arm.bones[static_cast<size_t>(b)].parent)
        if (b == ancestor) return true;
    return false;
}

// Needs the sorted bones: the indices stored here and the parent links followed by isAncestor are
// both final positions.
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
        // A chain of 0 turns the named bone alone and 1 turns it together with its parent. Larger
        // values are cut to 1 and reported, negative ones become 0.
        ik.chain = integer(c, "chain", 0);
        if (ik.chain > 1) {
            unsupported.insert("IK chains of more than two bones (solved for two)");
            ik.chain = 1;
        }
        ik.chain = std::max(ik.chain, 0);
        // The topmost bone the constraint will turn. It is -1 when a chain of two is asked for on
        // a root bone, which has no parent to turn.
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
        ik.bendPositive = boolean(c, "bendPositive", true, where + " IK constraint \"" + ik.name + "\"");
        // A weight of 1.5 is held to 1 and -0.2 to 0; solveIk does nothing for a weight of 0.
        ik.weight = std::clamp(number(c, "weight", 1.f), 0.f, 1.f);
        arm.ik.push_back(std::move(ik));
    }
}

// Returns nullopt when the armature has no name or its bones cannot be used; the caller then goes
// on with the next armature. The file's frame rate stands in when the armature gives none.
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
    // Written as a negated comparison so that a NaN would be caught too, which `frameRate <= 0`
    // would let through.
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
        // A nameless bone cannot simply be left out: mesh weights refer to bones by file position,
        // and dropping one would shift the positions after it.
        if (bone.name.empty()) {
            FC_LOGE(kTag, "%s: a bone without a name", where.c_str());
            return std::nullopt;
        }
        bone.parentName = text(b, "parent");
        bone.length = number(b, "length", 0.f);
        bone.transform = readTransform(b);
        const std::string at = where + " bone \"" + bone.name + "\"";
        bone.inheritTranslation = boolean(b, "inheritTranslation", true, at);
        bone.inheritRotation = boolean(b, "inheritRotation", true, at);
        bone.inheritScale = boolean(b, "inheritScale", true, at);
        if (!boolean(b, "inheritReflection", true, at))
            unsupported.insert("bones that ignore their parent's reflection (inheritReflection)");
        arm.bones.push_back(std::move(bone));
    }
    std::vector<int> boneFromFile;
    // From here on arm.bones is in its final order. The name index below must be built after this
    // call, or it would hold file positions.
    if (!resolveBones(arm.bones, where, boneFromFile)) return std::nullopt;
    ArmatureIndex index;
    for (size_t i = 0; i < arm.bones.size(); ++i) index.bones.emplace(arm.bones[i].name, static_cast<int>(i));

    if (const rapidjson::Value* slots = array(v, "slot")) {
        for (const rapidjson::Value& s : slots->GetArray()) {
            SlotData slot;
            slot.name = text(s, "name");
            const std::string bone = text(s, "parent");
            slot.bone = find(index.bones, bone);
            // The first slot of a name is kept and later ones are skipped. The limit is tested
            // here as well, so slots beyond kMaxBones fall under the same warning.
            if (slot.name.empty() || slot.bone < 0 || index.slots.count(slot.name) || arm.slots.size() >= kMaxBones) {
                FC_LOGW(kTag, "%s: slot \"%s\" (bone \"%s\") is nameless, repeated or on an unknown bone; skipped",
                        where.c_str(), slot.name.c_str(), bone.c_str());
                continue;
            }
            // Negative values fold to -1, which means that the slot shows nothing; a missing key
            // shows display 0.
            slot.displayIndex = std::max(-1, integer(s, "displayIndex", 0));
            slot.color = readColor(object(s, "color"), unsupported);
            slot.blendMode = readBlendMode(s, unsupported);
            // The index entry has to be made before the push, while arm.slots.size() is still the
            // position the slot is about to take.
            index.slots.emplace(slot.name, static_cast<int>(arm.slots.size()));
            arm.slots.push_back(std::move(slot));
        }
    }

    if (const rapidjson::Value* skins = array(v, "skin")) {
        for (const rapidjson::Value& k : skins->GetArray()) {
            if (!k.IsObject()) continue;
            SkinData skin;
            skin.name = text(k, "name");
            // Gives the skin one display list per kept slot, addressed by slot index. Slots the
            // skin does not mention keep an empty list, so this must run after all slots are read.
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

    // Points at the local `arm`, so `index` must not be used beyond this function. By now the
    // bones, slots and skins are in place for readAnimation to look at.
    index.armature = &arm;
    std::unordered_set<std::string> animationNames;
    if (const rapidjson::Value* anims = array(v, "animation")) {
        for (const rapidjson::Value& a : anims->GetArray()) {
            if (!a.IsObject()) continue;
            AnimationData anim = readAnimation(a, index, where, reader);
            // The empty test comes first, so an empty name never enters the set. Of two animations
            // with one name the first in the file stays.
            if (anim.name.empty() || !animationNames.insert(anim.name).second) {
                FC_LOGW(kTag, "%s: animation without a name or repeated (\"%s\"); skipped", where.c_str(),
                        anim.name.c_str());
                continue;
            }
            arm.animations.push_back(std::move(anim));
        }
    }

    // The first entry that yields a name decides, and within an entry gotoAndPlay goes before
    // gotoAndStop. Only the name is kept, not which of the two actions it came from.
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

// The x axis is turned by skewY and the y axis by skewX, so equal skews are a plain rotation and a
// difference between them is a shear. With both at 90 and a scale of 1 the matrix is {0, 1, -1, 0,
// x, y}, which takes +x to +y.
AffineTransform SkeletonTransform::toMatrix() const {
    const float ry = skewY * kDegToRad;
    const float rx = skewX * kDegToRad;
    return {scaleX * std::cos(ry), scaleX * std::sin(ry), -scaleY * std::sin(rx), scaleY * std::cos(rx), x, y};
}

int ArmatureData::boneIndex(std::string_view n) const { return indexByName(bones, n); }

int ArmatureData::slotIndex(std::string_view n) const { return indexByName(slots, n); }

const AnimationData* ArmatureData::animation(std::string_view n) const { return findByName(animations, n); }

// The first skin that is nameless or called "default" wins, otherwise the first in the file; null
// means that the armature has no skins. The pointer leads into `skins` and lasts only as long as
// that vector is left unchanged.
const SkinData* ArmatureData::defaultSkin() const {
    for (const SkinData& s : skins)
        if (s.name.empty() || s.name == "default") return &s;
    return skins.empty() ? nullptr : &skins.front();
}

const ArmatureData* SkeletonData::armature(std::string_view n) const { return findByName(armatures, n); }

// Returns nullopt for text that does not parse, a top level that is no object, a missing
// "armature" list, or a list from which no armature could be used. A single bad armature among
// good ones does not fail the file.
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
    // Shared by all armatures so that a feature used in several of them is reported together, once
    // the whole file has been read.
    FileReader reader;
    reader.file = file;
    std::unordered_set<std::string> names;
    for (const rapidjson::Value& a : armatures->GetArray()) {
        if (!a.IsObject()) continue;
        auto arm = readArmature(a, data.frameRate, reader);
        if (!arm) continue;
        // The name is added only after readArmature succeeded, so a broken armature does not block
        // a later good one of the same name.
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
    // Kept in the result as well as logged, so callers can see what will be missing. Two features
    // are logged as "first; second" on one line.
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
