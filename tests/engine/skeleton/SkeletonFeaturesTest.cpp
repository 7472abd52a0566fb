// What the editor exports beyond bones and pictures: meshes (skinned or not) and their vertex
// deformations, IK constraints, inherit flags, nested armatures, blend modes, events, z-order.
// Expected values come from the files' own numbers (read here with RapidJSON) and hand-worked
// geometry, never from the reader or the pose under test.
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg = kPi / 180.f;

std::string readShared(const std::string& relative) {
    auto bytes = FileUtils::readFile(fctest::sharedFormat(relative).string());
    EXPECT_TRUE(bytes) << relative;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

struct Sample {
    const char* folder;
    const char* skeleton;
    const char* atlas;
};
const Sample kSamples[] = {
    {"DragonBoy", "DragonBoy_ske.json", "DragonBoy_tex.json"},
    {"bear", "bear_ske.json", "bear_tex.json"},
    {"floor_board", "floor_board_ske.json", "floor_board_tex.json"},
    {"progress_bar", "progress_bar_ske.json", "progress_bar_tex.json"},
    {"skin_1502b", "skin_1502b_ske.json", "skin_1502b_tex.json"},
    {"suit_20703016", "20703016_ske.json", "20703016_tex.json"},
    {"weapon_1004_show", "weapon_1004_show_ske.json", "weapon_1004_show_tex.json"},
};

/// The sample parsed by the reader under test; the test fails when it does not load.
SkeletonData loadSample(const char* folder, const char* file) {
    auto data = SkeletonData::parse(readShared(std::string("dragonbones/") + folder + "/" + file), file);
    EXPECT_TRUE(data) << folder;
    return data ? std::move(*data) : SkeletonData{};
}

/// The raw file, for the numbers the expectations are worked out from.
rapidjson::Document rawSample(const char* folder, const char* file) {
    rapidjson::Document doc;
    doc.Parse(readShared(std::string("dragonbones/") + folder + "/" + file).c_str());
    EXPECT_FALSE(doc.HasParseError());
    return doc;
}

const rapidjson::Value* named(const rapidjson::Value& list, const char* name) {
    for (const rapidjson::Value& v : list.GetArray())
        if (v.HasMember("name") && std::string(v["name"].GetString()) == name) return &v;
    return nullptr;
}

float num(const rapidjson::Value& obj, const char* key, float fallback = 0.f) {
    return obj.IsObject() && obj.HasMember(key) ? static_cast<float>(obj[key].GetDouble()) : fallback;
}

/// A transform object of the file as a y-down matrix (rotation by the skews, then scale).
AffineTransform fileMatrix(const rapidjson::Value* t) {
    if (!t) return {};
    const float sx = num(*t, "scX", 1.f), sy = num(*t, "scY", 1.f);
    const float kx = num(*t, "skX") * kDeg, ky = num(*t, "skY") * kDeg;
    return {sx * std::cos(ky), sx * std::sin(ky), -sy * std::sin(kx), sy * std::cos(kx), num(*t, "x"), num(*t, "y")};
}

float angleDeg(const AffineTransform& m) { return std::atan2(m.b, m.a) / kDeg; }
float scaleX(const AffineTransform& m) { return std::hypot(m.a, m.b); }
Vec2 originOf(const AffineTransform& m) { return {m.tx, m.ty}; }
float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Where a bone's tip is: its origin plus its length along its x axis.
Vec2 tip(const SkeletonPose& pose, int bone) {
    const AffineTransform& m = pose.boneWorld(bone);
    const float length = pose.armature().bones[static_cast<size_t>(bone)].length;
    return {m.tx + m.a * length, m.ty + m.b * length};
}

SkeletonData parseFixture(const std::string& json) {
    auto data = SkeletonData::parse(json, "fixture_ske.json");
    EXPECT_TRUE(data);
    return data ? std::move(*data) : SkeletonData{};
}

void expectMatrix(const AffineTransform& got, const AffineTransform& want, float eps = 1e-3f) {
    EXPECT_NEAR(got.a, want.a, eps);
    EXPECT_NEAR(got.b, want.b, eps);
    EXPECT_NEAR(got.c, want.c, eps);
    EXPECT_NEAR(got.d, want.d, eps);
    EXPECT_NEAR(got.tx, want.tx, eps);
    EXPECT_NEAR(got.ty, want.ty, eps);
}

} // namespace

// Every real export loads without a warning and with nothing the runtime lacks; bones, slots
// and mesh sizes are those of the file.
TEST(SkeletonSamples, EveryExportLoadsWithNothingUnsupported) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.folder);
        LogCapture log;
        const SkeletonData data = loadSample(s.folder, s.skeleton);
        EXPECT_FALSE(log.contains("", LogLevel::Warning));
        EXPECT_TRUE(data.unsupported.empty());
        const rapidjson::Document raw = rawSample(s.folder, s.skeleton);
        ASSERT_EQ(data.armatures.size(), raw["armature"].Size());
        for (const rapidjson::Value& a : raw["armature"].GetArray()) {
            const ArmatureData* arm = data.armature(a["name"].GetString());
            ASSERT_NE(arm, nullptr);
            EXPECT_EQ(arm->bones.size(), a["bone"].Size());
            EXPECT_EQ(arm->slots.size(), a["slot"].Size());
            for (const rapidjson::Value& skinSlot : a["skin"][0]["slot"].GetArray()) {
                const int slot = arm->slotIndex(skinSlot["name"].GetString());
                ASSERT_GE(slot, 0);
                const auto& displays = arm->skins[0].slotDisplays[static_cast<size_t>(slot)];
                ASSERT_EQ(displays.size(), skinSlot["display"].Size());
                for (rapidjson::SizeType k = 0; k < skinSlot["display"].Size(); ++k) {
                    const rapidjson::Value& d = skinSlot["display"][k];
                    const std::string type = d.HasMember("type") ? d["type"].GetString() : "image";
                    if (type != "mesh") continue;
                    EXPECT_EQ(displays[k].type, DisplayData::Type::Mesh);
                    EXPECT_EQ(displays[k].mesh.vertexCount() * 2, d["uvs"].Size());
                    EXPECT_EQ(displays[k].mesh.triangles.size(), d["triangles"].Size());
                    EXPECT_EQ(displays[k].mesh.weighted, d.HasMember("weights"));
                }
            }
        }
    }
}

