/*
 * Checks the parsers for skeleton and atlas JSON against the shared sample and against small texts
 * written in place. Three outcomes are told apart: good input gives data and no warning, input
 * with local faults gives repaired data and warnings, and unusable input gives no data and an
 * error naming the source. Names in the files become indexes during parsing, so many checks follow
 * an index back to a name. A LogCapture has to exist before the parse whose messages it is to
 * catch.
 */
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// A failed read is reported with EXPECT because gtest's ASSERT macros need a function returning
// void. The caller then gets an empty string, which the parsers refuse, so its own check fails as
// well.
std::string readShared(const std::string& relative) {
    auto bytes = FileUtils::readFile(fctest::sharedFormat(relative).string());
    EXPECT_TRUE(bytes) << relative;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Both paths are relative to the shared format folder and are read directly through readShared, so
// the parsing tests need no search path.
const char* kSke = "dragonbones/DragonBoy/DragonBoy_ske.json";
const char* kTex = "dragonbones/DragonBoy/DragonBoy_tex.json";

TEST(SkeletonData, ReadsTheSampleArmature) {
    LogCapture log;
    auto data = SkeletonData::parse(readShared(kSke), "DragonBoy_ske.json");
    ASSERT_TRUE(data);
    EXPECT_FALSE(log.contains("", LogLevel::Warning));
    EXPECT_EQ(data->name, "DragonBoy");
    EXPECT_EQ(data->version, "5.5");
    EXPECT_EQ(data->frameRate, 24.f);
    ASSERT_EQ(data->armatures.size(), 1u);
    const ArmatureData* arm = data->armature("Dragon");
    ASSERT_NE(arm, nullptr);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(data->armature("dragon"), nullptr);
    EXPECT_EQ(arm->frameRate, 24.f);
    EXPECT_EQ(arm->defaultAnimation, "stand");

    ASSERT_EQ(arm->bones.size(), 19u);
    EXPECT_EQ(arm->bones[0].name, "root");
    EXPECT_EQ(arm->bones[0].parent, -1);
    // Parents come before their children, so one forward pass over the bones meets a parent before
    // anything that hangs on it. The ASSERT keeps a parent of -1 from being cast to a huge index
    // two lines further on.
    for (size_t i = 1; i < arm->bones.size(); ++i) {
        SCOPED_TRACE(arm->bones[i].name);
        ASSERT_GE(arm->bones[i].parent, 0);
        EXPECT_LT(arm->bones[i].parent, static_cast<int>(i));
        EXPECT_EQ(arm->bones[static_cast<size_t>(arm->bones[i].parent)].name, arm->bones[i].parentName);
    }
    const BoneData& body = arm->bones[static_cast<size_t>(arm->boneIndex("body"))];
    EXPECT_EQ(body.parentName, "root");
    EXPECT_FLOAT_EQ(body.transform.x, 26.0941f);
    EXPECT_FLOAT_EQ(body.transform.y, 50.5419f);
    EXPECT_FLOAT_EQ(body.transform.skewX, -94.9653f);
    EXPECT_FLOAT_EQ(body.transform.scaleX, 1.f);
    EXPECT_FLOAT_EQ(body.length, 150.f);

    ASSERT_EQ(arm->slots.size(), 18u);
    EXPECT_EQ(arm->slots.front().name, "tailTip"); // drawing order as written
    EXPECT_EQ(arm->slots.back().name, "beardR");
    for (const SlotData& s : arm->slots) {
        // SlotData::bone is an index into the armature's bones, not a name.
        EXPECT_EQ(arm->bones[static_cast<size_t>(s.bone)].name, s.name); // each part on its own bone
        EXPECT_EQ(s.displayIndex, 0);
        EXPECT_EQ(s.color, SkeletonColor());
    }

    const SkinData* skin = arm->defaultSkin();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->slotDisplays.size(), 18u);
    // slotDisplays has one list for each slot, at the slot's own index; the inner list holds the
    // displays that slot can show.
    const auto& head = skin->slotDisplays[static_cast<size_t>(arm->slotIndex("head"))];
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].path, "parts/head");
    EXPECT_EQ(head[0].type, DisplayData::Type::Image);
    EXPECT_FLOAT_EQ(head[0].transform.x, 122.955f);
    EXPECT_FLOAT_EQ(head[0].transform.skewY, 80.4531f);

    ASSERT_EQ(arm->animations.size(), 4u);
    const char* names[] = {"stand", "walk", "jump", "fall"};
    const int durations[] = {30, 20, 5, 5};
    for (int i = 0; i < 4; ++i) {
        const AnimationData* a = arm->animation(names[i]);
        ASSERT_NE(a, nullptr) << names[i];
        EXPECT_EQ(a->duration, durations[i]);
        EXPECT_EQ(a->playTimes, 0);
        // Every sample animation carries a timeline for each of the 19 bones and 18 slots, so
        // these counts match those of the armature.
        EXPECT_EQ(a->bones.size(), 19u);
        EXPECT_EQ(a->slots.size(), 18u);
    }
    const AnimationData* walk = arm->animation("walk");
    const BoneTimeline* armR = nullptr;
    // Timelines name their bone by index, so the right one is searched for instead of relying on
    // their order.
    for (const BoneTimeline& tl : walk->bones)
        if (tl.bone == arm->boneIndex("armR")) armR = &tl;
    ASSERT_NE(armR, nullptr);
    ASSERT_EQ(armR->rotate.size(), 5u);
    EXPECT_FLOAT_EQ(armR->rotate[1].rotate, 31.7897f);
    EXPECT_EQ(armR->rotate[1].duration, 5);
    EXPECT_EQ(armR->rotate[1].tween.kind, SkeletonTween::Kind::Linear);
    // The fifth and last frame carries no tween, while the second one tweens linearly.
    EXPECT_EQ(armR->rotate[4].tween.kind, SkeletonTween::Kind::None);
    EXPECT_FLOAT_EQ(armR->translate[0].x, -2.5742f);
    EXPECT_FLOAT_EQ(armR->scale[0].x, 1.f);
}

