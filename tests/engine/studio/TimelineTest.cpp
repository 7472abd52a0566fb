/*
 * Plays timelines on node trees in fixed steps of a sixtieth of a second and checks how the nodes
 * look at chosen frames. Most tests use the layout above, written to disk by the fixture; the
 * others build a small JSON of their own. Nodes and timeline are loaded separately and meet in
 * runAction(), which makes the node the target in which track paths are looked up. After that the
 * Director drives everything through frames(). A timeline that ends leaves its node, so tests that
 * look at it afterwards hold it in a RefPtr.
 */
#include "StudioFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/studio/Timeline.h"

#include <functional>

using namespace engine;
using studiotest::StudioTest;

namespace {

// 90 frames (1.5 s). "hui" fades in over frames 0..30; "pet" walks across the whole run;
// "pet/chongwu" turns between frames 10 and 20 on a quadratic ease; "door" appears at frame 60;
// the root grows; "hui" also changes colour.
const char* const kLayout = R"({
  "root": {"name": "root", "size": [680, 1024], "children": [
    {"name": "hui", "opacity": 200},
    {"name": "pet", "children": [{"name": "chongwu"}]},
    {"name": "door"}]},
  "timeline": {"duration": 90, "tracks": [
    {"node": "hui", "property": "opacity", "keys": [{"frame": 0, "value": 1}, {"frame": 30, "value": 255}]},
    {"node": "pet", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 90, "value": [90, 180]}]},
    {"node": "pet/chongwu", "property": "rotation",
     "keys": [{"frame": 10, "value": 0, "ease": "quadIn"}, {"frame": 20, "value": 90}]},
    {"node": "door", "property": "visible", "keys": [{"frame": 0, "value": false}, {"frame": 60, "value": true}]},
    {"node": "", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 90, "value": [2, 3]}]},
    {"node": "./hui", "property": "color",
     "keys": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 90, "value": [255, 100, 50]}]}
  ]}
})";

class TimelineTest : public StudioTest {
protected:
    // The base SetUp has to run as well: it points the file search at the temporary folder and
    // creates the scene that start() adds to.
    void SetUp() override {
        StudioTest::SetUp();
        writeLayout("walk.layout.json", kLayout);
    }
    /// Loads the layout into the scene and starts its timeline; frame 0 is shown at once.
    Timeline* start(bool loop) {
        root = LayoutLoader::loadNode("walk.csb");
        scene->addChild(root);
        Timeline* t = LayoutLoader::loadTimeline("walk.csb", loop);
        root->runAction(t);
        // A step of no length gives the timeline its first update without using up time, so a
        // following frames(n) lands on frame n.
        Director::getInstance().step(0.f);
        return t;
    }
    // Looks among the children of root, so "chongwu" takes a second lookup through "pet". Needs
    // root to be set first, by start() or by the test.
    Node* node(const char* name) { return root->getChildByName(name); }
    Node* root = nullptr;
};

// A plain interval action of a given length, standing for a delay.
class Wait : public ActionInterval {
public:
    // The new action is autoreleased, so a caller that wants to look at it after it has ended must
    // hold a RefPtr.
    static Wait* create(float seconds) {
        auto* w = new Wait(seconds);
        w->autorelease();
        return w;
    }
    // Copies the full length, not the time left, so the clone waits from the beginning.
    Wait* clone() const override { return create(getDuration()); }

private:
    explicit Wait(float seconds) : ActionInterval(seconds) {}
};

// A frame number and what the tree must look like once that many frames have been played from the
// start.
struct FrameCase {
    int frame;
    std::function<void(Node& root)> check;
};

} // namespace