TEST(SkeletonSamples, ReadsIkFlagsBlendModesNestingEventsAndActions) {
    {
        const SkeletonData suit = loadSample("suit_20703016", "20703016_ske.json");
        const ArmatureData& arm = suit.armatures.at(0);
        ASSERT_EQ(arm.ik.size(), 1u);
        EXPECT_EQ(arm.bones[static_cast<size_t>(arm.ik[0].bone)].name, "calf_l");
        EXPECT_EQ(arm.bones[static_cast<size_t>(arm.ik[0].target)].name, "ik_foot_l");
        EXPECT_EQ(arm.ik[0].chain, 1);
        EXPECT_FALSE(arm.ik[0].bendPositive);
        EXPECT_EQ(arm.ik[0].weight, 1.f);
        const BoneData& foot = arm.bones[static_cast<size_t>(arm.boneIndex("foot_l"))];
        EXPECT_FALSE(foot.inheritRotation);
        EXPECT_TRUE(foot.inheritScale);
        EXPECT_TRUE(foot.inheritTranslation);
        // Every vertex's weights add up to one.
        const MeshData& mesh = arm.skins[0].slotDisplays[0][0].mesh;
        ASSERT_TRUE(mesh.weighted);
        for (size_t v = 0; v < mesh.vertexCount(); ++v) {
            float sum = 0.f;
            for (uint32_t k = mesh.influenceStart[v]; k < mesh.influenceStart[v + 1]; ++k) sum += mesh.influences[k].weight;
            EXPECT_NEAR(sum, 1.f, 1e-4f) << "vertex " << v;
        }
    }
    {
        const SkeletonData board = loadSample("floor_board", "floor_board_ske.json");
        const ArmatureData& outer = *board.armature("floor_board");
        const ArmatureData& flame = *board.armature("flame_01");
        EXPECT_EQ(flame.slots[static_cast<size_t>(flame.slotIndex("b2"))].blendMode, BlendMode::Additive);
        EXPECT_EQ(flame.slots[static_cast<size_t>(flame.slotIndex("b1"))].blendMode, BlendMode::Normal);
        for (const char* slot : {"flame_01", "flame_02"}) {
            const DisplayData& d = outer.skins[0].slotDisplays[static_cast<size_t>(outer.slotIndex(slot))][0];
            EXPECT_EQ(d.type, DisplayData::Type::Armature);
            EXPECT_EQ(d.name, "flame_01");
        }
        EXPECT_FALSE(outer.bones[static_cast<size_t>(outer.boneIndex("player"))].inheritRotation);
        EXPECT_FALSE(outer.bones[static_cast<size_t>(outer.boneIndex("player"))].inheritScale);
    }
    {
        const SkeletonData bar = loadSample("progress_bar", "progress_bar_ske.json");
        const AnimationData& idle = *bar.armature("progress_bar")->animation("idle");
        EXPECT_EQ(idle.playTimes, 1); // not written: once
        ASSERT_EQ(idle.events.size(), 3u);
        const int starts[] = {0, 50, 100};
        const char* names[] = {"startEvent", "middleEvent", "completeEvent"};
        int at = 0;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(at, starts[i]);
            ASSERT_EQ(idle.events[i].events.size(), 1u);
            EXPECT_EQ(idle.events[i].events[0].name, names[i]);
            EXPECT_EQ(idle.events[i].events[0].type, EventData::Type::Frame);
            at += idle.events[i].duration;
        }
        const SlotTimeline& loading = idle.slots.back();
        ASSERT_EQ(loading.display.size(), 2u);
        ASSERT_EQ(loading.display[0].actions.size(), 1u);
        EXPECT_EQ(loading.display[0].actions[0].animation, "idle");
        EXPECT_EQ(loading.display[1].actions[0].animation, "hide");
        EXPECT_FLOAT_EQ(bar.armature("loading")->animation("idle")->fadeInTime, 0.2f);
        EXPECT_FLOAT_EQ(bar.armature("loading")->animation("hide")->fadeInTime, 0.2f);
    }
}

