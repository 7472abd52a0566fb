/*
 * Checks how a SkeletalFactory turns a skeleton file and an atlas file into armature displays, and
 * what comes back when either file is unusable. The two files are loaded separately;
 * buildArmatureDisplay then looks up an armature by name in the loaded skeletons and gives null
 * when there is none. Trouble with the skeleton therefore ends in no display, trouble with the
 * atlas in a display that draws nothing. Drawing is judged by rendering a node over a fixed
 * background and counting the pixels that changed. The last tests cover lifetime: data belongs to
 * one factory, while built displays outlive it.
 */
#include "SkeletalFixture.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/scene/Scene.h"
#include "support/RenderCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Must stay the same colour as the 0xFF00FFFF in drawnPixels: red 255, green 0, blue 255, alpha
// 255, with red in the highest byte. Changing one alone would make an empty picture count as fully
// drawn.
const Color4B kBackground{255, 0, 255, 255};

/// Pixels of `image` that differ from the background.
int drawnPixels(const Image& image) {
    int count = 0;
    for (uint32_t y = 0; y < image.height(); ++y)
        for (uint32_t x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFF00FFFFu) ++count;
    return count;
}

class SkeletalFactoryTest : public fctest::SkeletalFixture {};

TEST_F(SkeletalFactoryTest, LoadsTheSampleAndBuildsItsArmature) {
    SkeletalFactory factory;
    const SkeletonData* data = factory.loadSkeletonData(kSkeleton);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "DragonBoy");
    // Pointers are compared, not contents: a lookup has to hand back the very object that was
    // loaded.
    EXPECT_EQ(factory.getSkeletonData(), data);
    EXPECT_EQ(factory.getSkeletonData("DragonBoy"), data);
    EXPECT_EQ(factory.getSkeletonData("other"), nullptr);
    const TextureAtlasData* atlas = factory.loadTextureAtlas(kAtlas);
    ASSERT_NE(atlas, nullptr);
    // More atlases under other names leave the first one where it was.
    for (const char* other : {"second", "third", "fourth"}) ASSERT_NE(factory.loadTextureAtlas(kAtlas, other), nullptr);
    // Read through the pointer from the first load, which would dangle if storing the later
    // atlases had moved it.
    EXPECT_EQ(atlas->name, "DragonBoy");
    EXPECT_EQ(atlas->regions.size(), 18u);

    EXPECT_EQ(factory.getArmatureNames(), std::vector<std::string>{"Dragon"});
    EXPECT_EQ(factory.getArmatureNames(data->name), std::vector<std::string>{"Dragon"});
    EXPECT_TRUE(factory.getArmatureNames("other").empty());

    ArmatureDisplay* display = factory.buildArmatureDisplay(factory.getArmatureNames().front());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getName(), "Dragon");
    // A new display has no parent, so the caller has to attach it to a scene.
    EXPECT_EQ(display->getParent(), nullptr);
    const ArmatureData& armature = display->getArmatureData();
    EXPECT_EQ(armature.bones.size(), 19u);
    EXPECT_EQ(armature.slots.size(), 18u);
    EXPECT_FLOAT_EQ(armature.frameRate, 24.f);
    const std::vector<std::string> animations = display->getAnimationNames();
    ASSERT_FALSE(animations.empty());
    EXPECT_EQ(animations.front(), "stand");
    EXPECT_EQ(armature.animation("stand")->duration, 30);
    // Built in the setup pose, waiting for a play.
    EXPECT_FALSE(display->isPlaying());
    EXPECT_EQ(display->getCurrentAnimationName(), "");

    EXPECT_EQ(factory.buildArmatureDisplay("Nobody"), nullptr);
    EXPECT_EQ(factory.buildArmatureDisplay("Dragon", "other"), nullptr);
}

TEST_F(SkeletalFactoryTest, MissingOrBrokenSkeletonFilesGiveNothing) {
    const std::string real = fctest::readFile(fctest::sharedFormat(kSkeleton));
    ASSERT_FALSE(real.empty());
    struct Case {
        const char* name;
        std::optional<std::string> content; // none: the file does not exist
    };
    // The binary case passes its length because a plain char pointer would end at the first NUL;
    // the 12 bytes include the literal's own terminator.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"truncated", real.substr(0, real.size() / 3)},
        {"not an object", std::string("[1, 2, 3]")},
        {"no armatures", std::string(R"({"name": "x", "armature": []})")},
        {"armatures not a list", std::string(R"({"name": "x", "armature": {"name": "Dragon"}})")},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is part of the path, so the log check below is met only by an error that
        // names this case's file.
        const std::string file = std::string("bad/") + c.name + "_ske.json";
        if (c.content) searchRoot().write(file, *c.content);
        LogCapture log;
        SkeletalFactory factory;
        EXPECT_EQ(factory.loadSkeletonData(file), nullptr);
        EXPECT_TRUE(log.contains(file, LogLevel::Error));
        EXPECT_EQ(factory.getSkeletonData(), nullptr);
        EXPECT_TRUE(factory.getArmatureNames().empty());
        // The atlas still loads; there is just nothing to build.
        EXPECT_NE(factory.loadTextureAtlas(kAtlas), nullptr);
        EXPECT_EQ(factory.buildArmatureDisplay("Dragon"), nullptr);
    }
}

