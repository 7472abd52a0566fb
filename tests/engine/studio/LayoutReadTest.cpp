/*
 * Feeds small JSON layouts to the loader and checks the node tree that comes back: field values,
 * defaults, child order, nesting and tolerance of fields it does not know. Most tests go through
 * the fixture's withChildren() and parse(), so the JSON stays in memory. The last test writes a
 * real file instead, because it is about what a second load of the same name returns. The common
 * fields are checked by crossing a table of kinds with a table of JSON fragments.
 */
#include "StudioFixture.h"

#include "engine/base/RefPtr.h"

#include <functional>

using namespace engine;
using studiotest::StudioTest;

namespace {

// Values for the "kind" field. The whole field table runs once for each entry, so 5 kinds and 14
// rows make 70 parsed layouts.
const char* const kKinds[] = {"node", "sprite", "text", "loadingBar", "particle"};

// Pairs a JSON fragment with the check for the node built from it. The fragment carries no braces,
// because the test splices it in after the "kind" member.
struct FieldCase {
    const char* json;  // fields added to a child of the given kind
    std::function<void(const Node&)> check;
};

// Every node field, each written away from its default so a dropped field shows.
const FieldCase kCommonFields[] = {
    {R"("name": "tingzhenqi")", [](const Node& n) { EXPECT_EQ(n.getName(), "tingzhenqi"); }},
    {R"("tag": 1101)", [](const Node& n) { EXPECT_EQ(n.getTag(), 1101); }},
    {R"("tag": -7)", [](const Node& n) { EXPECT_EQ(n.getTag(), -7); }},
    {R"("position": [604.28, -469.47])", [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(604.28f, -469.47f)); }},
    {R"("anchor": [0.25, 1])", [](const Node& n) { EXPECT_EQ(n.getAnchorPoint(), Vec2(0.25f, 1.f)); }},
    {R"("size": [120.5, 33])", [](const Node& n) { EXPECT_EQ(n.getContentSize(), Size(120.5f, 33.f)); }},
    {R"("scale": 0)", [](const Node& n) { EXPECT_EQ(n.getScaleX(), 0.f); EXPECT_EQ(n.getScaleY(), 0.f); }},
    {R"("scale": [1.5, -0.75])", [](const Node& n) { EXPECT_EQ(n.getScaleX(), 1.5f); EXPECT_EQ(n.getScaleY(), -0.75f); }},
    {R"("rotation": -33.5)", [](const Node& n) { EXPECT_EQ(n.getRotation(), -33.5f); }},
    {R"("skew": [10, -4])", [](const Node& n) { EXPECT_EQ(n.getSkewX(), 10.f); EXPECT_EQ(n.getSkewY(), -4.f); }},
    {R"("visible": false)", [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
    {R"("opacity": 1)", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 1); }},
    {R"("color": [100, 0, 255])", [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(100, 0, 255)); }},
    {R"("z": -3)", [](const Node& n) { EXPECT_EQ(n.getLocalZOrder(), -3); }},
};

} // namespace

TEST_F(StudioTest, EveryCommonFieldOfEveryKindIsKept) {
    for (const char* kind : kKinds) {
        for (const FieldCase& c : kCommonFields) {
            // Kind and fragment together name the failing pair; the loop alone would not show
            // which of the 70 it was.
            SCOPED_TRACE(std::string(kind) + " " + c.json);
            // For "sprite" and the first tag row the child reads {"kind": "sprite", "tag": 1101}.
            Node* root = parse(withChildren(std::string(R"({"kind": ")") + kind + R"(", )" + c.json + "}"));
            // Must stop the test here, since the next line indexes the first child.
            ASSERT_EQ(root->getChildrenCount(), 1u);
            c.check(*root->getChildren()[0]);
        }
    }
}

TEST_F(StudioTest, FieldsLeftOutTakeTheNodeDefaults) {
    // The child is an empty object, so even "kind" is left out and must not be required.
    Node* root = parse(withChildren(R"({})"));
    ASSERT_EQ(root->getChildrenCount(), 1u);
    const Node& n = *root->getChildren()[0];
    EXPECT_EQ(n.getName(), "");
    EXPECT_EQ(n.getTag(), Node::INVALID_TAG);
    EXPECT_EQ(n.getPosition(), Vec2());
    EXPECT_EQ(n.getScaleX(), 1.f);
    EXPECT_EQ(n.getScaleY(), 1.f);
    EXPECT_TRUE(n.isVisible());
    EXPECT_EQ(n.getOpacity(), 255);
    EXPECT_EQ(n.getColor(), Color3B::white());
    EXPECT_EQ(n.getLocalZOrder(), 0);
}

TEST_F(StudioTest, OpacityBytesAreExact) {
    // Both ends and the values around the middle, where a byte turned into a fraction and back
    // would be off by one if it were cut instead of rounded.
    for (int opacity : {0, 1, 2, 125, 127, 128, 254, 255}) {
        SCOPED_TRACE(opacity);
        Node* root = parse(withChildren(R"({"opacity": )" + std::to_string(opacity) + "}"));
        ASSERT_EQ(root->getChildrenCount(), 1u);
        EXPECT_EQ(root->getChildren()[0]->getOpacity(), opacity);
    }
}

TEST_F(StudioTest, RootIsAPlainNodeAnchoredAtItsLowerLeftCorner) {
    Node* root = parse(R"({"root": {"name": "ui", "tag": 3, "anchor": [0.5, 0.5], "size": [680, 1024],
                                     "position": [10, 20], "scale": [2, 3]}})");
    EXPECT_EQ(root->getName(), "ui");
    EXPECT_EQ(root->getTag(), 3);
    // The file asks for [0.5, 0.5], but a root ignores its anchor. If it were honoured, the scaled
    // box would start at x = 10 - 680 * 2 / 2 = -670 instead of 10.
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.f, 0.f));
    EXPECT_EQ(root->getContentSize(), Size(680.f, 1024.f));
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getScaleX(), 2.f);
    EXPECT_EQ(root->getScaleY(), 3.f);
    // Anchor (0, 0): the position is where the lower-left corner lands.
    EXPECT_EQ(root->getBoundingBox().origin, Vec2(10.f, 20.f));
}