// Vertex-deform frames land on their mesh: "offset" floats in, the rest zero.
TEST(SkeletonSamples, DeformFramesFillTheirMeshFromTheOffset) {
    const SkeletonData bear = loadSample("bear", "bear_ske.json");
    const rapidjson::Document raw = rawSample("bear", "bear_ske.json");
    const ArmatureData& arm = bear.armatures.at(0);
    size_t checked = 0;
    for (const rapidjson::Value& rawAnimation : raw["armature"][0]["animation"].GetArray()) {
        const AnimationData* animation = arm.animation(rawAnimation["name"].GetString());
        ASSERT_NE(animation, nullptr);
        ASSERT_EQ(animation->deforms.size(), rawAnimation["ffd"].Size());
        for (rapidjson::SizeType t = 0; t < rawAnimation["ffd"].Size(); ++t) {
            const rapidjson::Value& rawTimeline = rawAnimation["ffd"][t];
            const DeformTimeline& tl = animation->deforms[t];
            EXPECT_EQ(arm.slots[static_cast<size_t>(tl.slot)].name, rawTimeline["slot"].GetString());
            const DisplayData& display = arm.skins[0].slotDisplays[static_cast<size_t>(tl.slot)][static_cast<size_t>(tl.display)];
            EXPECT_EQ(display.name, rawTimeline["name"].GetString());
            ASSERT_EQ(tl.frames.size(), rawTimeline["frame"].Size());
            for (rapidjson::SizeType f = 0; f < tl.frames.size(); ++f) {
                const rapidjson::Value& rawFrame = rawTimeline["frame"][f];
                const std::vector<float>& offsets = tl.frames[f].offsets;
                ASSERT_EQ(offsets.size(), display.mesh.deformLength());
                const size_t from = rawFrame.HasMember("offset") ? rawFrame["offset"].GetUint() : 0;
                const size_t count = rawFrame.HasMember("vertices") ? rawFrame["vertices"].Size() : 0;
                for (size_t k = 0; k < offsets.size(); ++k) {
                    const float want = k >= from && k < from + count
                                           ? static_cast<float>(rawFrame["vertices"][static_cast<rapidjson::SizeType>(k - from)].GetDouble())
                                           : 0.f;
                    ASSERT_FLOAT_EQ(offsets[k], want) << rawTimeline["name"].GetString() << " frame " << f << " value " << k;
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 50u);
}

// A vertex of the bear's body mesh at key frame 5 of "stand": its file position plus that
// frame's offsets, through the display's transform and the body bone; at frame 2.5, halfway
// between the offsets of frames 0 and 5 (the frame's tween is linear).
TEST(SkeletonSamples, MeshVertexFollowsItsBoneAndDeformFrame) {
    const SkeletonData bear = loadSample("bear", "bear_ske.json");
    const rapidjson::Document raw = rawSample("bear", "bear_ske.json");
    const ArmatureData& arm = bear.armatures.at(0);
    const rapidjson::Value& skinSlot = *named(raw["armature"][0]["skin"][0]["slot"], "body");
    const rapidjson::Value& mesh = skinSlot["display"][0];
    const rapidjson::Value& ffd = *named((*named(raw["armature"][0]["animation"], "stand"))["ffd"], "body");
    const AffineTransform display = fileMatrix(&mesh["transform"]);
    auto offsetAt = [&](rapidjson::SizeType frame, size_t k) {
        const rapidjson::Value& f = ffd["frame"][frame];
        const size_t from = f.HasMember("offset") ? f["offset"].GetUint() : 0;
        return k >= from && k < from + f["vertices"].Size() ? static_cast<float>(f["vertices"][static_cast<rapidjson::SizeType>(k - from)].GetDouble()) : 0.f;
    };
    const int slot = arm.slotIndex("body");
    const int bone = arm.boneIndex("body");
    SkeletonPose pose(arm);
    std::vector<Vec2> vertices;
    for (size_t v : {size_t{0}, size_t{17}, size_t{39}}) {
        SCOPED_TRACE(testing::Message() << "vertex " << v);
        const Vec2 rest{static_cast<float>(mesh["vertices"][static_cast<rapidjson::SizeType>(2 * v)].GetDouble()),
                        static_cast<float>(mesh["vertices"][static_cast<rapidjson::SizeType>(2 * v + 1)].GetDouble())};
        struct At {
            float frame;
            Vec2 offset;
        };
        const At cases[] = {
            {5.f, {offsetAt(1, 2 * v), offsetAt(1, 2 * v + 1)}},
            {2.5f, {0.5f * (offsetAt(0, 2 * v) + offsetAt(1, 2 * v)), 0.5f * (offsetAt(0, 2 * v + 1) + offsetAt(1, 2 * v + 1))}},
        };
        for (const At& c : cases) {
            pose.apply(*arm.animation("stand"), c.frame);
            ASSERT_TRUE(pose.meshVertices(slot, arm.skins[0], vertices));
            const Vec2 want = display.then(pose.boneWorld(bone)).apply({rest.x + c.offset.x, rest.y + c.offset.y});
            EXPECT_NEAR(vertices[v].x, want.x, 0.01f) << "frame " << c.frame;
            EXPECT_NEAR(vertices[v].y, want.y, 0.01f) << "frame " << c.frame;
        }
    }
    // Another display in the slot, or none, has no mesh.
    EXPECT_FALSE(pose.meshVertices(arm.slotIndex("eye"), arm.skins[0], vertices));
    EXPECT_TRUE(vertices.empty());
}

// Bones that do not inherit: a parent turned a quarter and scaled (2, 0.5) along its own axes
// carries a child at (10, 0) of its space to (100, 70) in each case; what else reaches the
// child depends on the flags.
TEST(SkeletonInherit, FlagsKeepTheParentsRotationScaleOrTranslationAway) {
    struct Case {
        const char* flags;
        AffineTransform world;
    };
    const Case cases[] = {
        {"", {0.f, 2.f, -0.5f, 0.f, 100.f, 70.f}},
        // The parent's turn without its scale.
        {R"("inheritScale": false,)", {0.f, 1.f, -1.f, 0.f, 100.f, 70.f}},
        // The parent's scale along its axes (x of the parent is y of the armature), no turn.
        {R"("inheritRotation": false,)", {0.5f, 0.f, 0.f, 2.f, 100.f, 70.f}},
        {R"("inheritRotation": false, "inheritScale": false,)", {1.f, 0.f, 0.f, 1.f, 100.f, 70.f}},
        // Its own x, y in the armature, turned and scaled like the parent.
        {R"("inheritTranslation": false,)", {0.f, 2.f, -0.5f, 0.f, 10.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags[0] ? c.flags : "all inherited");
        const SkeletonData data = parseFixture(std::string(R"({"armature": [{"name": "a", "bone": [
            {"name": "parent", "transform": {"x": 100, "y": 50, "skX": 90, "skY": 90, "scX": 2, "scY": 0.5}},
            {"name": "child", "parent": "parent", )") + c.flags + R"( "transform": {"x": 10}},
            {"name": "grandchild", "parent": "child", "transform": {"x": 1}}]}]})");
        const ArmatureData& arm = data.armatures.at(0);
        SkeletonPose pose(arm);
        expectMatrix(pose.boneWorld(arm.boneIndex("child")), c.world);
        // Whatever the child got, its own children follow it.
        const AffineTransform& child = pose.boneWorld(arm.boneIndex("child"));
        EXPECT_NEAR(pose.boneWorld(arm.boneIndex("grandchild")).tx, child.tx + child.a, 1e-4f);
        EXPECT_NEAR(pose.boneWorld(arm.boneIndex("grandchild")).ty, child.ty + child.b, 1e-4f);
    }
    // A mirrored parent mirrors a child that does not take its scale.
    const SkeletonData mirrored = parseFixture(R"({"armature": [{"name": "a", "bone": [
        {"name": "parent", "transform": {"scX": -1}},
        {"name": "child", "parent": "parent", "inheritScale": false, "transform": {"x": 10, "scX": 3}}]}]})");
    SkeletonPose pose(mirrored.armatures.at(0));
    expectMatrix(pose.boneWorld(1), {-3.f, 0.f, 0.f, 1.f, -10.f, 0.f});
}

// A skewed bone that does not take its parent's scale keeps the lean of its skew under a mirrored
// parent: its angle is mirrored, its y axis turned over, its skew not. The child's own y axis
// leans by skX 30: (-sin 30, cos 30) = (-0.5, 0.866), its x axis is (2, 0).
TEST(SkeletonInherit, SkewKeepsItsLeanUnderAMirroredParent) {
    struct Case {
        const char* parent;
        AffineTransform world;
    };
    const Case cases[] = {
        // Mirrored left to right: x turns over to (-2, 0), the y axis still leans left, at (-10, 0).
        {R"({"scX": -1})", {-2.f, 0.f, -0.5f, 0.866025f, -10.f, 0.f}},
        // Turned a quarter and mirrored along its own y: parent axes x (0, 1), y (1, 0). The x axis
        // at 90 degrees, the y axis at 90 - 90 + 30 degrees: (cos 30, sin 30); at (100, 50) + (0, 10).
        {R"({"x": 100, "y": 50, "skX": 90, "skY": 90, "scY": -1})", {0.f, 2.f, 0.866025f, 0.5f, 100.f, 60.f}},
        // Not mirrored (turned half round): taken as it is, x (-2, 0), y (0.5, -0.866).
        {R"({"scX": -1, "scY": -1})", {-2.f, 0.f, 0.5f, -0.866025f, -10.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        const SkeletonData data = parseFixture(std::string(R"({"armature": [{"name": "a", "bone": [
            {"name": "parent", "transform": )") + c.parent + R"(},
            {"name": "child", "parent": "parent", "inheritScale": false, "transform": {"x": 10, "skX": 30, "scX": 2}}]}]})");
        SkeletonPose pose(data.armatures.at(0));
        expectMatrix(pose.boneWorld(1), c.world);
    }
}

