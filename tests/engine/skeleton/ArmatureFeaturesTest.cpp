// The runtime on the real exports: meshes drawn through their triangles, skinned meshes,
// nested armatures and additive slots, events and sounds, z-order and blend modes. Expected
// pictures are worked out here from the files' numbers and the atlas pixels.
#include "SkeletalFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.f;
const Color4B kClear{0, 0, 0, 0};

std::string readShared(const std::string& relative) {
    auto bytes = FileUtils::readFile(fctest::sharedFormat(relative).string());
    EXPECT_TRUE(bytes) << relative;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

rapidjson::Document rawJson(const std::string& relative) {
    rapidjson::Document doc;
    doc.Parse(readShared(relative).c_str());
    EXPECT_FALSE(doc.HasParseError()) << relative;
    return doc;
}

std::string toText(const rapidjson::Value& v) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    v.Accept(writer);
    return out.GetString();
}

rapidjson::Value* named(rapidjson::Value& list, const char* name) {
    for (rapidjson::Value& v : list.GetArray())
        if (v.HasMember("name") && std::string(v["name"].GetString()) == name) return &v;
    return nullptr;
}

float num(const rapidjson::Value& obj, const char* key, float fallback = 0.f) {
    return obj.IsObject() && obj.HasMember(key) ? static_cast<float>(obj[key].GetDouble()) : fallback;
}

AffineTransform fileMatrix(const rapidjson::Value* t) {
    if (!t) return {};
    const float sx = num(*t, "scX", 1.f), sy = num(*t, "scY", 1.f);
    const float kx = num(*t, "skX") * kDeg, ky = num(*t, "skY") * kDeg;
    return {sx * std::cos(ky), sx * std::sin(ky), -sy * std::sin(kx), sy * std::cos(kx), num(*t, "x"), num(*t, "y")};
}

/// A bone's setup world in a file whose bones all inherit everything.
AffineTransform setupWorld(rapidjson::Value& armature, const std::string& bone) {
    rapidjson::Value& b = *named(armature["bone"], bone.c_str());
    const AffineTransform local = fileMatrix(b.HasMember("transform") ? &b["transform"] : nullptr);
    return b.HasMember("parent") ? local.then(setupWorld(armature, b["parent"].GetString())) : local;
}

struct Box {
    int left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        bottom = std::min(bottom, y);
        top = std::max(top, y + 1);
    }
};

/// Pixels at least half covered in a picture drawn over transparent black, and their box (in
/// the engine's y-up pixels).
int coveredPixels(const Image& shot, Box& box) {
    int count = 0;
    for (int y = 0; y < static_cast<int>(shot.height()); ++y)
        for (int x = 0; x < static_cast<int>(shot.width()); ++x)
            if (fctest::worldPixel(shot, x, y).a >= 128) {
                ++count;
                box.add(x, y);
            }
    return count;
}

/// What a mesh must cover when drawn: each triangle takes the texels of the atlas under its
/// uvs that are at least half opaque, spread over its area on screen. `positions` are scene
/// points (y up), `uvs` 0..1 over `region`.
double expectedCoverage(const Image& atlas, const AtlasRegion& region, const std::vector<Vec2>& positions,
                        const std::vector<Vec2>& uvs, const std::vector<int>& triangles, Box& box) {
    double count = 0.0;
    auto area = [](Vec2 a, Vec2 b, Vec2 c) { return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)); };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Vec2 p[3], q[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = positions[static_cast<size_t>(triangles[t + static_cast<size_t>(i)])];
            const Vec2 uv = uvs[static_cast<size_t>(triangles[t + static_cast<size_t>(i)])];
            q[i] = {region.x + uv.x * region.width, region.y + uv.y * region.height};
        }
        const double sourceArea = area(q[0], q[1], q[2]);
        if (std::fabs(sourceArea) < 1e-9) continue;
        const double ratio = std::fabs(area(p[0], p[1], p[2]) / sourceArea);
        const int x0 = static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x})));
        const int x1 = static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x})));
        const int y0 = static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y})));
        const int y1 = static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y})));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vec2 c{x + 0.5f, y + 0.5f};
                // Barycentric weights of the texel centre.
                const double w1 = area(q[0], c, q[2]) / sourceArea, w2 = area(q[0], q[1], c) / sourceArea;
                const double w0 = 1.0 - w1 - w2;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                if (x < 0 || y < 0 || x >= static_cast<int>(atlas.width()) || y >= static_cast<int>(atlas.height())) continue;
                if (fctest::imagePixel(atlas, static_cast<uint32_t>(x), static_cast<uint32_t>(y)).a < 128) continue;
                count += ratio;
                const double sx = w0 * p[0].x + w1 * p[1].x + w2 * p[2].x, sy = w0 * p[0].y + w1 * p[1].y + w2 * p[2].y;
                box.add(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
            }
    }
    return count;
}