TEST_F(TimelineTest, ValuesAtFirstMiddleAndLastFrames) {
    const FrameCase cases[] = {
        {0, [](Node& r) {
             EXPECT_EQ(r.getChildByName("hui")->getOpacity(), 1);
             EXPECT_EQ(r.getChildByName("pet")->getPosition(), Vec2(0.f, 0.f));
             EXPECT_FALSE(r.getChildByName("door")->isVisible());
             EXPECT_EQ(r.getChildByName("hui")->getColor(), Color3B(0, 0, 0));
             EXPECT_EQ(r.getScaleX(), 1.f);
         }},
        // Before its first key frame a track holds that key frame's value.
        {5, [](Node& r) { EXPECT_EQ(r.getChildByName("pet")->getChildByName("chongwu")->getRotation(), 0.f); }},
        {15, [](Node& r) {
             EXPECT_EQ(r.getChildByName("hui")->getOpacity(), 128);  // 1 + 254 / 2, rounded
             // Half way between frames 10 and 20, eased by quadIn: 0.5 * 0.5 = 0.25, and 0.25 * 90
             // = 22.5.
             EXPECT_FLOAT_EQ(r.getChildByName("pet")->getChildByName("chongwu")->getRotation(), 22.5f);
         }},
        {30, [](Node& r) { EXPECT_EQ(r.getChildByName("hui")->getOpacity(), 255); }},
        {45, [](Node& r) {
             EXPECT_NEAR(r.getChildByName("pet")->getPositionX(), 45.f, 1e-3f);
             EXPECT_NEAR(r.getChildByName("pet")->getPositionY(), 90.f, 1e-3f);
             // Past its last key frame, at 20, a track keeps that key frame's value.
             EXPECT_EQ(r.getChildByName("pet")->getChildByName("chongwu")->getRotation(), 90.f);
             // Half of 255 is 127.5, which rounds up to 128.
             EXPECT_EQ(r.getChildByName("hui")->getColor(), Color3B(128, 50, 25));
             // The first key gives one number for both axes and the last gives a pair, so half way
             // x is 1 + 1 / 2 and y is 1 + 2 / 2.
             EXPECT_NEAR(r.getScaleX(), 1.5f, 1e-5f);
             EXPECT_NEAR(r.getScaleY(), 2.f, 1e-5f);
         }},
        {59, [](Node& r) { EXPECT_FALSE(r.getChildByName("door")->isVisible()); }},
        {60, [](Node& r) { EXPECT_TRUE(r.getChildByName("door")->isVisible()); }},
        {90, [](Node& r) {
             // The end values are compared exactly, because the last frame must show the key frame
             // itself and not a sum that comes close to it.
             EXPECT_EQ(r.getChildByName("pet")->getPosition(), Vec2(90.f, 180.f));
             EXPECT_EQ(r.getChildByName("hui")->getColor(), Color3B(255, 100, 50));
             EXPECT_EQ(r.getScaleX(), 2.f);
             EXPECT_EQ(r.getScaleY(), 3.f);
             EXPECT_TRUE(r.getChildByName("door")->isVisible());
         }},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frame);
        // Each case plays a fresh tree from frame 0. The RefPtr is needed for frame 90, where the
        // timeline has ended and left its node before it is asked for its frame.
        RefPtr<Timeline> t = start(false);
        frames(c.frame);
        // A sixtieth has no exact float value, yet adding up the steps must still give a whole
        // frame.
        EXPECT_DOUBLE_EQ(t->getCurrentFrame(), c.frame);
        c.check(*root);
        // Takes this case's tree out of the scene before start() puts a new one in root.
        root->removeFromParent();
    }
}

TEST_F(TimelineTest, PlayedOnceStopsOnItsLastFrameWithTheEndValues) {
    RefPtr<Timeline> t = start(false);
    // One frame short of the end, so that the single step below is the one that finishes it.
    frames(89);
    EXPECT_FALSE(t->isDone());
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_TRUE(t->isDone());
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node("pet")->getPosition(), Vec2(90.f, 180.f));
    // Nothing keeps driving the nodes once it is over.
    node("pet")->setPosition(1.f, 2.f);
    frames(30);
    EXPECT_EQ(node("pet")->getPosition(), Vec2(1.f, 2.f));
}

TEST_F(TimelineTest, LoopingWrapsToFrameZeroAndNeverEnds) {
    Timeline* t = start(true);
    frames(89);
    EXPECT_NEAR(node("pet")->getPositionX(), 89.f, 1e-3f);
    frames(1);  // frame 90 is frame 0 of the next run
    // Frame 90 itself is not shown in a loop: "pet" is back at (0, 0) and does not stop at (90,
    // 180).
    EXPECT_DOUBLE_EQ(t->getCurrentFrame(), 0.0);
    EXPECT_EQ(node("pet")->getPosition(), Vec2(0.f, 0.f));
    EXPECT_EQ(node("hui")->getOpacity(), 1);
    EXPECT_FALSE(node("door")->isVisible());
    frames(45);
    EXPECT_NEAR(node("pet")->getPositionX(), 45.f, 1e-3f);
    // Many runs later it still sits on whole frames.
    frames(90 * 40 + 15);
    // 45 + 3600 + 15 = 3660 frames, and 3660 - 40 * 90 = 60, the very frame on which "door"
    // appears. A small drift downwards would leave it hidden.
    EXPECT_DOUBLE_EQ(t->getCurrentFrame(), 60.0);
    EXPECT_TRUE(node("door")->isVisible());
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
}

