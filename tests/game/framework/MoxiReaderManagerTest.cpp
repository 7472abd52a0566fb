/*
 * Checks how layouts are scaled and placed for a window, and how their timelines start, loop and
 * end. Small JSON designs are written to the search root as .layout.json and asked for under the
 * matching .csb name. A table of window, design, alignment and scale cases drives both the general
 * loader and the one with a fixed design size. The timeline tests then step the engine by frames
 * or seconds and read the opacity of a child to tell where the animation stands.
 */
#include "framework/MoxiReaderManager.h"

#include "support/EngineFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 680 x 1024 design whose root carries a scale of its own (used by the "keep" rows).
constexpr const char* kHalfScaleLayout = R"({"root": {"name": "root", "size": [680, 1024], "scale": 0.5,
  "children": [{"kind": "node", "name": "child", "position": [10, 20]}]}})";
// No children and no scale of its own, so what is measured comes from the loader alone.
constexpr const char* kPlainLayout = R"({"root": {"name": "root", "size": [680, 1024]}})";
// 90 frames: 1.5 s at 60 frames per second.
constexpr const char* kAnimatedLayout = R"({"root": {"name": "root", "size": [680, 1024],
  "children": [{"kind": "node", "name": "dot"}]},
  "timeline": {"duration": 90, "tracks": [{"node": "dot", "property": "opacity",
    "keys": [{"frame": 0, "value": 0}, {"frame": 90, "value": 255}]}]}})";

class MoxiReaderManagerTest : public fctest::EngineFixture {
protected:
    // The base set-up runs first, as the files below go into the search root it provides.
    void SetUp() override {
        EngineFixture::SetUp();
        searchRoot().write("plain.layout.json", kPlainLayout);
        searchRoot().write("half.layout.json", kHalfScaleLayout);
        searchRoot().write("anim.layout.json", kAnimatedLayout);
    }
    static void setWindow(float w, float h) { engine::Director::getInstance().setWinSize({w, h}); }
};

// One row is one load: the window, the arguments of the call, then the expected scale and position
// of the returned node.
struct PlaceCase {
    float winW, winH;
    const char* file;
    // The size passed to the loader, which need not be the layout's own. The landscape row passes
    // 1024 x 680 for a 680 x 1024 file and is placed by the passed size: (1920 - 680 * 1.0546875)
    // / 2 = 601.40625.
    float designW, designH;
    // Kept as ints and cast at the call. In the rows below, scale 2 takes the larger of the width
    // and height ratios, 3 the smaller, 4 one ratio per axis, 5 the width ratio and 6 the height
    // ratio; 0, 1 and 7 keep the layout's own scale.
    int align, scale;
    // A computed scale replaces the root's own instead of multiplying it: half.csb with scale 3
    // expects 1.588235, not half of that.
    float scaleX, scaleY;
    // Each is none, half or all of the space left over on that axis, depending on align. The space
    // is negative when the scaled design overhangs: 1080 - 680 * 1.875 = -195, and half of it is
    // -97.5.
    float x, y;
};