/// The display drawn on a `width` x `height` picture covers `expected` pixels (within 2 %) in
/// the box `want` (each edge within 2 px).
void expectDrawnAsExpected(Node* display, int width, int height, double expected, const Box& want) {
    Box got;
    const int covered = coveredPixels(fctest::renderNode(display, width, height, kClear), got);
    EXPECT_NEAR(covered, expected, expected * 0.02);
    EXPECT_NEAR(got.left, want.left, 2);
    EXPECT_NEAR(got.right, want.right, 2);
    EXPECT_NEAR(got.bottom, want.bottom, 2);
    EXPECT_NEAR(got.top, want.top, 2);
}

class ArmatureFeaturesTest : public fctest::SkeletalFixture {
protected:
    /// A sample's skeleton and atlas loaded into `factory_`.
    ArmatureDisplay* buildSample(const std::string& folder, const std::string& skeleton, const std::string& atlas,
                                 const std::string& armature) {
        const std::string base = "dragonbones/" + folder + "/";
        if (!factory_.loadSkeletonData(base + skeleton) || !factory_.loadTextureAtlas(base + atlas)) return nullptr;
        return factory_.buildArmatureDisplay(armature);
    }
    /// `json` written to the search root and loaded, with the atlas of a sample.
    ArmatureDisplay* buildEdited(const std::string& json, const std::string& folder, const std::string& atlas,
                                 const std::string& armature) {
        searchRoot().write("edited/edited_ske.json", json);
        if (!factory_.loadSkeletonData("edited/edited_ske.json") ||
            !factory_.loadTextureAtlas("dragonbones/" + folder + "/" + atlas))
            return nullptr;
        return factory_.buildArmatureDisplay(armature);
    }
    Image atlasPicture(const std::string& relative) {
        auto image = Image::loadPngFile(fctest::sharedFormat(relative).string());
        EXPECT_TRUE(image) << relative;
        return image ? std::move(*image) : Image();
    }

    SkeletalFactory factory_;
};

/// The mesh display `name` of a raw skin slot: its vertices, uvs and triangles.
struct RawMesh {
    std::vector<Vec2> vertices, uvs;
    std::vector<int> triangles;
};
RawMesh rawMesh(const rapidjson::Value& display) {
    RawMesh m;
    for (rapidjson::SizeType i = 0; i + 1 < display["vertices"].Size(); i += 2)
        m.vertices.push_back({static_cast<float>(display["vertices"][i].GetDouble()),
                              static_cast<float>(display["vertices"][i + 1].GetDouble())});
    for (rapidjson::SizeType i = 0; i + 1 < display["uvs"].Size(); i += 2)
        m.uvs.push_back({static_cast<float>(display["uvs"][i].GetDouble()), static_cast<float>(display["uvs"][i + 1].GetDouble())});
    for (const rapidjson::Value& t : display["triangles"].GetArray()) m.triangles.push_back(t.GetInt());
    return m;
}

} // namespace

