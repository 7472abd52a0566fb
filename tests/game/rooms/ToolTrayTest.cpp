// The progress-bar step and tool rules every tray shares, on a small room of its own: what a room
// adds to the step, a layer or a bar that is missing, and which tool a touch picks.
#include "game/GameFixture.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/common/ToolTrayView.h"

#include "framework/MoxiMainLayer.h"
#include "framework/MoxiSoundManager.h"

#include "engine/base/Log.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"

#include <new>
#include <string>
#include <vector>

namespace {

using engine::Node;

constexpr const char* kRoomLayout = R"({"version": 1, "root": {"name": "room", "size": [680, 1024], "children": [
    {"kind": "sprite", "name": "jindutiao", "picture": "frame_list_bg.png", "position": [340, 900], "scale": 0,
     "children": [{"kind": "loadingBar", "name": "LoadingBar", "picture": "frame_list_bg.png", "percent": 0}]},
    {"kind": "sprite", "name": "mao", "picture": "touming.png", "position": [200, 200], "opacity": 1},
    {"kind": "sprite", "name": "pi", "picture": "touming.png", "position": [300, 200], "opacity": 1},
    {"kind": "node", "name": "tools", "children": [
      {"kind": "sprite", "name": "a", "picture": "selectflag1.png", "position": [500, 500], "color": [100, 100, 100]},
      {"kind": "sprite", "name": "b", "picture": "selectflag1.png", "position": [500, 500]},
      {"kind": "sprite", "name": "c", "picture": "selectflag1.png", "position": [500, 500]}]},
    {"kind": "node", "name": "hidden", "visible": false, "children": [
      {"kind": "sprite", "name": "d", "picture": "selectflag1.png", "position": [500, 500]}]}]}})";

class Room : public MoxiBaseView {
public:
    static Room* create(bool withBar) {
        auto* room = new (std::nothrow) Room();
        room->withBar_ = withBar;
        return finishCreate(room);
    }
    void onRun() override {
        Node* ui = engine::LayoutLoader::nodeFromString(kRoomLayout, "room");
        if (!withBar_) ui->removeChildByName("jindutiao");
        setUINode(ui);
        addChild(ui);
    }

private:
    Room() = default;
    bool withBar_ = true;
};

/// A tray whose room adds to the step the way the fur of the skin room does: a layer named "mao"
/// gains 5 whatever the target. It records the hooks it sees.
class Tray : public ToolTrayView {
public:
    static Tray* create() { return finishCreate(new (std::nothrow) Tray()); }
    /// A layout of its own to run the hand-overs on; its tools are the room's.
    void onRun() override {
        Node* ui = Node::create();
        setUINode(ui);
        addChild(ui);
    }
    using ToolTrayView::handOverLater;
    using ToolTrayView::pickTool;
    std::vector<std::string> calls;

protected:
    void onJinDuTiaoStep(Node* layer, int target) override {
        calls.push_back("step " + std::to_string(layer->getOpacity()));
        if (layer->getName() == "mao") {
            layer->setOpacity(uint8_t(layer->getOpacity() + 5));
            return;
        }
        ToolTrayView::onJinDuTiaoStep(layer, target);
    }
    void onJinDuTiaoDone(Node* layer, int) override { calls.push_back("done " + std::to_string(layer->getOpacity())); }

private:
    Tray() = default;
};

class ToolTrayTest : public fctest::GameFixture {
protected:
    // On the map, which switches nowhere by itself, so the room stays.
    void build(bool withBar = true) {
        startAt(3);
        room = Room::create(withBar);
        tray = Tray::create();
        room->addChild(tray);
        MoxiMainLayer::getInstance()->addChild(room);
        frames(1);
    }
    Node* node(const char* name) const { return room->getUINode()->getChildByName(name); }
    /// Calls the step until it reports done; the number of calls.
    int stepUntilDone(Node* layer, int target, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            if (tray->addJinDuTiao(layer, target)) return n;
            frames(1);
        }
        return -1;
    }
    Room* room = nullptr;
    Tray* tray = nullptr;
};

TEST_F(ToolTrayTest, AMissingLayerOrOneAtItsTargetIsDoneAndNothingStarts) {
    build();
    EXPECT_TRUE(tray->addJinDuTiao(nullptr, 255));
    node("pi")->setOpacity(255);
    EXPECT_TRUE(tray->addJinDuTiao(node("pi"), 255));
    frames(40);
    EXPECT_FLOAT_EQ(node("jindutiao")->getScale(), 0.f) << "no bar was brought in";
    EXPECT_EQ(tray->getProgressBar(), nullptr);
    EXPECT_TRUE(tray->calls.empty());
}