TEST(TextureAtlasData, ReadsTheSampleAtlasAndCoversEveryDisplay) {
    LogCapture log;
    auto atlas = TextureAtlasData::parse(readShared(kTex), "DragonBoy_tex.json");
    ASSERT_TRUE(atlas);
    EXPECT_FALSE(log.contains("", LogLevel::Warning));
    EXPECT_EQ(atlas->imagePath, "DragonBoy_tex.png");
    EXPECT_EQ(atlas->width, 1024);
    EXPECT_EQ(atlas->height, 1024);
    EXPECT_EQ(atlas->regions.size(), 18u);
    const AtlasRegion* tip = atlas->region("parts/tailTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->x, 456);
    EXPECT_EQ(tip->y, 234);
    EXPECT_EQ(tip->width, 111);
    EXPECT_EQ(tip->height, 209);
    // A trimmed region: the picture holds 111 by 209 pixels of a frame of 112 by 210, so both
    // sizes have to be kept.
    EXPECT_EQ(tip->frameWidth, 112);
    EXPECT_EQ(tip->frameHeight, 210);
    const AtlasRegion* armL = atlas->region("parts/armL");
    ASSERT_NE(armL, nullptr);
    EXPECT_EQ(armL->frameWidth, armL->width); // untrimmed: the frame is the region
    EXPECT_FALSE(armL->rotated);

    auto data = SkeletonData::parse(readShared(kSke), "DragonBoy_ske.json");
    ASSERT_TRUE(data);
    // A display finds its picture by using its path as the region name, so a path without a region
    // would leave that part undrawn.
    for (const auto& displays : data->armatures[0].defaultSkin()->slotDisplays)
        for (const DisplayData& d : displays) EXPECT_NE(atlas->region(d.path), nullptr) << d.path;
}

TEST(SkeletonData, LoadsThroughTheSearchPaths) {
    FileUtils& files = FileUtils::getInstance();
    // The search paths belong to a shared instance, so they are put back at the end. The checks in
    // between are EXPECTs, as a failing ASSERT would return before the restore and leave later
    // tests with the wrong paths.
    const auto oldPaths = files.getSearchPaths();
    // Replaces the whole list, so the bare file names below can be found only through the sample's
    // folder.
    files.setSearchPaths({fctest::sharedFormat("dragonbones/DragonBoy").string()});
    EXPECT_TRUE(SkeletonData::loadFile("DragonBoy_ske.json"));
    EXPECT_TRUE(TextureAtlasData::loadFile("DragonBoy_tex.json"));
    LogCapture log;
    EXPECT_FALSE(SkeletonData::loadFile("Nobody_ske.json"));
    EXPECT_FALSE(TextureAtlasData::loadFile("Nobody_tex.json"));
    EXPECT_TRUE(log.contains("Nobody_ske.json", LogLevel::Error));
    EXPECT_TRUE(log.contains("Nobody_tex.json", LogLevel::Error));
    files.setSearchPaths(oldPaths);
}

TEST(SkeletonData, UnusableFilesGiveNoData) {
    // An armature needs a name and at least one usable bone, and its bone names must not repeat.
    // With no such armature left the whole file is refused. The strings are std::string so that
    // the length reaches the parser and the bytes after the NUL are seen.
    const std::string cases[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"name": "x"})",
        R"({"armature": 3})",
        R"({"armature": []})",
        R"({"armature": [{"name": "a"}]})",
        R"({"armature": [{"name": "a", "bone": []}]})",
        R"({"armature": [{"bone": [{"name": "root"}]}]})",
        R"({"armature": [{"name": "a", "bone": [{"name": 1}]}]})",
        R"({"armature": [{"name": "a", "bone": [{"name": "b"}, {"name": "b"}]}]})",
        R"({"armature": [{"name": "a", "bone": [{"name": "root"}]})",
        // Only whitespace may follow the value: not a NUL byte and what comes after it, nor
        // part of a byte-order mark before it.
        std::string(R"({"armature": [{"name": "a", "bone": [{"name": "root"}]}]})") + '\0' + "junk",
        std::string(R"({"armature": [{"name": "a", "bone": [{"name": "root"}]}]})") + " x",
        "\xEF\xBB" R"({"armature": [{"name": "a", "bone": [{"name": "root"}]}]})",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        // A new capture for each text, so an error from an earlier round cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(SkeletonData::parse(json, "bad_ske.json"));
        EXPECT_TRUE(log.contains("bad_ske.json", LogLevel::Error));
    }
    // A whole byte-order mark and whitespace round the value are fine.
    LogCapture log;
    EXPECT_TRUE(SkeletonData::parse("\xEF\xBB\xBF\n{\"armature\": [{\"name\": \"a\", \"bone\": [{\"name\": \"r\"}]}]}\r\n", "bom"));
    EXPECT_FALSE(log.contains("", LogLevel::Warning));
}