// The weapon shows its mesh (display 3) in the setup pose: drawn through its triangles and uvs,
// it covers what the atlas texels under the uvs cover, spread over the triangles.
TEST_F(ArmatureFeaturesTest, UnweightedMeshIsDrawnThroughItsTrianglesAndUvs) {
    ArmatureDisplay* display = buildSample("weapon_1004_show", "weapon_1004_show_ske.json", "weapon_1004_show_tex.json", "weapon");
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->getPose().slotDisplayIndex(0), 3);
    const Vec2 origin{100, 300};
    display->setPosition(origin);

    rapidjson::Document raw = rawJson("dragonbones/weapon_1004_show/weapon_1004_show_ske.json");
    const RawMesh mesh = rawMesh(raw["armature"][0]["skin"][0]["slot"][0]["display"][3]);
    std::vector<Vec2> scene;
    for (Vec2 v : mesh.vertices) scene.push_back({origin.x + v.x, origin.y - v.y}); // bones at rest, y flipped
    auto atlas = TextureAtlasData::loadFile("dragonbones/weapon_1004_show/weapon_1004_show_tex.json");
    const Image picture = atlasPicture("dragonbones/weapon_1004_show/weapon_1004_show_tex.png");
    Box want;
    const double expected = expectedCoverage(picture, *atlas->region("weapon_1004d_r"), scene, mesh.uvs, mesh.triangles, want);
    ASSERT_GT(expected, 20000.0);

    expectDrawnAsExpected(display, 600, 500, expected, want);
}

// One mesh of the bear (its head) alone in the setup pose: the same measure, through a chain
// of bones and the display's own transform.
TEST_F(ArmatureFeaturesTest, BearMeshFollowsItsBonesAndDisplayTransform) {
    rapidjson::Document raw = rawJson("dragonbones/bear/bear_ske.json");
    rapidjson::Value& armature = raw["armature"][0];
    auto& alloc = raw.GetAllocator();
    // Only the head's slot, skin entry and no animation.
    rapidjson::Value slots(rapidjson::kArrayType), skinSlots(rapidjson::kArrayType);
    slots.PushBack(rapidjson::Value(*named(armature["slot"], "head_2"), alloc), alloc);
    skinSlots.PushBack(rapidjson::Value(*named(armature["skin"][0]["slot"], "head_2"), alloc), alloc);
    armature["slot"] = slots;
    armature["skin"][0]["slot"] = skinSlots;
    armature["animation"].SetArray();
    ArmatureDisplay* display = buildEdited(toText(raw), "bear", "bear_tex.json", "ubbie");
    ASSERT_NE(display, nullptr);
    const Vec2 origin{400, 80};
    display->setPosition(origin);

    const rapidjson::Value& head = armature["skin"][0]["slot"][0]["display"][0];
    const RawMesh mesh = rawMesh(head);
    const AffineTransform toArmature = fileMatrix(&head["transform"]).then(setupWorld(armature, "head_2"));
    std::vector<Vec2> scene;
    for (Vec2 v : mesh.vertices) {
        const Vec2 a = toArmature.apply(v);
        scene.push_back({origin.x + a.x, origin.y - a.y});
    }
    auto atlas = TextureAtlasData::loadFile("dragonbones/bear/bear_tex.json");
    Box want;
    const double expected = expectedCoverage(atlasPicture("dragonbones/bear/bear_tex.png"), *atlas->region("head_2"),
                                             scene, mesh.uvs, mesh.triangles, want);
    ASSERT_GT(expected, 50000.0);
    expectDrawnAsExpected(display, 800, 900, expected, want);
}