// The room's own step replaces the plain one; at the end the layer is put on its target before
// the room's completion sees it.
TEST_F(ToolTrayTest, TheRoomsStepAndCompletionHooksSeeEveryCountedCall) {
    build();
    Node* fur = node("mao");
    EXPECT_FALSE(tray->addJinDuTiao(fur, 0)) << "the first call brings the bar in";
    frames(30);
    EXPECT_TRUE(tray->getIsBarShown());
    EXPECT_EQ(stepUntilDone(fur, 0), 50);
    ASSERT_EQ(tray->calls.size(), 50u);
    EXPECT_EQ(tray->calls[0], "step 1");
    EXPECT_EQ(tray->calls[48], "step 241") << "the fur gains 5 on every step, target or not";
    EXPECT_EQ(tray->calls[49], "done 0");
    EXPECT_EQ(fur->getOpacity(), 0);

    // The next layer counts from its first call: the flag outlives the bar.
    tray->calls.clear();
    EXPECT_EQ(stepUntilDone(node("pi"), 255), 50);
    EXPECT_EQ(tray->calls[48], "step 241");
    EXPECT_EQ(node("pi")->getOpacity(), 255);
}

TEST_F(ToolTrayTest, ARoomWithoutAProgressBarStillCountsItsSteps) {
    engine::LogCapture log;
    build(false);
    EXPECT_EQ(stepUntilDone(node("pi"), 255), 50);
    EXPECT_TRUE(log.contains("no progress bar \"jindutiao\"", engine::LogLevel::Error));
    EXPECT_EQ(node("pi")->getOpacity(), 255);
}

TEST_F(ToolTrayTest, ATouchPicksTheFirstShownWhiteToolInChildOrder) {
    build();
    const engine::Vec2 p = fctest::GameFixture::centreOf(node("tools")->getChildByName("b"));
    EXPECT_EQ(tray->pickTool({node("hidden"), node("tools")}, p), node("tools")->getChildByName("b"))
        << "a hidden group and a grey tool are passed over";
    ToolTrayView::setUsable(node("tools")->getChildByName("b"), false);
    EXPECT_EQ(tray->pickTool({node("tools")}, p), node("tools")->getChildByName("c"));
    EXPECT_EQ(tray->pickTool({nullptr}, p), nullptr);
    EXPECT_EQ(tray->pickTool({node("tools")}, {1.f, 1.f}), nullptr);
}

// The done release of a tool: the tool is passed over from then on, though it stays white until
// its hand-over runs 0.5 s later.
TEST_F(ToolTrayTest, AFinishedToolIsPassedOverUntilItsHandOver) {
    build();
    Node* b = node("tools")->getChildByName("b");
    const engine::Vec2 p = fctest::GameFixture::centreOf(b);
    int handedOver = 0;
    tray->handOverLater(b, [&handedOver] { ++handedOver; });
    EXPECT_TRUE(ToolTrayView::isUsable(b));
    EXPECT_EQ(tray->pickTool({node("tools")}, p), node("tools")->getChildByName("c"));
    frames(29);
    EXPECT_EQ(handedOver, 0);
    frames(1);
    EXPECT_EQ(handedOver, 1);
}

TEST_F(ToolTrayTest, TheHandOverGreysTheToolAndBurstsOnTheNextOne) {
    build();
    Node* a = node("tools")->getChildByName("a");
    Node* b = node("tools")->getChildByName("b");
    ToolTrayView::setUsable(a, true);
    ToolTrayView::setUsable(b, false);
    const size_t before = effects().size();
    ToolTrayView::handOver(a, b);
    EXPECT_FALSE(ToolTrayView::isUsable(a));
    EXPECT_EQ(a->getColor(), engine::Color3B(100, 100, 100));
    EXPECT_TRUE(ToolTrayView::isUsable(b));
    EXPECT_EQ(effects().size(), before + 1) << "the burst's chime";
    ToolTrayView::handOver(b, nullptr);
    EXPECT_FALSE(ToolTrayView::isUsable(b));
}

// The shared sound of a tool coming out plays directly: two within a view's first half second
// both sound, where a view's throttled sound would drop them.
TEST_F(ToolTrayTest, TheToolAppearsSoundIsNeverThrottled) {
    build();
    room::playToolAppears();
    room::playToolAppears();
    const auto e = effects();
    EXPECT_EQ(std::count(e.begin(), e.end(), "daojuchuxian.mp3"), 2);
    room->onPlayEffect("daojuchuxian.mp3");
    EXPECT_EQ(effects().size(), e.size()) << "through a view it would have been dropped";
}

} // namespace