TEST(SkeletonData, RecoverableFaultsAreRepairedWithAWarning) {
    // The bones of the first armature are listed child first, tip before hand before root, so the
    // parser has to reorder them. The other entries each plant a fault that should cost only the
    // piece it sits in, not the file.
    const char* json = R"({"frameRate": 30, "armature": [
        {"name": "broken", "frameRate": -4, "bone": [
            {"name": "tip", "parent": "hand"},
            {"name": "hand", "parent": "root", "transform": {"x": "12", "y": 3, "scX": null}},
            {"name": "root"},
            {"name": "lost", "parent": "nowhere"},
            {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}],
         "slot": [{"name": "s1", "parent": "hand", "displayIndex": -7},
                  {"name": "s2", "parent": "nowhere"},
                  {"name": "s1", "parent": "root"},
                  {"parent": "root"}],
         "skin": [{"slot": [{"name": "s2", "display": [{"name": "x"}]},
                            {"name": "s1", "display": [{"name": "pic", "type": "mesh"}, 5]}]}],
         "animation": [{"name": "go", "duration": 10, "bone": [
                            {"name": "ghost", "translateFrame": [{"duration": 1}]},
                            {"name": "hand", "translateFrame": [{"duration": -5, "x": 1}, "junk", {"duration": 2}]}],
                        "slot": [{"name": "s2"}]},
                       {"name": "go"}, {"duration": 3}]},
        {"name": "broken", "bone": [{"name": "other"}]},
        {"name": "nameless?"},
        {"name": "second", "bone": [{"name": "root"}]}]})";
    LogCapture log;
    auto data = SkeletonData::parse(json, "odd_ske.json");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->armatures.size(), 2u); // the repeated name and the one without bones are dropped
    EXPECT_NE(data->armature("second"), nullptr);
    EXPECT_EQ(data->armature("second")->frameRate, 30.f); // inherited from the file
    const ArmatureData& arm = *data->armature("broken");
    // A frame rate that is present but not usable falls back to 24, not to the file's 30; only a
    // missing one is inherited.
    EXPECT_EQ(arm.frameRate, 24.f);

    ASSERT_EQ(arm.bones.size(), 6u);
    // All six bones survive, and the order with parents first holds even for the lost bone and the
    // cycle.
    for (size_t i = 0; i < arm.bones.size(); ++i) EXPECT_LT(arm.bones[i].parent, static_cast<int>(i));
    const BoneData& hand = arm.bones[static_cast<size_t>(arm.boneIndex("hand"))];
    EXPECT_EQ(arm.bones[static_cast<size_t>(hand.parent)].name, "root");
    EXPECT_EQ(arm.bones[static_cast<size_t>(arm.bones[static_cast<size_t>(arm.boneIndex("tip"))].parent)].name, "hand");
    EXPECT_EQ(hand.transform.x, 0.f); // a string is not a number
    EXPECT_EQ(hand.transform.y, 3.f);
    // Each field has its own default: the null scale becomes 1, where the unusable x above becomes
    // 0.
    EXPECT_EQ(hand.transform.scaleX, 1.f);
    EXPECT_EQ(arm.bones[static_cast<size_t>(arm.boneIndex("lost"))].parent, -1);
    // Which of the two loses its parent is left open; the test asks only that at least one becomes
    // a root.
    const int a = arm.bones[static_cast<size_t>(arm.boneIndex("a"))].parent;
    const int b = arm.bones[static_cast<size_t>(arm.boneIndex("b"))].parent;
    EXPECT_TRUE(a == -1 || b == -1); // the cycle is cut

    // Of four slots one is left: s2 hangs on an unknown bone, the second s1 repeats a name and the
    // last has no name.
    ASSERT_EQ(arm.slots.size(), 1u);
    EXPECT_EQ(arm.slots[0].name, "s1");
    // The -7 in the file is brought up to -1.
    EXPECT_EQ(arm.slots[0].displayIndex, -1);
    ASSERT_EQ(arm.skins.size(), 1u);
    // Displays are kept only for slots that survived, so the entry for s2 goes with its slot. In
    // the list for s1 the 5 is no object and is dropped.
    ASSERT_EQ(arm.skins[0].slotDisplays.size(), 1u);
    ASSERT_EQ(arm.skins[0].slotDisplays[0].size(), 1u);
    // A mesh without vertices, uvs or triangles cannot be drawn.
    EXPECT_EQ(arm.skins[0].slotDisplays[0][0].type, DisplayData::Type::Other);
    // The display gives no path of its own, so its name serves as one.
    EXPECT_EQ(arm.skins[0].slotDisplays[0][0].path, "pic");

    ASSERT_EQ(arm.animations.size(), 1u);
    const AnimationData& go = arm.animations[0];
    ASSERT_EQ(go.bones.size(), 1u);
    EXPECT_EQ(go.bones[0].bone, arm.boneIndex("hand"));
    // Three frames were written: the junk string is dropped, and the one with duration -5 stays
    // with duration 0.
    ASSERT_EQ(go.bones[0].translate.size(), 2u);
    EXPECT_EQ(go.bones[0].translate[0].duration, 0);
    // The only slot timeline was for s2, which no longer exists.
    EXPECT_TRUE(go.slots.empty());

    // Only telling parts of the messages are matched, so the rest of their wording may change
    // freely.
    for (const char* expected : {"unknown parent", "own ancestor", "frame rate", "slot \"s2\"", "ghost",
                                 "duration -5", "animation without a name or repeated", "second armature",
                                 "mesh \"pic\""})
        EXPECT_TRUE(log.contains(expected, LogLevel::Warning)) << expected;
}