TEST_F(TimelineTest, ALongStepInALoopLandsOnTheRightFrame) {
    Timeline* t = start(true);
    // One step may span several runs: 200 - 2 * 90 = 20.
    Director::getInstance().step(200.f / 60.f);  // two runs and 20 frames
    EXPECT_NEAR(t->getCurrentFrame(), 20.0, 1e-3);
    // Frame 20 is the key frame that ends the turn, so the angle is exact although the frame above
    // has a tolerance.
    EXPECT_EQ(node("pet")->getChildByName("chongwu")->getRotation(), 90.f);
}

TEST_F(TimelineTest, ReportsItsDurationInFramesAndSeconds) {
    struct Case {
        int frames;
        float seconds;
    };
    // From no frames at all to an hour, 216000 / 60 = 3600 s, with lengths such as 100 that give
    // no exact float.
    const Case cases[] = {{0, 0.f}, {1, 1.f / 60.f}, {90, 1.5f}, {100, 100.f / 60.f}, {216000, 3600.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        Timeline* t = LayoutLoader::timelineFromString(
            R"({"root": {}, "timeline": {"duration": )" + std::to_string(c.frames) + "}}", "d");
        EXPECT_EQ(t->getDurationInFrames(), c.frames);
        EXPECT_FLOAT_EQ(t->getDuration(), c.seconds);
        EXPECT_EQ(t->clone()->getDurationInFrames(), c.frames);
    }
    // A layout without a timeline has one of no frames.
    EXPECT_EQ(LayoutLoader::timelineFromString(R"({"root": {}})", "none")->getDurationInFrames(), 0);
}

TEST_F(TimelineTest, OneShotEndsOnTheSameFrameAsADelayOfItsDuration) {
    // A caller removes a one-shot layout after a delay of its duration; both must end together.
    for (int length : {1, 7, 90, 100, 333}) {
        SCOPED_TRACE(length);
        Node* holder = Node::create();
        scene->addChild(holder);
        // Both actions are held here because their targets are read after they have ended.
        RefPtr<Timeline> t = LayoutLoader::timelineFromString(
            R"({"root": {}, "timeline": {"duration": )" + std::to_string(length) + "}}", "d");
        holder->runAction(t.get());
        RefPtr<Wait> delay = Wait::create(t->getDuration());
        holder->runAction(delay.get());
        int timelineEnded = -1, delayEnded = -1;
        // Runs two frames past the expected end, so a late finish is reported with its frame
        // number and not as -1.
        for (int frame = 1; frame <= length + 2; ++frame) {
            frames(1);
            // An action without a target has ended; the test for a negative value keeps the first
            // such frame.
            if (timelineEnded < 0 && t->getTarget() == nullptr) timelineEnded = frame;
            if (delayEnded < 0 && delay->getTarget() == nullptr) delayEnded = frame;
        }
        EXPECT_EQ(timelineEnded, length);
        EXPECT_EQ(delayEnded, length);
        holder->removeFromParent();
    }
}

TEST_F(TimelineTest, CarriesATagSoItCanBeFoundAndStopped) {
    root = LayoutLoader::loadNode("walk.csb");
    scene->addChild(root);
    // Looping, so that only the stop below can end it.
    Timeline* t = LayoutLoader::loadTimeline("walk.csb", true);
    t->setTag(1101);
    root->runAction(t);
    EXPECT_EQ(root->getActionByTag(1101), t);
    frames(10);
    root->stopActionByTag(1101);
    EXPECT_EQ(root->getActionByTag(1101), nullptr);
    // Stopping must leave the node where it is, neither moving on nor going back to its start.
    Vec2 at = node("pet")->getPosition();
    frames(10);
    EXPECT_EQ(node("pet")->getPosition(), at);
}

TEST_F(TimelineTest, RunsOnAnyNodeWithTheNamedChildren) {
    // The timeline alone, played on a tree built elsewhere: paths are looked up in its target.
    Node* other = Node::create();
    Node* pet = Node::create();
    pet->setName("pet");
    other->addChild(pet);
    scene->addChild(other);
    other->runAction(LayoutLoader::loadTimeline("walk.csb"));
    // No step of zero length goes first here; the first real step already counts, so 30 frames put
    // "pet" at x = 30.
    frames(30);
    EXPECT_NEAR(pet->getPositionX(), 30.f, 1e-3f);
    // Tracks of the nodes this tree lacks were skipped with a warning.
    EXPECT_TRUE(log.contains("hui", LogLevel::Warning));
    EXPECT_TRUE(log.contains("pet/chongwu", LogLevel::Warning));
}

TEST_F(TimelineTest, NodesRemovedWhileItRunsAreLeftAlone) {
    start(true);
    // Keeps "pet" alive through its removal, so that clearing this reference is what destroys it
    // while the timeline still has a track for it.
    RefPtr<Node> pet = node("pet");
    frames(10);
    pet->removeFromParent();
    pet = nullptr;  // destroyed now
    node("hui")->removeFromParent();
    frames(100);
    // Frames go on being counted after both nodes are gone, and the root's own scale track still
    // runs.
    EXPECT_EQ(root->getScaleX(), 1.f + 20.f / 90.f);  // frame 110 is frame 20 of the second run
}

TEST_F(TimelineTest, ConstantEaseHoldsUntilTheNextKeyFrame) {
    // The ease of a key frame shapes the stretch that follows it: the first is held at 0 up to
    // frame 9, and the second, with no ease given, is linear.
    const std::string json = R"({"root": {}, "timeline": {"duration": 20, "tracks": [
        {"node": "", "property": "position",
         "keys": [{"frame": 0, "value": [0, 0], "ease": "constant"}, {"frame": 10, "value": [10, 0]},
                  {"frame": 20, "value": [30, 0]}]}]}})";
    // The same string is read twice, here for the nodes and below for the timeline.
    Node* r = parse(json);
    scene->addChild(r);
    r->runAction(LayoutLoader::timelineFromString(json, "c"));
    frames(9);
    EXPECT_EQ(r->getPositionX(), 0.f);
    frames(1);
    EXPECT_EQ(r->getPositionX(), 10.f);
    frames(5);
    // Half way from 10 to 30.
    EXPECT_NEAR(r->getPositionX(), 20.f, 1e-3f);
}

