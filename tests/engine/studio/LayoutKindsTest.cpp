/*
 * Builds nodes of the different layout kinds from JSON and checks their concrete type, the
 * properties read from the layout, and the defaults used when a property is left out. Most tests
 * parse a root with a few named children, look these up by name and cast them to the expected
 * class before reading them. The tests of moving parts also add the root to the scene and run
 * frames, since key frames and particles show their effect only as time advances. Pictures and
 * particle designs are written to disk beforehand, because loading a node looks them up.
 */
#include "StudioFixture.h"

#include "engine/particle/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"

#include <functional>
#include <typeinfo>

using namespace engine;
using studiotest::StudioTest;

namespace {

// Pairs the kind string written in the JSON with a test on the node that comes out. The test takes
// a Node pointer because that is how children are handed out.
struct KindCase {
    const char* kind;
    std::function<bool(Node*)> isOfKind;
};

} // namespace

TEST_F(StudioTest, KindsAreToldApartByTheirType) {
    // The plain node needs an exact typeid match: the other classes derive from Node, so a
    // dynamic_cast to Node would accept them too.
    const KindCase cases[] = {
        {"node", [](Node* n) { return typeid(*n) == typeid(Node); }},
        {"sprite", [](Node* n) { return dynamic_cast<Sprite*>(n) != nullptr; }},
        {"text", [](Node* n) { return dynamic_cast<Label*>(n) != nullptr; }},
        {"loadingBar", [](Node* n) { return dynamic_cast<LoadingBar*>(n) != nullptr; }},
        {"particle", [](Node* n) { return dynamic_cast<ParticleSystem*>(n) != nullptr; }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Node* root = parse(withChildren(std::string(R"({"name": "x", "kind": ")") + c.kind + R"("})"));
        ASSERT_EQ(root->getChildrenCount(), 1u);
        EXPECT_TRUE(c.isOfKind(root->getChildren()[0]));
    }
    // The root is always a plain node.
    EXPECT_EQ(typeid(*parse(withChildren(""))), typeid(Node));
}

// Sprite a leaves out size and anchor, so it takes 64 by 48 from the picture and keeps the
// sprite's centre anchor. Sprite b uses the same picture but writes both values, which shows that
// the picture's size does not overwrite them.
TEST_F(StudioTest, SpriteShowsItsPictureAtThePictureSize) {
    std::string full = writePicture("3/chongwu1_2.png", 64, 48);
    Node* root = parse(withChildren(R"({"kind": "sprite", "name": "a", "picture": "3/chongwu1_2.png"},
                                       {"kind": "sprite", "name": "b", "picture": "3/chongwu1_2.png",
                                        "size": [10, 20], "anchor": [0, 1]})"));
    auto* a = dynamic_cast<Sprite*>(root->getChildByName("a"));
    auto* b = dynamic_cast<Sprite*>(root->getChildByName("b"));
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getPath(), full);
    EXPECT_EQ(a->getContentSize(), Size(64.f, 48.f));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));  // a sprite's own default
    // Written values win over the picture's.
    EXPECT_EQ(b->getContentSize(), Size(10.f, 20.f));
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.f, 1.f));
}

// A missing picture is a fault of the picture, not of the layout. The error names nowhere.png and
// not the layout, the sprite exists without a texture, and its other fields, such as the tag, are
// still applied.
TEST_F(StudioTest, SpriteWithAMissingPictureStillLoads) {
    Node* root = parse(withChildren(R"({"kind": "sprite", "name": "gone", "picture": "nowhere.png", "tag": 4},
                                       {"kind": "sprite", "name": "blank"})"));
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* gone = dynamic_cast<Sprite*>(root->getChildByName("gone"));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getTexture(), nullptr);
    EXPECT_EQ(gone->getTag(), 4);
    EXPECT_TRUE(log.contains("nowhere.png", LogLevel::Error));
    EXPECT_FALSE(log.contains("test.layout.json", LogLevel::Error));
}