// The clothing piece's shoe, skinned to the calf and the foot, drawn where its weights carry it
// once the IK has lined the leg up towards its target (see the pose tests for that solution).
TEST_F(ArmatureFeaturesTest, SkinnedMeshIsDrawnWhereItsWeightedBonesCarryIt) {
    ArmatureDisplay* display = buildSample("suit_20703016", "20703016_ske.json", "20703016_tex.json", "20703016");
    ASSERT_NE(display, nullptr);
    const Vec2 origin{250, 100};
    display->setPosition(origin);

    rapidjson::Document raw = rawJson("dragonbones/suit_20703016/20703016_ske.json");
    const rapidjson::Value& shoe = raw["armature"][0]["skin"][0]["slot"][0]["display"][0];
    const RawMesh mesh = rawMesh(shoe);
    // The leg after IK: thigh and calf in line towards the target; the foot keeps its own angle.
    const Vec2 thigh{-107.18f - 39.11f, -913.f + 33.29f}, target{-58.79f, -68.24f};
    const float toward = std::atan2(target.y - thigh.y, target.x - thigh.x), l1 = std::hypot(407.97f, 1.43f);
    const AffineTransform calf{std::cos(toward), std::sin(toward), -std::sin(toward), std::cos(toward),
                               thigh.x + l1 * std::cos(toward), thigh.y + l1 * std::sin(toward)};
    const Vec2 footAt = calf.apply({411.64f, 0.23f});
    const AffineTransform foot{std::cos(103.24f * kDeg), std::sin(103.24f * kDeg), -std::sin(103.24f * kDeg),
                               std::cos(103.24f * kDeg), footAt.x, footAt.y};
    auto bind = [&](int bone) {
        const rapidjson::Value& pose = shoe["bonePose"];
        for (rapidjson::SizeType i = 0; i + 6 < pose.Size(); i += 7)
            if (pose[i].GetInt() == bone)
                return AffineTransform{static_cast<float>(pose[i + 1].GetDouble()), static_cast<float>(pose[i + 2].GetDouble()),
                                       static_cast<float>(pose[i + 3].GetDouble()), static_cast<float>(pose[i + 4].GetDouble()),
                                       static_cast<float>(pose[i + 5].GetDouble()), static_cast<float>(pose[i + 6].GetDouble())};
        ADD_FAILURE() << "no bind pose for bone " << bone;
        return AffineTransform{};
    };
    std::vector<Vec2> scene;
    rapidjson::SizeType w = 0;
    const rapidjson::Value& weights = shoe["weights"];
    for (Vec2 v : mesh.vertices) {
        Vec2 sum{0, 0};
        for (int n = weights[w++].GetInt(); n > 0; --n, w += 2) {
            const int bone = weights[w].GetInt(); // 5 calf_l, 6 foot_l
            const float weight = static_cast<float>(weights[w + 1].GetDouble());
            const Vec2 p = (bone == 5 ? calf : foot).apply(bind(bone).inverted().apply(v));
            sum = {sum.x + weight * p.x, sum.y + weight * p.y};
        }
        scene.push_back({origin.x + sum.x, origin.y - sum.y});
    }
    auto atlas = TextureAtlasData::loadFile("dragonbones/suit_20703016/20703016_tex.json");
    Box want;
    const double expected = expectedCoverage(atlasPicture("dragonbones/suit_20703016/20703016_tex.png"),
                                             *atlas->region("shoe/20703016"), scene, mesh.uvs, mesh.triangles, want);
    ASSERT_GT(expected, 10000.0);
    expectDrawnAsExpected(display, 400, 400, expected, want);
}

// The flame is an armature of its own shown in two slots of the floor board, and its "b2" slot
// adds its light. Drawn alone (without its other part): over grey every pixel is the grey plus
// what is drawn over black, clamped; drawn normally it would be darker where the light is faint.
TEST_F(ArmatureFeaturesTest, AdditiveSlotAddsItsLight) {
    rapidjson::Document raw = rawJson("dragonbones/floor_board/floor_board_ske.json");
    rapidjson::Value& flame = *named(raw["armature"], "flame_01");
    auto& alloc = raw.GetAllocator();
    rapidjson::Value slots(rapidjson::kArrayType);
    slots.PushBack(rapidjson::Value(*named(flame["slot"], "b2"), alloc), alloc);
    flame["slot"] = slots;
    flame["animation"].SetArray();
    const std::string additive = toText(raw);
    named(flame["slot"], "b2")->RemoveMember("blendMode");
    const std::string normal = toText(raw);

    auto shot = [&](const std::string& json, Color4B background) {
        SkeletalFactory factory;
        searchRoot().write("flame/flame_ske.json", json);
        EXPECT_TRUE(factory.loadSkeletonData("flame/flame_ske.json"));
        EXPECT_TRUE(factory.loadTextureAtlas("dragonbones/floor_board/floor_board_tex.json"));
        ArmatureDisplay* display = factory.buildArmatureDisplay("flame_01");
        EXPECT_NE(display, nullptr);
        if (!display) return Image();
        display->setPosition({60, 250});
        return fctest::renderNode(display, 120, 280, background);
    };
    const Color4B grey{90, 110, 130, 255};
    const Image light = shot(additive, {0, 0, 0, 255});
    const Image added = shot(additive, grey);
    const Image covered = shot(normal, grey);
    int lit = 0, brighterThanNormal = 0;
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 120; ++x) {
            const Color4B l = fctest::worldPixel(light, x, y), a = fctest::worldPixel(added, x, y);
            const Color4B n = fctest::worldPixel(covered, x, y);
            ASSERT_LE(std::abs(a.r - std::min(255, grey.r + l.r)), 1) << x << "," << y;
            ASSERT_LE(std::abs(a.g - std::min(255, grey.g + l.g)), 1) << x << "," << y;
            ASSERT_LE(std::abs(a.b - std::min(255, grey.b + l.b)), 1) << x << "," << y;
            lit += l.r + l.g + l.b > 60;
            brighterThanNormal += a.r + a.g + a.b > n.r + n.g + n.b + 30;
        }
    EXPECT_GT(lit, 2000);
    EXPECT_GT(brighterThanNormal, 1000);
}