// The robot's bones keep their own scale (the parents' are 1 % off) and its effect bones their
// own angle whatever the chest's.
TEST(SkeletonInherit, RobotBonesOwnScaleAndAngle) {
    const SkeletonData robot = loadSample("skin_1502b", "skin_1502b_ske.json");
    for (const ArmatureData& arm : robot.armatures) {
        SCOPED_TRACE(arm.name);
        SkeletonPose pose(arm);
        // calf_l: scX 1.0149 under thigh_1_l (0.9894) under thigh_l (0.9995).
        EXPECT_NEAR(scaleX(pose.boneWorld(arm.boneIndex("calf_l"))), 1.0149f, 1e-4f);
        EXPECT_NEAR(scaleX(pose.boneWorld(arm.boneIndex("foot_l"))), 0.9955f, 1e-4f);
        // effects_b: 130 degrees of its own under a chest turned -180 (taken with it: -50).
        EXPECT_NEAR(angleDeg(pose.boneWorld(arm.boneIndex("effects_b"))), 130.f, 1e-3f);
        EXPECT_NEAR(angleDeg(pose.boneWorld(arm.boneIndex("effects_f"))), 90.f, 1e-3f);
        // Yet it moves with the chest: chest at (0, -123.15) + 13.75 along -90, then (11.65, 3.13)
        // turned by the chest's -179.9991 degrees.
        const Vec2 chest{0.f + 13.75f * std::cos(-89.9991f * kDeg), -123.15f + 13.75f * std::sin(-89.9991f * kDeg)};
        const float c = std::cos(-179.9991f * kDeg), s = std::sin(-179.9991f * kDeg);
        const Vec2 want{chest.x + 11.65f * c - 3.13f * s, chest.y + 11.65f * s + 3.13f * c};
        EXPECT_NEAR(pose.boneWorld(arm.boneIndex("effects_b")).tx, want.x, 1e-3f);
        EXPECT_NEAR(pose.boneWorld(arm.boneIndex("effects_b")).ty, want.y, 1e-3f);
    }
}

// The robot's two-bone legs and the clothing piece's leg reach their targets; the joints stay
// on the side the file asks for (the setup pose has them there).
TEST(SkeletonIk, SampleChainsPutTheTipsOnTheirTargets) {
    const SkeletonData robot = loadSample("skin_1502b", "skin_1502b_ske.json");
    for (const ArmatureData& arm : robot.armatures) {
        SCOPED_TRACE(arm.name);
        SkeletonPose pose(arm);
        for (const IkConstraintData& ik : arm.ik) {
            SCOPED_TRACE(ik.name);
            EXPECT_LT(distance(tip(pose, ik.bone), originOf(pose.boneWorld(ik.target))), 0.01f);
        }
        // thigh_1_l is at 119.95 degrees in the setup pose; bent the other way it would be near 39.
        EXPECT_NEAR(angleDeg(pose.boneWorld(arm.boneIndex("thigh_1_l"))), 119.95f, 2.f);
        EXPECT_NEAR(angleDeg(pose.boneWorld(arm.boneIndex("thigh_1_r"))), 175.3f, 2.f);
    }

    // The clothing piece's leg is out of reach by a fraction of a pixel: thigh and calf line up
    // towards the target from the thigh's origin. thigh at pelvis (-107.18, -913) + (-39.11,
    // 33.29); the calf's origin 407.97 along the thigh; target at (-58.79, -68.24).
    const SkeletonData suit = loadSample("suit_20703016", "20703016_ske.json");
    const ArmatureData& arm = suit.armatures.at(0);
    SkeletonPose pose(arm);
    const Vec2 thigh{-107.18f - 39.11f, -913.f + 33.29f};
    const Vec2 target{-58.79f, -68.24f};
    const float toward = std::atan2(target.y - thigh.y, target.x - thigh.x);
    const float l1 = std::hypot(407.97f, 1.43f);
    const AffineTransform& calf = pose.boneWorld(arm.boneIndex("calf_l"));
    EXPECT_NEAR(calf.tx, thigh.x + l1 * std::cos(toward), 0.01f);
    EXPECT_NEAR(calf.ty, thigh.y + l1 * std::sin(toward), 0.01f);
    EXPECT_NEAR(angleDeg(calf), toward / kDeg, 1e-3f);
    EXPECT_LT(distance(tip(pose, arm.boneIndex("calf_l")), target), 1.f);
    // The foot does not take the calf's turn: its own 103.24 degrees.
    EXPECT_NEAR(angleDeg(pose.boneWorld(arm.boneIndex("foot_l"))), 103.24f, 1e-3f);

    // Its shoe is skinned to the calf and the foot: vertex 0 follows the calf alone, from where
    // its bind pose (the file's "bonePose" of the calf) had it.
    const rapidjson::Document raw = rawSample("suit_20703016", "20703016_ske.json");
    const rapidjson::Value& mesh = raw["armature"][0]["skin"][0]["slot"][0]["display"][0];
    const rapidjson::Value& bind = mesh["bonePose"];
    ASSERT_EQ(bind[0].GetInt(), 5); // calf_l, the sixth bone of the file
    const AffineTransform calfBind{static_cast<float>(bind[1].GetDouble()), static_cast<float>(bind[2].GetDouble()),
                                   static_cast<float>(bind[3].GetDouble()), static_cast<float>(bind[4].GetDouble()),
                                   static_cast<float>(bind[5].GetDouble()), static_cast<float>(bind[6].GetDouble())};
    ASSERT_EQ(mesh["weights"][0].GetInt(), 1);
    ASSERT_EQ(mesh["weights"][1].GetInt(), 5);
    const Vec2 v0{static_cast<float>(mesh["vertices"][0].GetDouble()), static_cast<float>(mesh["vertices"][1].GetDouble())};
    const AffineTransform calfNow{std::cos(toward), std::sin(toward), -std::sin(toward), std::cos(toward),
                                  thigh.x + l1 * std::cos(toward), thigh.y + l1 * std::sin(toward)};
    const Vec2 want = calfNow.apply(calfBind.inverted().apply(v0));
    std::vector<Vec2> vertices;
    ASSERT_TRUE(pose.meshVertices(0, arm.skins[0], vertices));
    EXPECT_NEAR(vertices[0].x, want.x, 0.05f);
    EXPECT_NEAR(vertices[0].y, want.y, 0.05f);
}