TEST_F(StudioTest, PictureKeyFramesSwitchOnTheirFrames) {
    std::string a = writePicture("a.png", 8, 8);
    std::string b = writePicture("b.png", 16, 4);
    writeLayout("blink.layout.json", R"({"root": {"children": [
        {"kind": "sprite", "name": "eye", "picture": "a.png"}, {"name": "plain"}]},
      "timeline": {"duration": 60, "tracks": [
        {"node": "eye", "property": "picture",
         "keys": [{"frame": 0, "value": "a.png"}, {"frame": 30, "value": "b.png"}, {"frame": 45, "value": ""},
                  {"frame": 50, "value": "a.png"}]},
        {"node": "plain", "property": "picture", "keys": [{"frame": 0, "value": "a.png"}]}]}})");
    Node* root = LayoutLoader::loadNode("blink.csb");
    scene->addChild(root);
    root->runAction(LayoutLoader::loadTimeline("blink.csb", true));
    auto* eye = static_cast<Sprite*>(root->getChildByName("eye"));
    // Reads the texture anew at each call and turns a null one into "none", so that the empty key
    // value at frame 45 can be compared like a path.
    auto shown = [&] { return eye->getTexture() ? eye->getTexture()->getPath() : std::string("none"); };

    struct Step {
        int frames;  // frames to run before the check
        std::string picture;
        Size size;
    };
    // The counts are relative and add up to frames 0, 29, 30, 44, 45, 50, 60 and 90. Checks on
    // both sides of frame 30 show that the picture switches on the key itself, with no blending or
    // early change. Frame 90 is frame 30 of the second round, so b.png is back. The size follows
    // the picture and drops to zero while there is none.
    const Step steps[] = {
        {0, a, {8, 8}},  {29, a, {8, 8}},       {1, b, {16, 4}}, {14, b, {16, 4}},
        {1, "none", {}}, {5, a, {8, 8}}, {10, a, {8, 8}},  // frame 60 wraps to 0
        {30, b, {16, 4}},
    };
    int frame = 0;
    // Runs one update of zero length, so the timeline has been processed once before the check at
    // frame 0 and no time has been used up.
    Director::getInstance().step(0.f);
    for (const Step& s : steps) {
        frames(s.frames);
        frame += s.frames;
        SCOPED_TRACE(frame);
        EXPECT_EQ(shown(), s.picture);
        EXPECT_EQ(eye->getContentSize(), s.size);
    }
    // A picture track on a node that has none is skipped with a warning.
    EXPECT_TRUE(log.contains("plain", LogLevel::Warning));
}

