/*
 * Builds a small node tree before each test and checks what the SceneInspector finds, measures and
 * describes in it. Path texts go through parseNodePath, and the resulting steps are handed to find
 * with a node to search from. Names in the tree repeat on purpose, so that draw order, tags and
 * visibility decide which node is meant. Later tests scale, turn or hide nodes of the same tree,
 * or build a scene of their own to check how layers are listed and labelled.
 */
#include "desktop/SceneInspector.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

using namespace desktop;
using engine::Node;

namespace {

// The position is the node's lower left corner as long as its anchor stays at (0,0), which the
// worked numbers in the tests rely on. Without a tag argument the node carries INVALID_TAG.
Node* box(const char* name, float x, float y, float w, float h, int tag = Node::INVALID_TAG) {
    Node* n = Node::create();
    n->setName(name);
    n->setTag(tag);
    n->setContentSize(engine::Size{w, h});
    n->setPosition(x, y);
    return n;
}

// A text that does not parse is reported with the parser's message but does not end the test; the
// search then runs with an empty path.
std::vector<PathStep> path(const char* text) {
    std::string error;
    auto p = parseNodePath(text, error);
    EXPECT_TRUE(p) << error;
    return p.value_or(std::vector<PathStep>{});
}

} // namespace

class SceneInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Node::create();
        // back (z -1) and front (z 2) both hold a "pet"; "tray" holds tagged steps.
        back = box("room", 0, 0, 100, 100);
        front = box("room", 500, 500, 100, 100);
        // Added before back although it has the higher z, so that only the z order, and not the
        // order of adding, can make it the front one.
        root->addChild(front, 2);
        root->addChild(back, -1);
        backPet = box("pet", 10, 10, 20, 20);
        frontPet = box("pet", 30, 30, 40, 40);
        back->addChild(backPet);
        front->addChild(frontPet);
        tray = box("tray", 0, 1000, 300, 100);
        root->addChild(tray);
        // Step i has tag i and stands at x = i * 100. The three share one z order, so the last one
        // added, tag 3, draws in front.
        for (int i = 1; i <= 3; ++i) tray->addChild(box("step", float(i * 100), 0, 50, 50, i));
        // Only the back pet gets an eye, so a path ending in it forces the search to give up the
        // front branch and come back.
        onlyBack = box("eye", 1, 1, 2, 2);
        backPet->addChild(onlyBack);
    }
    // Runs before the fixture's members are destroyed, so root still holds the tree while the pool
    // drops its references.
    void TearDown() override { engine::AutoreleasePool::current().drain(); }

    // The window height, from which y is turned over: a point at height 550 in the scene lies 1920
    // - 550 = 1370 from the top.
    SceneInspector inspector{1920.f};
    engine::RefPtr<Node> root;
    // Plain pointers into the tree under root, usable only as long as root holds it.
    Node *back, *front, *backPet, *frontPet, *tray, *onlyBack;
};

TEST_F(SceneInspectorTest, PathsMatchFrontMostFirstAndBacktrack) {
    struct Case {
        const char* path;
        Node* expected;
    };
    const Case cases[] = {
        {"pet", frontPet},
        {"room/pet", frontPet},
        {"room", front},
        {"pet/eye", onlyBack},      // only the back pet has an eye
        {"room/pet/eye", onlyBack}, // the front room is tried first, then the back one
        {"eye", onlyBack},
    };
    for (const Case& c : cases) EXPECT_EQ(inspector.find(root.get(), path(c.path)), c.expected) << c.path;

    // Without the tag, step 3 would win as the front-most; the tag makes the search pass over it.
    Node* step2 = inspector.find(root.get(), path("step#2"));
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->getTag(), 2);
    EXPECT_EQ(inspector.find(root.get(), path("tray/step#3"))->getTag(), 3);
    EXPECT_EQ(inspector.find(root.get(), path("step"))->getTag(), 3); // last added draws in front
    // The first step may match at any depth, but each further one must be a direct child of the
    // match before it: "room/eye" fails because the eye sits one level lower, under the pet.
    // "eye/pet" fails because a path runs from parent to child.
    for (const char* missing : {"step#4", "tray/pet", "eye/pet", "nothing", "room/eye"}) {
        EXPECT_EQ(inspector.find(root.get(), path(missing)), nullptr) << missing;
    }
}

TEST_F(SceneInspectorTest, HiddenNodesAndTheirSubtreesAreSkipped) {
    front->setVisible(false);
    EXPECT_EQ(inspector.find(root.get(), path("pet")), backPet);
    // The eye itself stays visible; it drops out because its parent is hidden.
    backPet->setVisible(false);
    EXPECT_EQ(inspector.find(root.get(), path("pet")), nullptr);
    EXPECT_EQ(inspector.find(root.get(), path("eye")), nullptr);
    // Searching below a hidden node finds nothing either.
    EXPECT_EQ(inspector.find(backPet, path("eye")), nullptr);
    // Transparent but visible nodes still count.
    tray->setOpacity(0);
    EXPECT_NE(inspector.find(root.get(), path("tray/step#1")), nullptr);
}