// In the whole floor board both flames are drawn at their slots, turned with them, and play
// their own animation (the light shrinks to half and fades over three frames).
TEST_F(ArmatureFeaturesTest, NestedArmaturesAreDrawnAndAnimatedInTheirSlots) {
    ArmatureDisplay* display = buildSample("floor_board", "floor_board_ske.json", "floor_board_tex.json", "floor_board");
    ASSERT_NE(display, nullptr);
    for (const char* slot : {"flame_01", "flame_02"}) {
        ArmatureDisplay* flame = display->getSlotArmature(slot);
        ASSERT_NE(flame, nullptr) << slot;
        EXPECT_EQ(flame->getArmatureData().name, "flame_01");
        EXPECT_EQ(flame->getCurrentAnimationName(), "idle");
        EXPECT_TRUE(flame->isPlaying());
    }
    EXPECT_NE(display->getSlotArmature("flame_01"), display->getSlotArmature("flame_02"));
    EXPECT_EQ(display->getSlotArmature("floor_board"), nullptr);

    const Vec2 origin{400, 150};
    display->setPosition(origin);
    // The flame's light (slot b2, a 81 x 233 picture in an 86 x 234 frame) sits 95 along its
    // bone, which is turned a quarter and the picture back: its middle is (0, 95 + 0.5) of the
    // flame, minus the frame offset of 2 to the left ((86 - 81) / 2 - 2 = 0.5 to the right).
    const Vec2 lightMiddle{0.5f, 94.5f};
    struct Slot {
        float x, y, degrees;
    };
    const Slot slots[] = {{-163.f, 11.58f, 90.89f}, {-74.91f, 43.81f, 63.15f}};
    const Image shot = fctest::renderNode(display, 800, 400, {0, 0, 0, 255});
    for (const Slot& s : slots) {
        const float c = std::cos(s.degrees * kDeg), sn = std::sin(s.degrees * kDeg);
        const Vec2 file{s.x + c * lightMiddle.x - sn * lightMiddle.y, s.y + sn * lightMiddle.x + c * lightMiddle.y};
        // Along the flame's length the light is bright for a good 40 pixels either side.
        for (float along : {-40.f, 0.f, 40.f}) {
            const Vec2 p{file.x - sn * along, file.y + c * along};
            const Color4B px = fctest::worldPixel(shot, static_cast<int>(origin.x + p.x), static_cast<int>(origin.y - p.y));
            EXPECT_GT(px.r + px.g + px.b, 150) << "flame at " << s.x << " along " << along;
        }
    }

    // Two frames of its three later, at 24 a second, the light is at two thirds of its size
    // and 30 % alpha.
    ArmatureDisplay* flame = display->getSlotArmature("flame_01");
    for (int i = 0; i < 5; ++i) display->advanceTime(FRAME);
    const int b2 = flame->getArmatureData().slotIndex("b2");
    EXPECT_NEAR(flame->getPose().slotColor(b2).alphaMultiplier, 0.3f, 0.01f) << "colour frames end at frame 2";
    const AffineTransform& bone = flame->getPose().boneWorld(flame->getArmatureData().boneIndex("b2"));
    EXPECT_NEAR(std::hypot(bone.a, bone.b), 1.f - 0.5f * (2.f / 3.f), 0.01f);
    // The board itself does not play: only the flames in it moved.
    EXPECT_FALSE(display->isPlaying());
}