// A chain of two 50-long bones from the origin along x, aimed at targets the bones reach and
// do not reach, bent either way, at full and half weight; and one bone alone.
TEST(SkeletonIk, ChainsOfOneAndTwoBones) {
    auto armature = [](const std::string& target, const std::string& ik) {
        return R"({"armature": [{"name": "a", "bone": [
            {"name": "root"},
            {"name": "upper", "parent": "root", "length": 50},
            {"name": "lower", "parent": "upper", "length": 50, "transform": {"x": 50}},
            {"name": "target", "parent": "root", "transform": )" + target + R"(}],
            "ik": [)" + ik + "]}]}";
    };
    struct Case {
        const char* name;
        float tx, ty;
        bool bendPositive;
        float weight;
    };
    const Case cases[] = {
        {"reachable, bent positive", 60.f, 40.f, true, 1.f},
        {"reachable, bent negative", 60.f, 40.f, false, 1.f},
        {"behind", -30.f, -20.f, false, 1.f},
        {"out of reach", 300.f, -90.f, true, 1.f},
        {"half weight", 60.f, 40.f, false, 0.5f},
        {"half weight, bent positive", 60.f, 40.f, true, 0.5f},
        {"quarter weight, behind", -30.f, -20.f, false, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SkeletonData data = parseFixture(armature(
            "{\"x\": " + std::to_string(c.tx) + ", \"y\": " + std::to_string(c.ty) + "}",
            R"({"name": "leg", "bone": "lower", "target": "target", "chain": 1, "bendPositive": )" +
                std::string(c.bendPositive ? "true" : "false") + ", \"weight\": " + std::to_string(c.weight) + "}"));
        const ArmatureData& arm = data.armatures.at(0);
        SkeletonPose pose(arm);
        // Law of cosines: the joint is off the line to the target by the angle at the root.
        const float d = std::hypot(c.tx, c.ty), toward = std::atan2(c.ty, c.tx);
        const float atRoot = d >= 100.f ? 0.f : std::acos(std::clamp(d / 100.f, -1.f, 1.f));
        // Positive bending turns the joint counter-clockwise on screen: to lower angles, y down.
        // With a weight, the upper bone turns that share of the way from its angle 0; the lower
        // one then turns that share of the way from 0 to the target, seen from where the joint is.
        const float upper = c.weight * (toward + (c.bendPositive ? -atRoot : atRoot));
        const Vec2 joint{50.f * std::cos(upper), 50.f * std::sin(upper)};
        const float lower = c.weight * std::atan2(c.ty - joint.y, c.tx - joint.x);
        EXPECT_NEAR(angleDeg(pose.boneWorld(1)), upper / kDeg, 1e-2f);
        EXPECT_NEAR(angleDeg(pose.boneWorld(2)), lower / kDeg, 1e-2f);
        EXPECT_NEAR(pose.boneWorld(2).tx, joint.x, 1e-3f);
        EXPECT_NEAR(pose.boneWorld(2).ty, joint.y, 1e-3f);
        if (c.weight == 1.f && d <= 100.f) {
            EXPECT_LT(distance(tip(pose, 2), {c.tx, c.ty}), 0.01f);
        }
    }

    // One bone turns on its origin to point at the target; a second constraint then aims at a
    // target the first one moved.
    const SkeletonData one = parseFixture(R"({"armature": [{"name": "a", "bone": [
        {"name": "root"},
        {"name": "arm", "parent": "root", "length": 20, "transform": {"x": 10}},
        {"name": "hand", "parent": "arm", "transform": {"x": 20}},
        {"name": "pointer", "parent": "root", "length": 5, "transform": {"x": -40}},
        {"name": "target", "parent": "root", "transform": {"x": 10, "y": 30}}],
        "ik": [{"name": "first", "bone": "arm", "target": "target"},
               {"name": "second", "bone": "pointer", "target": "hand"}]}]})");
    SkeletonPose pose(one.armatures.at(0));
    EXPECT_NEAR(angleDeg(pose.boneWorld(1)), 90.f, 1e-3f);
    // hand is now at (10, 20), so the pointer at (-40, 0) turns to atan2(20, 50).
    EXPECT_NEAR(angleDeg(pose.boneWorld(3)), std::atan2(20.f, 50.f) / kDeg, 1e-3f);
}

// A chain under a mirrored bone bends to the mirrored side: the leg of a character mirrored
// through a bone bends like the mirror image of the leg. Two 50-long bones from the origin; the
// target at (-60, 40) is 72.11 away, at atan2(40, -60) = 146.31 degrees; the law of cosines puts
// the joint 43.85 degrees off that line.
TEST(SkeletonIk, MirroredParentFlipsTheBend) {
    struct Case {
        const char* mirror;
        bool bendPositive;
        bool flipped;
    };
    const Case cases[] = {
        {R"({"scX": -1})", true, true},
        {R"({"scX": -1})", false, true},
        {R"({"scY": -1})", true, true},
        {R"({"scX": -1, "scY": -1})", true, false}, // half a turn, not a mirror
        {R"({"scX": 1})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mirror << (c.bendPositive ? " bent positive" : " bent negative"));
        const SkeletonData data = parseFixture(std::string(R"({"armature": [{"name": "a", "bone": [
            {"name": "root"},
            {"name": "mirror", "parent": "root", "transform": )") + c.mirror + R"(},
            {"name": "upper", "parent": "mirror", "length": 50},
            {"name": "lower", "parent": "upper", "length": 50, "transform": {"x": 50}},
            {"name": "target", "parent": "root", "transform": {"x": -60, "y": 40}}],
            "ik": [{"name": "leg", "bone": "lower", "target": "target", "chain": 1, "bendPositive": )" +
                                              (c.bendPositive ? "true" : "false") + "}]}]}");
        const ArmatureData& arm = data.armatures.at(0);
        SkeletonPose pose(arm);
        const float toward = std::atan2(40.f, -60.f), atRoot = std::acos(std::hypot(60.f, 40.f) / 100.f);
        // Bent positive turns the joint to lower angles (counter-clockwise on screen); a mirror
        // above the chain turns it the other way.
        const bool lower = c.bendPositive != c.flipped;
        const float upper = toward + (lower ? -atRoot : atRoot);
        const Vec2 joint{50.f * std::cos(upper), 50.f * std::sin(upper)};
        EXPECT_NEAR(pose.boneWorld(3).tx, joint.x, 1e-3f);
        EXPECT_NEAR(pose.boneWorld(3).ty, joint.y, 1e-3f);
        EXPECT_LT(distance(tip(pose, 3), {-60.f, 40.f}), 0.01f);
    }
}

// IK comes after the bone timelines: a target moved by the animation is followed.
TEST(SkeletonIk, SolvedAfterTheAnimation) {
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [
        {"name": "root"},
        {"name": "arm", "parent": "root", "length": 10},
        {"name": "target", "parent": "root", "transform": {"x": 10}}],
        "ik": [{"name": "aim", "bone": "arm", "target": "target"}],
        "animation": [{"name": "lift", "duration": 10, "bone": [{"name": "target",
            "translateFrame": [{"duration": 10, "tweenEasing": 0}, {"duration": 0, "y": -10}]}]}]}]})");
    const ArmatureData& arm = data.armatures.at(0);
    SkeletonPose pose(arm);
    pose.apply(*arm.animation("lift"), 10.f);
    EXPECT_NEAR(angleDeg(pose.boneWorld(1)), -45.f, 1e-3f);
    pose.apply(*arm.animation("lift"), 5.f);
    EXPECT_NEAR(angleDeg(pose.boneWorld(1)), std::atan2(-5.f, 10.f) / kDeg, 1e-3f);
}