TEST_F(SceneInspectorTest, CentreIsTheBoundingBoxCentreInScreenshotSpace) {
    // front pet: room at (500,500) anchor (0,0), pet at (30,30) size 40 -> world box 530..570.
    WindowPoint c = inspector.centreOf(frontPet);
    EXPECT_FLOAT_EQ(c.x, 550.f);
    EXPECT_FLOAT_EQ(c.y, 1920.f - 550.f);

    // With the centre anchor and double scale the room's left edge lies at 400. The pet's own
    // 30..70 becomes 60..140 from that edge, hence 460..540.
    front->setScale(2.f);
    front->setAnchorPoint({0.5f, 0.5f}); // room spans 400..600, pet 460..540
    c = inspector.centreOf(frontPet);
    EXPECT_FLOAT_EQ(c.x, 500.f);
    EXPECT_FLOAT_EQ(c.y, 1920.f - 500.f);

    frontPet->setRotation(90.f); // a square turned about its own corner keeps its box size
    // The size includes the parent's scale, 40 * 2 = 80. The comparison has a tolerance because a
    // rotation brings rounding with it.
    NodeEntry e = inspector.describe(frontPet);
    EXPECT_NEAR(e.w, 80.0, 1e-3);
    EXPECT_NEAR(e.h, 80.0, 1e-3);
}

TEST_F(SceneInspectorTest, DescribeGivesTheTreeWithKindsAndOwnOpacity) {
    tray->setOpacity(1);
    Node* sprite = engine::Sprite::create();
    sprite->setName("picture");
    tray->addChild(sprite);
    NodeEntry e = inspector.describe(tray);
    EXPECT_EQ(e.name, "tray");
    EXPECT_EQ(e.kind, "Node");
    EXPECT_EQ(e.opacity, 1);
    EXPECT_DOUBLE_EQ(e.y, 1000.0);
    // Stops the test here on a wrong count, since the lines below index into the children. They
    // come in the order of drawing: steps 1 to 3, then the sprite.
    ASSERT_EQ(e.children.size(), 4u);
    EXPECT_EQ(e.children[1].tag, 2);
    EXPECT_DOUBLE_EQ(e.children[1].x, 200.0);
    EXPECT_EQ(e.children[3].kind, "Sprite");

    Node* layer = engine::Layer::create();
    front->addChild(layer);
    // The kind is the class name without its namespace; a kind that no node in the tree has gives
    // null.
    EXPECT_EQ(inspector.findByKind(root.get(), "Layer"), layer);
    EXPECT_EQ(inspector.findByKind(root.get(), "MoxiUiLayer"), nullptr);
}

namespace {
// Named like the game's layers; the inspector goes by class name.
class MoxiBgLayer : public engine::Layer {
public:
    static MoxiBgLayer* create() {
        auto* l = new MoxiBgLayer();
        l->init();
        l->autorelease();
        return l;
    }
};
// Derives straight from Node, so it can be recognised only by its own class name and not by being
// a Layer.
class MoxiUiLayer : public Node {
public:
    static MoxiUiLayer* create() {
        auto* l = new MoxiUiLayer();
        l->autorelease();
        return l;
    }
};
} // namespace

// Every child of the scene counts (a dialog or the banner beside the layers too), then the known
// layers found deeper.
TEST_F(SceneInspectorTest, LayersAreEveryChildOfTheSceneThenKnownOnesDeeper) {
    engine::RefPtr<Node> scene = Node::create();
    auto* plain = engine::Layer::create();
    auto* bg = MoxiBgLayer::create();
    auto* helper = box("http_request_node", 0, 0, 0, 0);
    auto* second = engine::Layer::create();
    auto* nested = MoxiUiLayer::create();
    scene->addChild(plain, 3);
    scene->addChild(bg, 0);
    scene->addChild(helper, 1);
    scene->addChild(second, 4);
    helper->addChild(nested);

    auto layers = inspector.layersOf(scene.get(), {"MoxiBgLayer", "MoxiUiLayer", "MoxiEffectLayer"});
    // Children come by z order (0, 1, 3, 4), not in the order they were added. A second child of
    // the same kind gets "#2". The nested layer follows last, because it hangs below the helper,
    // and a known name without a node adds no entry.
    std::vector<std::pair<std::string, Node*>> expected = {{"MoxiBgLayer", bg},
                                                           {"Node", helper},
                                                           {"Layer", plain},
                                                           {"Layer#2", second},
                                                           {"MoxiUiLayer", nested}};
    EXPECT_EQ(layers, expected);

    EXPECT_TRUE(inspector.layersOf(nullptr, {"MoxiBgLayer"}).empty());
    engine::RefPtr<Node> bare = Node::create();
    EXPECT_TRUE(inspector.layersOf(bare.get(), {"MoxiBgLayer"}).empty());
    Node* only = box("only", 0, 0, 1, 1);
    bare->addChild(only);
    // A direct child is listed even though its kind is not among the names asked for.
    EXPECT_EQ(inspector.layersOf(bare.get(), {"MoxiBgLayer"}), (std::vector<std::pair<std::string, Node*>>{{"Node", only}}));
}