// Expected values worked out by hand from the window, the design size and the layout's scale.
const PlaceCase kPlaceCases[] = {
    // 680 x 1024: the design is the window, every scale is 1 and every place the origin.
    {680, 1024, "plain.csb", 680, 1024, 2, 2, 1, 1, 0, 0},
    {680, 1024, "plain.csb", 680, 1024, 8, 3, 1, 1, 0, 0},
    {680, 1024, "plain.csb", 680, 1024, 9, 4, 1, 1, 0, 0},
    {680, 1024, "half.csb", 680, 1024, 8, 1, 0.5f, 0.5f, 340, 512},
    // 1080 x 1920: width ratio 1.5882, height ratio 1.875.
    {1080, 1920, "plain.csb", 680, 1024, 10, 3, 1.588235f, 1.588235f, 0, 0},
    {1080, 1920, "plain.csb", 680, 1024, 2, 2, 1.875f, 1.875f, -97.5f, 0},
    {1080, 1920, "plain.csb", 680, 1024, 2, 3, 1.588235f, 1.588235f, 0, 146.8235f},
    {1080, 1920, "plain.csb", 680, 1024, 6, 3, 1.588235f, 1.588235f, 0, 293.6471f},
    {1080, 1920, "plain.csb", 680, 1024, 4, 3, 1.588235f, 1.588235f, 0, 293.6471f},
    {1080, 1920, "plain.csb", 680, 1024, 2, 4, 1.588235f, 1.875f, 0, 0},
    {1080, 1920, "plain.csb", 680, 1024, 9, 5, 1.588235f, 1.588235f, 0, 146.8235f},
    {1080, 1920, "plain.csb", 680, 1024, 7, 6, 1.875f, 1.875f, -195, 0},
    {1080, 1920, "plain.csb", 680, 1024, 8, 2, 1.875f, 1.875f, -195, 0},
    {1080, 1920, "plain.csb", 680, 1024, 5, 2, 1.875f, 1.875f, 0, 0},
    {1080, 1920, "half.csb", 680, 1024, 8, 1, 0.5f, 0.5f, 740, 1408},
    {1080, 1920, "half.csb", 680, 1024, 2, 0, 0.5f, 0.5f, 370, 704},
    {1080, 1920, "half.csb", 680, 1024, 0, 3, 1.588235f, 1.588235f, 0, 0},
    {1080, 1920, "half.csb", 680, 1024, 11, 7, 0.5f, 0.5f, 0, 0},
    // A landscape design (the app wall's) fitted into a portrait window.
    {1080, 1920, "plain.csb", 1024, 680, 2, 3, 1.0546875f, 1.0546875f, 0, 601.40625f},
    // 1360 x 1024: width ratio 2, height ratio 1.
    {1360, 1024, "plain.csb", 680, 1024, 2, 3, 1, 1, 340, 0},
    {1360, 1024, "plain.csb", 680, 1024, 10, 3, 1, 1, 340, 0},
    {1360, 1024, "plain.csb", 680, 1024, 9, 3, 1, 1, 680, 0},
    {1360, 1024, "plain.csb", 680, 1024, 3, 3, 1, 1, 0, 0},
    {1360, 1024, "plain.csb", 680, 1024, 6, 2, 2, 2, 0, -1024},
    {1360, 1024, "plain.csb", 680, 1024, 5, 5, 2, 2, 0, -512},
    {1360, 1024, "plain.csb", 680, 1024, 7, 6, 1, 1, 680, 0},
    {1360, 1024, "plain.csb", 680, 1024, 8, 6, 1, 1, 680, 0},
    {1360, 1024, "plain.csb", 680, 1024, 4, 4, 2, 1, 0, 0},
    {1360, 1024, "half.csb", 680, 1024, 10, 1, 0.5f, 0.5f, 510, 0},
};

std::string describe(const PlaceCase& c) {
    return std::to_string(int(c.winW)) + "x" + std::to_string(int(c.winH)) + " " + c.file + " design " +
           std::to_string(int(c.designW)) + "x" + std::to_string(int(c.designH)) + " align " +
           std::to_string(c.align) + " scale " + std::to_string(c.scale);
}

TEST_F(MoxiReaderManagerTest, LayoutsAreScaledAndPlacedForTheWindow) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(describe(c));
        // Set before the load, because scale and place are worked out from the window when the
        // node is made.
        setWindow(c.winW, c.winH);
        engine::Node* n = MoxiReaderManager::getNodeFromStudio(c.file, ALIGNTYPE(c.align), SCALETYPE(c.scale),
                                                               c.designW, c.designH);
        ASSERT_NE(n, nullptr);
        // The node comes back unattached; adding it to a scene is up to the caller.
        EXPECT_EQ(n->getParent(), nullptr);
        EXPECT_NEAR(n->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(n->getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-2);
        EXPECT_NEAR(n->getPositionY(), c.y, 1e-2);
        // The child proves that the named file was really loaded, since a missing layout also
        // gives a placed node. The std::string makes this a comparison of text, not of pointers.
        ASSERT_EQ(n->getChildrenCount(), c.file == std::string("half.csb") ? 1u : 0u);
    }
}

