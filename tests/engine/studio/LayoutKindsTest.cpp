#include "StudioFixture.h"

#include "engine/sprite/Sprite.h"
#include "engine/studio/Timeline.h"

#include <functional>
#include <typeinfo>

using namespace engine;
using studiotest::StudioTest;

namespace {

struct KindCase {
    const char* kind;
    std::function<bool(Node*)> isOfKind;
};

} // namespace

TEST_F(StudioTest, KindsAreToldApartByTheirType) {
    const KindCase cases[] = {
        {"node", [](Node* n) { return typeid(*n) == typeid(Node); }},
        {"sprite", [](Node* n) { return dynamic_cast<Sprite*>(n) != nullptr; }},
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
    auto shown = [&] { return eye->getTexture() ? eye->getTexture()->getPath() : std::string("none"); };

    struct Step {
        int frames;  // frames to run before the check
        std::string picture;
        Size size;
    };
    const Step steps[] = {
        {0, a, {8, 8}},  {29, a, {8, 8}},       {1, b, {16, 4}}, {14, b, {16, 4}},
        {1, "none", {}}, {5, a, {8, 8}}, {10, a, {8, 8}},  // frame 60 wraps to 0
        {30, b, {16, 4}},
    };
    int frame = 0;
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