TEST_F(StudioTest, ChildrenKeepFileOrderWithinEqualZ) {
    Node* root = parse(withChildren(R"({"name": "a", "z": 2}, {"name": "b"}, {"name": "c", "z": -1},
                                      {"name": "d"}, {"name": "e", "z": 2}, {"name": "f", "tag": 1},
                                      {"name": "f", "tag": 2})"));
    std::vector<std::string> names;
    for (Node* child : root->getChildren()) names.push_back(child->getName());
    // Sorted by z: "c" at -1, then b, d, f, f at 0, then a, e at 2. Within one z the file order
    // must survive, so the sort has to be stable.
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "d", "f", "f", "a", "e"}));
    // Duplicate names are common (three doors named alike); lookup by name finds the first.
    EXPECT_EQ(root->getChildByName("f")->getTag(), 1);
    // The second "f" is out of reach by name, so its tag tells it apart.
    EXPECT_EQ(root->getChildByTag(2)->getName(), "f");
}

TEST_F(StudioTest, NestedNodesAreFoundByNameAtEachLevel) {
    Node* root = parse(withChildren(R"({"name": "tingzhenqi", "children": [
                                          {"name": "xin", "children": [{"name": "LoadingBar", "kind": "loadingBar"}]}]},
                                       {"name": "bingli", "children": [{"tag": 1}, {"tag": 2}, {"tag": 3},
                                                                       {"name": "pet", "opacity": 1}]})"));
    Node* bar = root->getChildByName("tingzhenqi")->getChildByName("xin")->getChildByName("LoadingBar");
    ASSERT_NE(bar, nullptr);
    Node* record = root->getChildByName("bingli");
    ASSERT_EQ(record->getChildrenCount(), 4u);
    // These three children have a tag and no name.
    for (int tag = 1; tag <= 3; ++tag) EXPECT_NE(record->getChildByTag(tag), nullptr);
    EXPECT_EQ(record->getChildByName("pet")->getOpacity(), 1);
}

TEST_F(StudioTest, UnknownFieldsAreIgnored) {
    // Unknown fields sit at the top level, in the root and in the children, with nested arrays,
    // objects and null among their values, so skipping must cope with whole subtrees.
    Node* root = parse(R"({"version": 1, "editor": {"zoom": [1, 2, {"x": null}]},
                           "root": {"name": "r", "comment": "hello", "children": [
                             {"name": "a", "blend": "add", "opacity": 125, "children": []},
                             {"name": "b", "kind": "node", "picture": "only.png", "fontSize": "big"}]}})");
    EXPECT_EQ(root->getName(), "r");
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildByName("a")->getOpacity(), 125);
    EXPECT_NE(root->getChildByName("b"), nullptr);
    EXPECT_FALSE(log.contains("", LogLevel::Error));
}

TEST_F(StudioTest, EachLoadBuildsANewTree) {
    // Written as .layout.json but loaded as .csb: the loader maps one name to the other.
    writeLayout("3.layout.json", withChildren(R"({"name": "hui", "opacity": 1})"));
    RefPtr<Node> first = LayoutLoader::loadNode("3.csb");
    // Changes the first tree only; if loads shared nodes, the second tree would show 200 instead
    // of the 1 in the file.
    first->getChildByName("hui")->setOpacity(200);
    RefPtr<Node> second = LayoutLoader::loadNode("3.csb");
    ASSERT_NE(first.get(), second.get());
    EXPECT_NE(first->getChildByName("hui"), second->getChildByName("hui"));
    EXPECT_EQ(second->getChildByName("hui")->getOpacity(), 1);
    // A changed file shows on the next load.
    writeLayout("3.layout.json", withChildren(R"({"name": "hui", "opacity": 254})"));
    EXPECT_EQ(LayoutLoader::loadNode("3.csb")->getChildByName("hui")->getOpacity(), 254);
}