TEST_F(TimelineTest, ClonesRunIndependently) {
    start(false);
    Node* copy = LayoutLoader::loadNode("walk.csb");
    scene->addChild(copy);
    // Only clones of this one are run, so it must still have no target at the end.
    RefPtr<Timeline> original = LayoutLoader::loadTimeline("walk.csb", true);
    copy->runAction(original->clone());
    // The loop flag has to be copied along with the tracks.
    EXPECT_TRUE(original->clone()->isLooping());
    frames(30);
    EXPECT_NEAR(copy->getChildByName("pet")->getPositionX(), 30.f, 1e-3f);
    EXPECT_NEAR(node("pet")->getPositionX(), 30.f, 1e-3f);
    EXPECT_EQ(original->getTarget(), nullptr);
}

TEST_F(TimelineTest, EveryEaseNameShapesTheWayBetweenKeyFrames) {
    // Both points are needed. At a quarter, quadIn and cubicInOut both show 6.25 and only the half
    // way values, 25 and 50, part them; at half way, linear and the InOut curves all show 50.
    struct Case {
        const char* ease;
        float quarter, half; // progress shown a quarter and half way from 0 to 100
    };
    // Exact curve values: a name mapped to the wrong curve shows at one of the two points.
    const Case cases[] = {
        {"linear", 25.f, 50.f},
        {"constant", 0.f, 0.f},
        {"quadIn", 6.25f, 25.f},
        {"quadOut", 43.75f, 75.f},
        {"quadInOut", 12.5f, 50.f},
        {"cubicIn", 1.5625f, 12.5f},
        {"cubicOut", 57.8125f, 87.5f},
        {"cubicInOut", 6.25f, 50.f},
        {"sineIn", 7.612047f, 29.289322f},
        {"sineOut", 38.268343f, 70.710678f},
        {"sineInOut", 14.644661f, 50.f},
        {"backIn", -6.413656f, -8.769750f},
        {"backOut", 81.740969f, 108.769750f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        const std::string json = std::string(R"({"root": {}, "timeline": {"duration": 40, "tracks": [
            {"node": "", "property": "position",
             "keys": [{"frame": 0, "value": [0, 0], "ease": ")") + c.ease + R"("}, {"frame": 40, "value": [100, 0]}]}]}})";
        Node* r = parse(json);
        scene->addChild(r);
        r->runAction(LayoutLoader::timelineFromString(json, c.ease));
        frames(10);
        EXPECT_NEAR(r->getPositionX(), c.quarter, 1e-3f);
        frames(10);
        EXPECT_NEAR(r->getPositionX(), c.half, 1e-3f);
        frames(20);
        // Whatever the curve did on the way, the last key frame's value is exact: "constant" jumps
        // there from 0 and "backOut" comes back from beyond 100.
        EXPECT_EQ(r->getPositionX(), 100.f);
        r->removeFromParent();
    }
    EXPECT_FALSE(log.contains("", LogLevel::Error));
}