// The progress bar's frame events reach the listener in order, each at its frame, once a
// round; its nested spinner follows the slot's actions and fades into its "hide" animation.
TEST_F(ArmatureFeaturesTest, FrameEventsReachTheListenerAtTheirFrames) {
    ArmatureDisplay* display = buildSample("progress_bar", "progress_bar_ske.json", "progress_bar_tex.json", "progress_bar");
    ASSERT_NE(display, nullptr);
    display->retain();
    struct Reached {
        std::string name;
        int frame;
        int step;
    };
    std::vector<Reached> reached;
    int step = 0;
    display->setEventListener([&](const ArmatureEvent& e) {
        EXPECT_EQ(e.armature, "progress_bar");
        EXPECT_EQ(e.animation, "idle");
        EXPECT_EQ(e.type, EventData::Type::Frame);
        reached.push_back({e.data->name, e.frame, step});
    });
    // Once: 100 frames at 24 a second take 250 steps of 1/60 s (0.4 frames each).
    ASSERT_TRUE(display->play("idle", 1));
    ArmatureDisplay* spinner = display->getSlotArmature("loading");
    ASSERT_NE(spinner, nullptr);
    for (step = 1; step <= 300; ++step) display->advanceTime(FRAME);
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_EQ(reached[0].name, "startEvent");
    EXPECT_EQ(reached[0].frame, 0);
    EXPECT_EQ(reached[0].step, 1);
    EXPECT_EQ(reached[1].name, "middleEvent");
    EXPECT_EQ(reached[1].frame, 50);
    EXPECT_EQ(reached[1].step, 125);
    EXPECT_EQ(reached[2].name, "completeEvent");
    EXPECT_EQ(reached[2].frame, 100);
    EXPECT_EQ(reached[2].step, 250);
    EXPECT_TRUE(display->isFinished());
    EXPECT_EQ(spinner->getCurrentAnimationName(), "hide");

    // For ever: the last frame's event comes before the next round's first.
    reached.clear();
    ASSERT_TRUE(display->play("idle", 0));
    for (step = 1; step <= 500; ++step) display->advanceTime(FRAME);
    std::vector<std::string> names;
    for (const Reached& r : reached) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"startEvent", "middleEvent", "completeEvent", "startEvent",
                                               "middleEvent", "completeEvent", "startEvent"}));
    EXPECT_EQ(reached.back().step, 500);
    display->release();
}

// The spinner's "hide" fades in over 0.2 s from where "idle" left it: its diamonds' alpha goes
// from idle's 50 % (frame 10 of its round, where the parent ends) to 0.
TEST_F(ArmatureFeaturesTest, NestedAnimationFadesInOverItsFadeInTime) {
    ArmatureDisplay* display = buildSample("progress_bar", "progress_bar_ske.json", "progress_bar_tex.json", "progress_bar");
    ASSERT_NE(display, nullptr);
    ArmatureDisplay* spinner = display->getSlotArmature("loading");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getCurrentAnimationName(), "idle") << "its default animation, before anything plays";
    ASSERT_TRUE(display->play("idle", 1));
    for (int i = 0; i < 250; ++i) display->advanceTime(FRAME);
    ASSERT_EQ(spinner->getCurrentAnimationName(), "hide");
    const int six = spinner->getArmatureData().slotIndex("6");
    // One step of the fade has passed with the step that started it.
    EXPECT_NEAR(spinner->getPose().slotColor(six).alphaMultiplier, 0.5f * (1.f - (1.f / 60.f) / 0.2f), 0.01f);
    for (int i = 0; i < 5; ++i) display->advanceTime(FRAME);
    EXPECT_NEAR(spinner->getPose().slotColor(six).alphaMultiplier, 0.5f * (1.f - (6.f / 60.f) / 0.2f), 0.01f);
    for (int i = 0; i < 12; ++i) display->advanceTime(FRAME);
    EXPECT_NEAR(spinner->getPose().slotColor(six).alphaMultiplier, 0.f, 1e-4f);
    // The diamond's bone has moved from idle's place at (-19, -11) by hide's (19, 11) to the middle.
    const AffineTransform& bone = spinner->getPose().boneWorld(spinner->getArmatureData().boneIndex("6"));
    EXPECT_NEAR(bone.tx, 0.f, 1e-3f);
    EXPECT_NEAR(bone.ty, 0.f, 1e-3f);
}