// A skinned vertex is the weighted sum of where each bone carries it. Vertex-deform offsets are
// two per vertex in the mesh's own space (`offset` counts values of that array), added before the
// weights carry the vertex. Bones a at the origin and b at (100, 0) are bound where they stand; the
// animation moves a by (20, 0) and turns b a quarter. Vertex 0 at (50, 10) hangs a quarter on a
// and three quarters on b (a carries it to (70, 10), b to (90, -50)); vertices 1 (0, 0) and
// 2 (0, 1) hang on a alone: four weight pairs for three vertices.
TEST(SkeletonMesh, SkinnedVerticesFollowTheirWeightedBones) {
    struct Case {
        const char* name;
        const char* slotPose;
        const char* deform;
        size_t vertex;
        Vec2 expected;
    };
    const Case cases[] = {
        {"weighted", "[1, 0, 0, 1, 0, 0]", "", 0, {85.f, -35.f}},
        // (54, 18): a carries it to (74, 18), b to (100 - 18, -46) = (82, -46).
        {"weighted and deformed", "[1, 0, 0, 1, 0, 0]", R"("vertices": [4, 8])", 0, {80.f, -30.f}},
        // Values 2 to 5 of the per-vertex array: vertices 1 and 2, not vertex 0's second bone.
        {"offset into the vertices", "[1, 0, 0, 1, 0, 0]", R"("offset": 2, "vertices": [7, 7, 4, 8])", 0, {85.f, -35.f}},
        {"offset into the vertices", "[1, 0, 0, 1, 0, 0]", R"("offset": 2, "vertices": [7, 7, 4, 8])", 1, {27.f, 7.f}},
        {"offset into the vertices", "[1, 0, 0, 1, 0, 0]", R"("offset": 2, "vertices": [7, 7, 4, 8])", 2, {24.f, 9.f}},
        // The mesh was bound with the slot 5 to the left: the vertex sits at (45, 10); a carries
        // it to (65, 10), b to (90, -55).
        {"slot pose", "[1, 0, 0, 1, -5, 0]", "", 0, {83.75f, -38.75f}},
        // Bound with the slot turned a quarter: the vertex sits at (-10, 50) and its offset (4, 0)
        // turns with the slot to (0, 4): (-10, 54); a carries it to (10, 54), b to (46, -110).
        {"slot pose turns the offsets", "[0, 1, -1, 0, 0, 0]", R"("vertices": [4, 0])", 0, {37.f, -69.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", vertex " << c.vertex);
        const SkeletonData data = parseFixture(std::string(R"({"armature": [{"name": "a", "bone": [
            {"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "root", "transform": {"x": 100}}],
            "slot": [{"name": "s", "parent": "root"}],
            "skin": [{"slot": [{"name": "s", "display": [{"name": "m", "type": "mesh",
                "vertices": [50, 10, 0, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                "weights": [2, 1, 0.25, 2, 0.75, 1, 1, 1, 1, 1, 1], "slotPose": )") + c.slotPose + R"(,
                "bonePose": [1, 1, 0, 0, 1, 0, 0, 2, 1, 0, 0, 1, 100, 0]}]}]}],
            "animation": [{"name": "bend", "duration": 1, "bone": [
                {"name": "a", "translateFrame": [{"x": 20}]}, {"name": "b", "rotateFrame": [{"rotate": 90}]}],
                "ffd": [{"slot": "s", "name": "m", "frame": [{)" + c.deform + R"(}]}]}]}]})");
        const ArmatureData& arm = data.armatures.at(0);
        ASSERT_EQ(arm.skins[0].slotDisplays[0][0].type, DisplayData::Type::Mesh);
        ASSERT_EQ(arm.animations.at(0).deforms.size(), 1u);
        SkeletonPose pose(arm);
        pose.apply(*arm.animation("bend"), 0.f);
        std::vector<Vec2> vertices;
        ASSERT_TRUE(pose.meshVertices(0, arm.skins[0], vertices));
        EXPECT_NEAR(vertices[c.vertex].x, c.expected.x, 1e-3f);
        EXPECT_NEAR(vertices[c.vertex].y, c.expected.y, 1e-3f);
    }
}

// An unweighted mesh follows its display's transform and its slot's bone; its offsets tween
// between key frames and only move the mesh while the slot shows it.
TEST(SkeletonMesh, DeformOffsetsTweenOnTheShownMesh) {
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [{"name": "root", "transform": {"y": 3}}],
        "slot": [{"name": "s", "parent": "root"}],
        "skin": [{"slot": [{"name": "s", "display": [
            {"name": "m", "type": "mesh", "transform": {"x": 10, "skX": 90, "skY": 90},
             "vertices": [4, 0, 0, 0, 0, 4], "uvs": [1, 0, 0, 0, 0, 1], "triangles": [0, 1, 2]},
            {"name": "picture"}]}]}],
        "animation": [{"name": "wobble", "duration": 4,
            "slot": [{"name": "s", "displayFrame": [{"duration": 3}, {"duration": 1, "value": 1}]}],
            "ffd": [{"slot": "s", "name": "m", "frame": [
                {"duration": 2, "tweenEasing": 0, "vertices": [1, 2]}, {"duration": 2, "vertices": [3, 6]}]}]}]}]})");
    const ArmatureData& arm = data.armatures.at(0);
    SkeletonPose pose(arm);
    std::vector<Vec2> vertices;
    struct Case {
        float frame;
        Vec2 offset;
    };
    for (const Case& c : {Case{0.f, {1.f, 2.f}}, Case{1.f, {2.f, 4.f}}, Case{2.5f, {3.f, 6.f}}}) {
        pose.apply(*arm.animation("wobble"), c.frame);
        ASSERT_TRUE(pose.meshVertices(0, arm.skins[0], vertices));
        // (4 + dx, dy) turned a quarter, moved by (10, 0), then by the bone's (0, 3).
        EXPECT_NEAR(vertices[0].x, 10.f - c.offset.y, 1e-4f) << c.frame;
        EXPECT_NEAR(vertices[0].y, 3.f + 4.f + c.offset.x, 1e-4f) << c.frame;
        EXPECT_NEAR(vertices[1].x, 10.f, 1e-4f) << "vertex 1 has no offsets";
    }
    pose.apply(*arm.animation("wobble"), 3.5f);
    EXPECT_EQ(pose.slotDeform(0), nullptr);
    EXPECT_FALSE(pose.meshVertices(0, arm.skins[0], vertices));
}