TEST_F(SkeletalFactoryTest, AtlasFaultsLeaveADisplayThatDrawsWhatItCan) {
    const std::string atlas = fctest::readFile(fctest::sharedFormat(kAtlas));
    ASSERT_FALSE(atlas.empty());
    // A 4 x 4 green picture: only regions inside it could be drawn, and none of the sample's is.
    const Image small(4, 4, 0x00FF00FFu);
    // Encoded as a real PNG, so unlike the text of the broken picture case it can be decoded.
    const std::vector<uint8_t> smallPng = small.encodePng();
    struct Case {
        const char* name;
        std::optional<std::string> atlasText; // none: no atlas file
        std::optional<std::string> picture;   // none: no picture file
        // Depends on the atlas text alone: a whole text loads even when its picture is absent or
        // unreadable.
        bool atlasLoads;
    };
    const Case cases[] = {
        {"no atlas file", std::nullopt, std::nullopt, false},
        {"broken atlas", atlas.substr(0, atlas.size() / 2), std::nullopt, false},
        {"no picture", atlas, std::nullopt, true},
        {"broken picture", atlas, std::string("not a png at all"), true},
        {"picture too small", atlas, std::string(smallPng.begin(), smallPng.end()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the files of one from serving another. The picture goes
        // beside the atlas under the name that the sample atlas text gives.
        const std::string folder = std::string("atlas/") + c.name + "/";
        if (c.atlasText) searchRoot().write(folder + "DragonBoy_tex.json", *c.atlasText);
        if (c.picture) searchRoot().write(folder + "DragonBoy_tex.png", *c.picture);
        LogCapture log;
        SkeletalFactory factory;
        ASSERT_NE(factory.loadSkeletonData(kSkeleton), nullptr);
        EXPECT_EQ(factory.loadTextureAtlas(folder + "DragonBoy_tex.json") != nullptr, c.atlasLoads);
        EXPECT_TRUE(log.contains("", LogLevel::Warning)) << "the fault is logged";
        ArmatureDisplay* display = factory.buildArmatureDisplay("Dragon");
        ASSERT_NE(display, nullptr);
        // The lifetime test draws more than 50000 pixels from this position on a canvas of the
        // same size, so a count of zero cannot come from the display lying outside the picture.
        display->setPosition({300, 500});
        EXPECT_TRUE(display->play("stand", -1));
        // The display is in no scene here, so its time is moved on by hand.
        display->advanceTime(0.5f);
        EXPECT_EQ(drawnPixels(fctest::renderNode(display, 700, 900, kBackground)), 0);
    }
}

TEST_F(SkeletalFactoryTest, EachFactoryKeepsItsOwnData) {
    SkeletalFactory first, second;
    // The first factory is filled before the second is asked, so data shared between them would
    // show up as a Dragon in the second.
    ASSERT_NE(buildDragon(first), nullptr);
    EXPECT_TRUE(second.getArmatureNames().empty());
    EXPECT_EQ(second.buildArmatureDisplay("Dragon"), nullptr);
    first.clear();
    EXPECT_TRUE(first.getArmatureNames().empty());
    EXPECT_EQ(first.buildArmatureDisplay("Dragon"), nullptr);
}

TEST_F(SkeletalFactoryTest, DisplaysOutliveTheirFactoryAndReloads) {
    ArmatureDisplay* kept = nullptr;
    ArmatureDisplay* replaced = nullptr;
    {
        // The block ends the factory's life before either display is played or drawn. One display
        // was built from the first load, the other from the second.
        SkeletalFactory factory;
        kept = buildDragon(factory);
        ASSERT_NE(kept, nullptr);
        // Loading the same data again replaces the factory's copy, not the built display's.
        ASSERT_NE(factory.loadSkeletonData(kSkeleton), nullptr);
        ASSERT_NE(factory.loadTextureAtlas(kAtlas), nullptr);
        replaced = factory.buildArmatureDisplay("Dragon");
        ASSERT_NE(replaced, nullptr);
        // Still a single name: the second load took the place of the first instead of adding to
        // it.
        EXPECT_EQ(factory.getArmatureNames(), std::vector<std::string>{"Dragon"});
    }
    for (ArmatureDisplay* display : {kept, replaced}) {
        scene()->addChild(display);
        display->setPosition({300, 500});
        EXPECT_TRUE(display->play("walk", 0));
    }
    frames(10);
    EXPECT_TRUE(kept->isPlaying());
    // Each display is rendered alone, so one cannot make up for the other. The canvas has 630000
    // pixels, so the bound asks for about 8 percent of it.
    EXPECT_GT(drawnPixels(fctest::renderNode(kept, 700, 900, kBackground)), 50000);
    EXPECT_GT(drawnPixels(fctest::renderNode(replaced, 700, 900, kBackground)), 50000);
}

} // namespace