// Sounds go to the audio engine and the listener; a nested armature's events reach the
// listener of the display that holds it; a listener that plays something else ends the events
// of the old animation.
TEST_F(ArmatureFeaturesTest, SoundsNestedEventsAndListenersThatPlay) {
    auto* audio = static_cast<RecordingAudioBackend*>(&AudioEngine::getInstance().setBackend(nullptr));
    AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/sounds/" + name; });
    searchRoot().write("events/events_ske.json", R"({"name": "events", "frameRate": 10, "armature": [
        {"name": "outer", "bone": [{"name": "root"}], "slot": [{"name": "inner", "parent": "root"}],
         "skin": [{"slot": [{"name": "inner", "display": [{"type": "armature", "name": "inner"}]}]}],
         "animation": [
            {"name": "talk", "duration": 10, "playTimes": 0, "frame": [
                {"duration": 2, "sound": "hello.mp3"},
                {"duration": 3, "events": [{"name": "wave", "bone": "root", "ints": [3, -4], "floats": [0.5], "strings": ["hi"]},
                                           {"name": "nod"}]},
                {"duration": 5, "events": [{"name": "switch"}, {"name": "never"}]}]},
            {"name": "rest", "duration": 10}]},
        {"name": "inner", "bone": [{"name": "root"}], "defaultActions": [{"gotoAndPlay": "blink"}],
         "animation": [{"name": "blink", "duration": 4, "playTimes": 0, "frame": [{"duration": 3}, {"duration": 1, "events": [{"name": "blinked"}]}]}]}]})");
    ASSERT_TRUE(factory_.loadSkeletonData("events/events_ske.json"));
    ArmatureDisplay* display = factory_.buildArmatureDisplay("outer");
    ASSERT_NE(display, nullptr);
    display->retain();
    std::vector<std::string> heard;
    display->setEventListener([&](const ArmatureEvent& e) {
        heard.push_back(e.armature + ":" + e.data->name + "@" + std::to_string(e.frame));
        if (e.data->name == "wave") {
            EXPECT_EQ(e.data->bone, "root");
            EXPECT_EQ(e.data->ints, (std::vector<int>{3, -4}));
            EXPECT_EQ(e.data->floats, (std::vector<float>{0.5f}));
            EXPECT_EQ(e.data->strings, (std::vector<std::string>{"hi"}));
        }
        if (e.data->name == "switch") display->play("rest", 1);
    });
    ASSERT_TRUE(display->play("talk", 0));
    // 10 frames a second: a step of 0.25 s passes 2.5 frames.
    display->advanceTime(0.25f); // frames 0 .. 2.5 of both
    display->advanceTime(0.25f); // 2.5 .. 5
    EXPECT_EQ(heard, (std::vector<std::string>{"outer:hello.mp3@0", "outer:wave@2", "outer:nod@2", "inner:blinked@3",
                                               "outer:switch@5"}));
    EXPECT_EQ(display->getCurrentAnimationName(), "rest");
    const auto plays = audio->callsOf(AudioOp::PlayEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file.path, "/sounds/hello.mp3");
    display->release();
    AudioEngine::getInstance().setPathResolver(nullptr);
}