// Z-order frames move slots in the drawing order; the others keep theirs.
TEST(SkeletonZOrder, FramesReorderTheSlots) {
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [{"name": "root"}],
        "slot": [{"name": "s0", "parent": "root"}, {"name": "s1", "parent": "root"},
                 {"name": "s2", "parent": "root"}, {"name": "s3", "parent": "root"}],
        "animation": [{"name": "shuffle", "duration": 6, "zOrder": {"frame": [
            {"duration": 2},
            {"duration": 2, "zOrder": [3, -3]},
            {"duration": 1, "zOrder": [0, 2, 3, -2]},
            {"duration": 1, "zOrder": [0, 9]}]}}]}]})");
    const ArmatureData& arm = data.armatures.at(0);
    SkeletonPose pose(arm);
    EXPECT_EQ(pose.drawOrder(), (std::vector<int>{0, 1, 2, 3}));
    struct Case {
        float frame;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1.f, {0, 1, 2, 3}},
        {2.5f, {3, 0, 1, 2}},
        {4.f, {1, 3, 0, 2}},
        {5.5f, {0, 1, 2, 3}}, // a move past the end makes no order: the setup one
    };
    for (const Case& c : cases) {
        pose.apply(*arm.animation("shuffle"), c.frame);
        EXPECT_EQ(pose.drawOrder(), c.order) << "frame " << c.frame;
    }
}

// While an animation fades in, bones, colours and offsets mix with what was shown before.
TEST(SkeletonMix, FadingInMixesWithThePreviousPose) {
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [{"name": "root"}],
        "slot": [{"name": "s", "parent": "root"}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "p"}, {"name": "q"}]}]}],
        "animation": [
            {"name": "left", "duration": 1, "bone": [{"name": "root", "translateFrame": [{"x": 10}]}],
             "slot": [{"name": "s", "colorFrame": [{"value": {"aM": 0}}]}]},
            {"name": "right", "duration": 1, "bone": [{"name": "root", "translateFrame": [{"x": 30}]}],
             "slot": [{"name": "s", "displayFrame": [{"value": 1}]}]}]}]})");
    const ArmatureData& arm = data.armatures.at(0);
    SkeletonPose pose(arm);
    pose.applyMix(arm.animation("left"), 0.f, *arm.animation("right"), 0.f, 0.25f);
    EXPECT_NEAR(pose.boneWorld(0).tx, 15.f, 1e-4f);
    EXPECT_NEAR(pose.slotColor(0).alphaMultiplier, 0.25f, 1e-4f);
    EXPECT_EQ(pose.slotDisplayIndex(0), 1);
    pose.applyMix(nullptr, 0.f, *arm.animation("right"), 0.f, 0.25f);
    EXPECT_NEAR(pose.boneWorld(0).tx, 7.5f, 1e-4f);
    pose.applyMix(arm.animation("left"), 0.f, *arm.animation("right"), 0.f, 1.f);
    EXPECT_NEAR(pose.boneWorld(0).tx, 30.f, 1e-4f);
}

// What the runtime lacks is named, all in one warning for the file; the rest still loads.
TEST(SkeletonFeatures, UnsupportedFeaturesAreNamedInOneWarning) {
    LogCapture log;
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a",
        "bone": [{"name": "root", "inheritReflection": false}],
        "slot": [{"name": "s", "parent": "root", "blendMode": "erase", "color": {"rO": 20}}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "p", "type": "path"}, {"name": "b", "type": "boundingBox"}]}]}],
        "constraint": [{"type": "path"}],
        "animation": [{"name": "go", "duration": 2, "ik": [],
            "bone": [{"name": "root", "translateFrame": [{"duration": 2, "curve": [0.1, 0.2, 0.3]}, {"duration": 0}]}]}]}]})");
    ASSERT_EQ(data.armatures.size(), 1u);
    const std::vector<std::string> expected{
        "IK timelines",
        "blend mode \"erase\" (drawn normal)",
        "bones that ignore their parent's reflection (inheritReflection)",
        "colour offsets (rO, gO, bO)",
        "constraints other than IK",
        "curves of 3 numbers (drawn straight)",
        "path displays",
    };
    EXPECT_EQ(data.unsupported, expected);
    int lines = 0;
    for (const LogRecord& r : log.records()) lines += r.message.find("does not support") != std::string::npos;
    EXPECT_EQ(lines, 1);
    for (const std::string& feature : expected) EXPECT_TRUE(log.contains(feature, LogLevel::Warning)) << feature;
    EXPECT_EQ(data.armatures[0].skins[0].slotDisplays[0][1].type, DisplayData::Type::BoundingBox);
}