TEST_F(MoxiReaderManagerTest, TheDesignSizeGettersPlaceLikeTheGeneralOnes) {
    for (const PlaceCase& c : kPlaceCases) {
        // This getter takes no design size, so the landscape row does not apply to it.
        if (c.designW != 680 || c.designH != 1024) continue;
        SCOPED_TRACE(describe(c));
        setWindow(c.winW, c.winH);
        engine::Node* n = MoxiReaderManager::getNodeFromStudio680_1024(c.file, ALIGNTYPE(c.align), SCALETYPE(c.scale));
        EXPECT_NEAR(n->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(n->getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-2);
        EXPECT_NEAR(n->getPositionY(), c.y, 1e-2);
    }
}

TEST_F(MoxiReaderManagerTest, AMissingLayoutGivesAnEmptyNodeThatIsStillPlaced) {
    setWindow(1080, 1920);
    engine::Node* n = MoxiReaderManager::getNodeFromStudio("nothing_here.csb", ALIGNTYPE_CENTER, SCALETYPE_COVER,
                                                           680, 1024);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    // The same x as a loaded layout gets in this window with the larger ratio and centring:
    // placement needs the passed design size, not the file.
    EXPECT_NEAR(n->getPositionX(), -97.5f, 1e-2);
}

TEST_F(MoxiReaderManagerTest, AOneShotTimelineRemovesItsNodeWhenItEnds) {
    engine::Node* n = MoxiReaderManager::getActionNodeFromStudio("anim.csb", ALIGNTYPE_NONE, SCALETYPE_NONE, false);
    // Holds a reference of its own, so the node and its child can still be read after the timeline
    // has taken it out of the scene.
    engine::RefPtr<engine::Node> keep(n);
    scene()->addChild(n);
    engine::Node* dot = n->getChildByName("dot");
    // 90 frames at 60 per second: the node sees the whole animation, then goes.
    frames(89);
    ASSERT_NE(n->getParent(), nullptr);
    // At frame 89 the opacity should be near 255 * 89 / 90 = 252; the bound leaves room for
    // rounding and a frame's difference.
    EXPECT_GT(dot->getOpacity(), 200);
    frames(2);
    EXPECT_EQ(n->getParent(), nullptr);
    // The last key is applied before the node goes, so the animation is not cut short of its final
    // value.
    EXPECT_EQ(dot->getOpacity(), 255);
}

TEST_F(MoxiReaderManagerTest, LoopingTimelinesStayAndWrap) {
    engine::Node* looping = MoxiReaderManager::getActionNodeFromStudio("anim.csb", ALIGNTYPE_NONE, SCALETYPE_NONE, true);
    engine::Node* tagged =
        MoxiReaderManager::getActionNodeFromStudio680_1024("anim.csb", ALIGNTYPE_NONE, SCALETYPE_NONE, false);
    scene()->addChild(looping);
    scene()->addChild(tagged);
    // The timeline can be found on the node by this tag, which lets a caller get hold of it after
    // loading.
    ASSERT_NE(tagged->getActionByTag(MoxiReaderManager::kTimelineTag), nullptr);
    advance(2.0);
    // The looping one is a third of the way into its second run; the tagged one played once
    // and, unlike the other loader's one-shot, stays.
    EXPECT_EQ(looping->getParent(), scene());
    // 2 seconds are 120 frames; less one run of 90 that leaves frame 30, so about 255 * 30 / 90 =
    // 85. A timeline that had stopped at its end would show 255.
    EXPECT_LT(looping->getChildByName("dot")->getOpacity(), 120);
    EXPECT_EQ(tagged->getParent(), scene());
    EXPECT_EQ(tagged->getChildByName("dot")->getOpacity(), 255);
}

TEST_F(MoxiReaderManagerTest, TheTimelineAloneStartsAtFrameZero) {
    // Returns the timeline without a node to run it, so its length, loop flag and start frame can
    // be read before anything plays.
    engine::Timeline* t = MoxiReaderManager::getActionFromStudio("anim.csb", true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDurationInFrames(), 90);
    EXPECT_TRUE(t->isLooping());
    EXPECT_EQ(t->getCurrentFrame(), 0.0);
}

} // namespace