// A slot that multiplies and z-order frames that change which slot is in front, on two 4 x 4
// squares of one colour each.
TEST_F(ArmatureFeaturesTest, BlendModesAndZOrderFramesDraw) {
    Image picture(8, 4, 0x808080FFu);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) picture.setPixel(x, y, 0xC8640AFFu); // (200, 100, 10)
    std::filesystem::create_directories(searchRoot().path() / "squares");
    ASSERT_TRUE(picture.savePng((searchRoot().path() / "squares/squares_tex.png").string()));
    searchRoot().write("squares/squares_tex.json", R"({"name": "squares", "imagePath": "squares_tex.png", "SubTexture": [
        {"name": "orange", "x": 0, "y": 0, "width": 4, "height": 4}, {"name": "grey", "x": 4, "y": 0, "width": 4, "height": 4}]})");
    searchRoot().write("squares/squares_ske.json", R"({"name": "squares", "armature": [{"name": "box",
        "bone": [{"name": "root"}],
        "slot": [{"name": "back", "parent": "root"}, {"name": "front", "parent": "root", "blendMode": "multiply"},
                 {"name": "glow", "parent": "root", "blendMode": "screen", "displayIndex": -1}],
        "skin": [{"slot": [{"name": "back", "display": [{"name": "grey"}]}, {"name": "front", "display": [{"name": "orange"}]},
                           {"name": "glow", "display": [{"name": "orange"}]}]}],
        "animation": [{"name": "swap", "duration": 2, "zOrder": {"frame": [{"duration": 1}, {"duration": 1, "zOrder": [0, 1]}]}},
                      {"name": "glow", "duration": 1, "slot": [{"name": "glow", "displayFrame": [{"value": 0}]},
                                                               {"name": "front", "displayFrame": [{"value": -1}]},
                                                               {"name": "back", "displayFrame": [{"value": -1}]}]}]}]})");
    ASSERT_TRUE(factory_.loadSkeletonData("squares/squares_ske.json"));
    ASSERT_TRUE(factory_.loadTextureAtlas("squares/squares_tex.json"));
    ArmatureDisplay* display = factory_.buildArmatureDisplay("box");
    ASSERT_NE(display, nullptr);
    display->setPosition({4, 4});
    auto middle = [&](Color4B background) { return fctest::worldPixel(fctest::renderNode(display, 8, 8, background), 4, 4); };
    auto near = [](Color4B got, Color4B want) {
        return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1;
    };
    // Orange multiplies the grey (128) behind it: (200, 100, 10) x 128 / 255.
    EXPECT_PRED2(near, middle({0, 0, 0, 255}), (Color4B{100, 50, 5, 255}));
    // Moved behind the grey square, it is hidden.
    ASSERT_TRUE(display->play("swap", 0));
    display->advanceTime(0.07f); // frame 1.68 of 2 at 24 a second
    EXPECT_EQ(display->getPose().drawOrder(), (std::vector<int>{1, 0, 2}));
    EXPECT_PRED2(near, middle({0, 0, 0, 255}), (Color4B{128, 128, 128, 255}));
    // Alone in screen mode over (40, 80, 120): s + t - s t.
    ASSERT_TRUE(display->play("glow", 0));
    display->advanceTime(0.01f);
    EXPECT_PRED2(near, middle({40, 80, 120, 255}), (Color4B{209, 149, 125, 255}));
}

// An armature shown inside itself cannot be built all the way down: it is left out, logged,
// and the rest draws.
TEST_F(ArmatureFeaturesTest, ArmaturesNestedInThemselvesAreLeftOut) {
    searchRoot().write("loop/loop_ske.json", R"({"name": "loop", "armature": [
        {"name": "a", "bone": [{"name": "root"}], "slot": [{"name": "s", "parent": "root"}, {"name": "t", "parent": "root"}],
         "skin": [{"slot": [{"name": "s", "display": [{"type": "armature", "name": "b"}]},
                            {"name": "t", "display": [{"type": "armature", "name": "nowhere"}]}]}]},
        {"name": "b", "bone": [{"name": "root"}], "slot": [{"name": "s", "parent": "root"}],
         "skin": [{"slot": [{"name": "s", "display": [{"type": "armature", "name": "a"}]}]}]}]})");
    LogCapture log;
    ASSERT_TRUE(factory_.loadSkeletonData("loop/loop_ske.json"));
    ArmatureDisplay* display = factory_.buildArmatureDisplay("a");
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(log.contains("\"nowhere\"", LogLevel::Warning));
    EXPECT_TRUE(log.contains("nested in themselves", LogLevel::Warning));
    ArmatureDisplay* b = display->getSlotArmature("s");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getSlotArmature("s"), nullptr);
    display->advanceTime(0.1f);
    (void)fctest::renderNode(display, 8, 8);
}