// Meshes and deform frames that do not hang together are skipped with a warning naming them.
TEST(SkeletonFeatures, BrokenMeshesAndDeformsAreSkipped) {
    struct Case {
        const char* what;
        const char* mesh;
    };
    const Case cases[] = {
        {"odd uvs", R"("vertices": [0, 0, 1, 0, 0], "uvs": [0, 0, 1, 0, 0], "triangles": [0, 1, 2])"},
        {"vertices not paired with uvs", R"("vertices": [0, 0, 1, 0], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2])"},
        {"triangle past the vertices", R"("vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3])"},
        {"triangle index not whole", R"("vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 1.5])"},
        {"short weights", R"("vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "weights": [1, 0, 1, 1, 0, 1], "bonePose": [0, 1, 0, 0, 1, 0, 0])"},
        {"weight on a missing bone", R"("vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "weights": [1, 0, 1, 1, 0, 1, 1, 7, 1], "bonePose": [0, 1, 0, 0, 1, 0, 0])"},
        {"weighted bone without a bind pose", R"("vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "weights": [1, 0, 1, 1, 0, 1, 1, 0, 1])"},
        {"a number as text", R"("vertices": [0, 0, 1, "0", 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const SkeletonData data = parseFixture(std::string(R"({"armature": [{"name": "a", "bone": [{"name": "root"}],
            "slot": [{"name": "s", "parent": "root"}],
            "skin": [{"slot": [{"name": "s", "display": [{"name": "m", "type": "mesh", )") + c.mesh + "}]}]}]}]}");
        EXPECT_EQ(data.armatures.at(0).skins[0].slotDisplays[0][0].type, DisplayData::Type::Other);
        EXPECT_TRUE(log.contains("mesh \"m\"", LogLevel::Warning));
        // Posing and asking for its vertices is harmless.
        SkeletonPose pose(data.armatures[0]);
        std::vector<Vec2> vertices;
        EXPECT_FALSE(pose.meshVertices(0, data.armatures[0].skins[0], vertices));
    }

    LogCapture log;
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [{"name": "root"}],
        "slot": [{"name": "s", "parent": "root"}],
        "skin": [{"slot": [{"name": "s", "display": [{"name": "m", "type": "mesh",
            "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}]}]}],
        "animation": [{"name": "go", "duration": 1, "ffd": [
            {"slot": "s", "name": "m", "frame": [{"offset": 4, "vertices": [1, 2, 3]}]},
            {"slot": "s", "name": "other", "frame": [{"vertices": [1]}]},
            {"slot": "s", "name": "m", "frame": [{"offset": 2, "vertices": [1, 2]}]}]}]}]})");
    const AnimationData& go = data.armatures.at(0).animations.at(0);
    ASSERT_EQ(go.deforms.size(), 1u);
    EXPECT_EQ(go.deforms[0].frames[0].offsets, (std::vector<float>{0, 0, 1, 2, 0, 0}));
    EXPECT_TRUE(log.contains("do not fit", LogLevel::Warning));
    EXPECT_TRUE(log.contains("\"other\"", LogLevel::Warning));
}

// IK constraints that cannot be solved are dropped with a warning; odd values are repaired.
TEST(SkeletonFeatures, OddIkConstraints) {
    LogCapture log;
    const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [
        {"name": "root"}, {"name": "arm", "parent": "root"}, {"name": "hand", "parent": "arm"}, {"name": "t"}],
        "ik": [{"name": "ghost", "bone": "nobody", "target": "t"},
               {"name": "self", "bone": "hand", "target": "hand", "chain": 1},
               {"name": "long", "bone": "hand", "target": "t", "chain": 5, "weight": 3},
               {"name": "root", "bone": "root", "target": "t", "chain": 1, "bendPositive": "yes"}]}]})");
    const ArmatureData& arm = data.armatures.at(0);
    ASSERT_EQ(arm.ik.size(), 2u);
    EXPECT_EQ(arm.ik[0].name, "long");
    EXPECT_EQ(arm.ik[0].chain, 1);
    EXPECT_EQ(arm.ik[0].weight, 1.f);
    EXPECT_EQ(arm.ik[1].chain, 0);
    EXPECT_TRUE(arm.ik[1].bendPositive);
    for (const char* expected : {"\"ghost\"", "\"self\"", "more than two bones", "\"root\""})
        EXPECT_TRUE(log.contains(expected, LogLevel::Warning)) << expected;
}

// Every boolean of the format may come as true/false, as the strings "true"/"false", as a
// number (0 is false) or as null (false); anything else keeps the default, with a warning.
TEST(SkeletonFeatures, BooleansInEveryWrittenForm) {
    struct Case {
        const char* written;
        bool value; ///< what a field defaulting to true reads
        bool fromFalse; ///< what a field defaulting to false (the atlas' "rotated") reads
        bool warned;
    };
    const Case cases[] = {
        {"true", true, true, false},       {"false", false, false, false}, {R"("true")", true, true, false},
        {R"("false")", false, false, false}, {"1", true, true, false},     {"0", false, false, false},
        {"-2.5", true, true, false},       {"null", false, false, false},  {R"("yes")", true, false, true},
        {R"("False")", true, false, true}, {"[]", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string v = c.written;
        LogCapture log;
        const SkeletonData data = parseFixture(R"({"armature": [{"name": "a", "bone": [
            {"name": "root"},
            {"name": "upper", "parent": "root", "length": 50, "inheritTranslation": )" + v + R"(},
            {"name": "lower", "parent": "upper", "length": 50, "inheritRotation": )" + v + R"(, "inheritScale": )" + v + R"(},
            {"name": "target", "parent": "root"}],
            "ik": [{"name": "leg", "bone": "lower", "target": "target", "chain": 1, "bendPositive": )" + v + "}]}]}");
        const ArmatureData& arm = data.armatures.at(0);
        EXPECT_EQ(arm.bones[static_cast<size_t>(arm.boneIndex("upper"))].inheritTranslation, c.value);
        EXPECT_EQ(arm.bones[static_cast<size_t>(arm.boneIndex("lower"))].inheritRotation, c.value);
        EXPECT_EQ(arm.bones[static_cast<size_t>(arm.boneIndex("lower"))].inheritScale, c.value);
        ASSERT_EQ(arm.ik.size(), 1u);
        EXPECT_EQ(arm.ik[0].bendPositive, c.value);
        EXPECT_EQ(log.contains("\"bendPositive\" is not a boolean", LogLevel::Warning), c.warned);
        EXPECT_EQ(log.contains("bone \"lower\": \"inheritScale\" is not a boolean", LogLevel::Warning), c.warned);

        const std::string atlas = R"({"width": 64, "height": 64, "SubTexture": [
            {"name": "r", "x": 0, "y": 0, "width": 32, "height": 16, "rotated": )" + v + "}]}";
        const auto parsed = TextureAtlasData::parse(atlas, "fixture_tex.json");
        ASSERT_TRUE(parsed);
        ASSERT_NE(parsed->region("r"), nullptr);
        EXPECT_EQ(parsed->region("r")->rotated, c.fromFalse);
        EXPECT_EQ(log.contains("region \"r\": \"rotated\" is not a boolean", LogLevel::Warning), c.warned);
    }
}