TEST_F(StudioTest, TextKeepsItsTextFontColourAreaAndAlignment) {
    Node* root = parse(withChildren(R"({"kind": "text", "name": "t", "text": "\u4f60\u597d aaaa aaaa aaaa",
                                        "fontSize": 28, "textColor": [90, 40, 20], "areaWidth": 120,
                                        "align": "center", "color": [10, 20, 30], "opacity": 125},
                                       {"kind": "text", "name": "plain"})"));
    auto* t = dynamic_cast<Label*>(root->getChildByName("t"));
    auto* plain = dynamic_cast<Label*>(root->getChildByName("plain"));
    ASSERT_TRUE(t && plain);
    EXPECT_EQ(t->getString(), "\u4f60\u597d aaaa aaaa aaaa");
    EXPECT_EQ(t->getFontSize(), 28.f);
    // The layout gives three channels, and the alpha is filled in as 255. It stays 255 although
    // the node's opacity is 125.
    EXPECT_EQ(t->getTextColor(), Color4B(90, 40, 20, 255));
    EXPECT_EQ(t->getAreaWidth(), 120.f);
    EXPECT_EQ(t->getHorizontalAlignment(), TextAlign::Center);
    EXPECT_GT(t->getLineCount(), 1u); // wrapped at the area width
    // The width is the area width itself, not that of the longest wrapped line.
    EXPECT_EQ(t->getContentSize().width, 120.f);
    // The node's own colour and opacity stay apart from the text colour.
    EXPECT_EQ(t->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(t->getOpacity(), 125);

    // The second label writes only its kind and name, so these are the defaults: size 24, opaque
    // white, left aligned, and an area width of 0.
    EXPECT_EQ(plain->getString(), "");
    EXPECT_EQ(plain->getFontSize(), 24.f);
    EXPECT_EQ(plain->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(plain->getAreaWidth(), 0.f);
    EXPECT_EQ(plain->getHorizontalAlignment(), TextAlign::Left);
}

// Bar a writes a percent of 0, which must be kept and not mistaken for an absent value, since bar
// c shows that an absent percent means 100. Bar c also has no picture, and that is not an error.
TEST_F(StudioTest, LoadingBarKeepsItsPicturePercentAndDirection) {
    std::string full = writePicture("3/bar.png", 200, 10);
    Node* root = parse(withChildren(R"({"kind": "loadingBar", "name": "a", "picture": "3/bar.png", "percent": 0,
                                        "direction": "rightToLeft"},
                                       {"kind": "loadingBar", "name": "b", "picture": "3/bar.png", "percent": 37.5},
                                       {"kind": "loadingBar", "name": "c"})"));
    auto* a = dynamic_cast<LoadingBar*>(root->getChildByName("a"));
    auto* b = dynamic_cast<LoadingBar*>(root->getChildByName("b"));
    auto* c = dynamic_cast<LoadingBar*>(root->getChildByName("c"));
    ASSERT_TRUE(a && b && c);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getPath(), full);
    EXPECT_EQ(a->getContentSize(), Size(200.f, 10.f));
    EXPECT_EQ(a->getPercent(), 0.f);
    // The layout's rightToLeft corresponds to Direction::Right; bar b, which writes no direction,
    // gets Left.
    EXPECT_EQ(a->getDirection(), LoadingBar::Direction::Right);
    EXPECT_EQ(b->getPercent(), 37.5f);
    // 37.5 percent of the 200 pixel picture is 200 * 0.375 = 75.
    EXPECT_EQ(b->getDrawnWidth(), 75);
    EXPECT_EQ(b->getDirection(), LoadingBar::Direction::Left);
    EXPECT_EQ(c->getTexture(), nullptr);
    EXPECT_EQ(c->getPercent(), 100.f);
    EXPECT_FALSE(log.contains("", LogLevel::Error));
}

TEST_F(StudioTest, ParticleNodeRunsItsDesignAndAMissingDesignIsHarmless) {
    // A small design with 20 particles that live one second. The duration of -1 is the value
    // compared with DURATION_INFINITY below, so the system does not end during the test.
    assets.write("fx/texiao1.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>20</real><key>duration</key><real>-1</real>
<key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>4</real>
</dict></plist>
)");
    Node* root = parse(withChildren(R"({"kind": "particle", "name": "lizi", "plist": "fx/texiao1.plist",
                                        "visible": false},
                                       {"kind": "particle", "name": "gone", "plist": "nowhere.plist"},
                                       {"kind": "particle", "name": "unnamed"})"));
    auto* lizi = dynamic_cast<ParticleSystem*>(root->getChildByName("lizi"));
    auto* gone = dynamic_cast<ParticleSystem*>(root->getChildByName("gone"));
    auto* unnamed = dynamic_cast<ParticleSystem*>(root->getChildByName("unnamed"));
    ASSERT_TRUE(lizi && gone && unnamed);
    EXPECT_EQ(lizi->getTotalParticles(), 20);
    EXPECT_EQ(lizi->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_FALSE(lizi->isVisible());
    EXPECT_TRUE(log.contains("nowhere.plist", LogLevel::Error));
    // This node has no plist field at all, so there is no file to report and the error carries the
    // node's name instead.
    EXPECT_TRUE(log.contains("unnamed", LogLevel::Error));
    scene->addChild(root);
    frames(10);
    // Being invisible does not stop the simulation: lizi is hidden, yet after ten frames it is
    // active and has live particles. The two systems without a design count as finished, so code
    // that waits for them to end is not held up.
    EXPECT_TRUE(lizi->isActive());
    EXPECT_GT(lizi->getParticleCount(), 0);
    EXPECT_TRUE(gone->isFinished());
    EXPECT_TRUE(unnamed->isFinished());
}

TEST_F(StudioTest, PictureKeyFramesAlsoChangeALoadingBarsPicture) {
    writePicture("bar1.png", 100, 10);
    std::string second = writePicture("bar2.png", 50, 8);
    writeLayout("bar.layout.json", R"({"root": {"children": [
        {"kind": "loadingBar", "name": "bar", "picture": "bar1.png", "percent": 50}]},
      "timeline": {"duration": 10, "tracks": [
        {"node": "bar", "property": "picture", "keys": [{"frame": 0, "value": "bar1.png"}, {"frame": 5, "value": "bar2.png"}]}]}})");
    Node* root = LayoutLoader::loadNode("bar.csb");
    scene->addChild(root);
    root->runAction(LayoutLoader::loadTimeline("bar.csb"));
    // Six frames take the timeline past the key at frame 5 but not to its end at frame 10, so
    // bar2.png should be showing.
    frames(6);
    auto* bar = static_cast<LoadingBar*>(root->getChildByName("bar"));
    ASSERT_NE(bar->getTexture(), nullptr);
    EXPECT_EQ(bar->getTexture()->getPath(), second);
    // The size changes from 100 by 10 to that of the new picture, while the percent stays at 50: a
    // picture key replaces the picture without resetting the bar's progress.
    EXPECT_EQ(bar->getContentSize(), Size(50.f, 8.f));
    EXPECT_EQ(bar->getPercent(), 50.f);
    // A plain node with a picture track causes a warning; a loading bar has a picture to change,
    // so it must not.
    EXPECT_FALSE(log.contains("bar", LogLevel::Warning));
}