TEST(SkeletonData, TruncatedSampleNeverCrashes) {
    const std::string whole = readShared(kSke);
    ASSERT_FALSE(whole.empty());
    // The step grows with the file, giving at most 97 cuts from the empty text onwards. For 1000
    // bytes it is 1000 / 97 + 1 = 11, so the cuts are 0, 11, up to 990. The added 1 keeps the loop
    // moving for a file shorter than 97 bytes.
    for (size_t cut = 0; cut < whole.size(); cut += whole.size() / 97 + 1) {
        LogCapture log; // keeps the expected errors out of the output
        EXPECT_FALSE(SkeletonData::parse(std::string_view(whole).substr(0, cut), "cut"));
    }
}

TEST(TextureAtlasData, BadRegionsAreSkippedAndBrokenFilesRefused) {
    // The picture is 64 by 32. The region wide would end at 1 + 64 = 65, one pixel past the edge.
    // A rotated region lies in the picture with its sides swapped: turned, 32 by 64, takes up 64
    // by 32 and just fits, while turnedTooFar would need a height of 64.
    const char* json = R"({"imagePath": "a.png", "width": 64, "height": 32, "SubTexture": [
        {"name": "ok", "x": 0, "y": 0, "width": 64, "height": 32},
        {"name": "turned", "x": 0, "y": 0, "width": 32, "height": 64, "rotated": true},
        {"name": "wide", "x": 1, "y": 0, "width": 64, "height": 32},
        {"name": "turnedTooFar", "x": 0, "y": 0, "width": 64, "height": 32, "rotated": true},
        {"x": 0, "y": 0, "width": 1, "height": 1},
        {"name": "flat", "x": 0, "y": 0, "width": 0, "height": 4},
        {"name": "nowhere", "width": 4, "height": 4},
        {"name": "ok", "x": 0, "y": 0, "width": 2, "height": 2},
        {"name": "trimmed", "x": 4, "y": 4, "width": 8, "height": 8, "frameX": -2, "frameY": -3, "frameWidth": 12, "frameHeight": 14},
        "junk"]})";
    LogCapture log;
    auto atlas = TextureAtlasData::parse(json, "small_tex.json");
    ASSERT_TRUE(atlas);
    std::vector<std::string> names;
    for (const AtlasRegion& r : atlas->regions) names.push_back(r.name);
    // Regions that pass keep the order of the file.
    EXPECT_EQ(names, (std::vector<std::string>{"ok", "turned", "trimmed"}));
    EXPECT_EQ(atlas->region("ok")->width, 64); // the first of two with one name
    EXPECT_TRUE(atlas->region("turned")->rotated);
    // Negative frame offsets are valid for a trimmed region and are kept as written.
    EXPECT_EQ(atlas->region("trimmed")->frameX, -2);
    EXPECT_EQ(atlas->region("trimmed")->frameHeight, 14);
    EXPECT_TRUE(log.contains("\"wide\"", LogLevel::Warning));

    // The explicit std::string is needed to append the NUL character; adding it to a bare literal
    // would be pointer arithmetic.
    const std::string bads[] = {"", "{", "[]", R"({"imagePath": "a.png"})", R"({"SubTexture": {}})",
                                std::string(R"({"SubTexture": []})") + '\0' + "{}", "\xEF\xBB" R"({"SubTexture": []})"};
    for (const std::string& bad : bads) {
        SCOPED_TRACE(bad);
        LogCapture badLog;
        EXPECT_FALSE(TextureAtlasData::parse(bad, "bad_tex.json"));
        EXPECT_TRUE(badLog.contains("bad_tex.json", LogLevel::Error));
    }
}

} // namespace
