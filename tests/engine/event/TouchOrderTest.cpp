// Which listeners are offered a touch, in which order, and who then owns it.

#include "EventTestSupport.h"

#include "support/TouchInjector.h"

#include <climits>
#include <map>

using namespace engine;

namespace {

// Stands for "not a fixed priority": the test body compares `fixed` with it to choose the
// registration call, so no row can ask for INT_MIN as a real priority.
constexpr int kSceneGraph = INT_MIN;

// One node of a row. The setters return the object itself, so a row can chain them onto N(...), as
// in N("b").thenZ(-5); the result is copied into the row's vector before the temporary dies.
struct NodeSetup {
    std::string name;
    std::string parent; // empty: the scene
    int z = 0;
    bool hidden = false;
    bool paused = false;
    bool detached = false; // built but never added, so never running
    // INT_MIN means "leave z as it was given to addChild"; any other value is set after the node
    // has joined its parent.
    int zAfterAdding = INT_MIN;

    NodeSetup& hide() { hidden = true; return *this; }
    NodeSetup& pause() { paused = true; return *this; }
    NodeSetup& detach() { detached = true; return *this; }
    NodeSetup& thenZ(int later) { zAfterAdding = later; return *this; }
};

NodeSetup N(std::string name, std::string parent = "", int z = 0) {
    NodeSetup n;
    n.name = std::move(name);
    n.parent = std::move(parent);
    n.z = z;
    return n;
}

struct ListenerSetup {
    std::string name;
    int fixed = kSceneGraph; // a fixed priority, or kSceneGraph to attach to `node`
    std::string node;
    bool claims = false;
    bool swallow = true;
    bool enabled = true;
};

// In these three enums one enumerator may share the enum's name and then hides it, which is why F
// and G have to write `enum Claim c`. Separate types instead of bools also make the compiler
// reject arguments in the wrong order.
enum Claim { Refuse, Claim };
enum Swallow { NoSwallow, Swallows };
enum Enabled { Disabled, Enabled };

/// A fixed-priority listener.
ListenerSetup F(std::string name, int priority, enum Claim c = Refuse, enum Swallow s = Swallows, enum Enabled e = Enabled) {
    // The braces fill ListenerSetup by position, so its fields must keep the order name, fixed,
    // node, claims, swallow, enabled. The empty node name is not looked up for a fixed priority.
    return {std::move(name), priority, "", c == Claim, s == Swallows, e == Enabled};
}
/// A listener attached to the named node.
ListenerSetup G(std::string name, std::string node, enum Claim c = Refuse, enum Swallow s = Swallows, enum Enabled e = Enabled) {
    return {std::move(name), kSceneGraph, std::move(node), c == Claim, s == Swallows, e == Enabled};
}

// Both result strings hold listener names joined by single spaces and are compared exactly. An
// empty `owners` means that no listener hears of the move or the end.
struct OrderCase {
    const char* title;
    std::vector<NodeSetup> nodes;
    std::vector<ListenerSetup> listeners;
    std::string asked;  // began, in order
    std::string owners; // who gets moved and ended, in order
};

// GoogleTest prints the parameter of a failing case through this operator, so the report shows the
// title.
std::ostream& operator<<(std::ostream& os, const OrderCase& c) { return os << c.title; }

// A parent has to stand before its children in a row, because nodes are built from left to right
// and looked up by name. Rows whose listeners all refuse show the complete asking order, since
// nothing stops the touch on its way; rows with a claim also show where it stops. For example,
// "dialog" claims and swallows at -3, so neither "list" at -1 nor "V" is asked.
const std::vector<OrderCase> kCases = {
    {"fixed: lower priority first",
     {},
     {F("m1", -1), F("m4", -4), F("m3", -3)},
     "m4 m3 m1", ""},
    {"fixed: equal priorities in registration order",
     {},
     {F("a", -2), F("b", -2), F("c", -2), F("first", -9)},
     "first a b c", ""},
    {"fixed listeners, negative or not, before scene-graph ones",
     {N("view")},
     {G("sg", "view"), F("pos", 5), F("zero", 0), F("neg", -1)},
     "neg zero pos sg", ""},
    {"siblings: higher z in front",
     {N("a", "", 0), N("b", "", 2), N("c", "", 1)},
     {G("A", "a"), G("B", "b"), G("C", "c")},
     "B C A", ""},
    {"siblings of equal z: the one added later is in front",
     {N("a"), N("b"), N("c")},
     {G("B", "b"), G("A", "a"), G("C", "c")},
     "C B A", ""},
    {"a parent lies over its negative-z children and under the others",
     {N("p"), N("back", "p", -1), N("front", "p", 1), N("level", "p", 0)},
     {G("P", "p"), G("Back", "back"), G("Front", "front"), G("Level", "level")},
     "Front Level P Back", ""},
    {"a later sibling lies over the whole subtree of an earlier one",
     {N("a", "", 0), N("deep", "a", 50), N("b", "", 1)},
     {G("Deep", "deep"), G("A", "a"), G("B", "b")},
     "B Deep A", ""},
    {"layers: dialogs over the button bar over the main view",
     {N("main", "", 0), N("buttons", "", 1), N("ui", "", 2), N("view", "main"), N("bar", "buttons"),
      N("popup", "ui", 100)},
     {G("View", "view"), G("Bar", "bar"), G("Popup", "popup"), F("List", -1)},
     "List Popup Bar View", ""},
    {"changing z after adding reorders",
     {N("a"), N("b").thenZ(-5)},
     {G("A", "a"), G("B", "b")},
     "A B", ""},
    {"several listeners on one node in registration order",
     {N("v"), N("w", "", 1)},
     {G("V1", "v"), G("W", "w"), G("V2", "v")},
     "W V1 V2", ""},
    {"a swallowing claim stops the touch",
     {N("view")},
     {F("dialog", -3, Claim), F("list", -1), G("V", "view")},
     "dialog", "dialog"},
    {"a claim without swallowing lets later listeners claim too",
     {N("view")},
     {F("F", -2, Claim, NoSwallow), F("G", -1, Claim), G("V", "view", Claim)},
     "F G", "F G"},
    {"began answering false passes the touch on",
     {N("view")},
     {F("F", -3), G("V", "view", Claim)},
     "F V", "V"},
    {"front-most claimer shadows the nodes behind",
     {N("back", "", 0), N("front", "", 1)},
     {G("Back", "back", Claim), G("Front", "front", Claim)},
     "Front", "Front"},
    {"disabled listeners are skipped",
     {N("view")},
     {F("F", -3, Claim, Swallows, Disabled), G("V", "view", Claim, Swallows, Disabled), F("G", -1, Claim)},
     "G", "G"},
    {"a hidden node is still asked; hit tests are the handler's business",
     {N("h").hide()},
     {G("H", "h", Claim)},
     "H", "H"},
    {"a paused node is not asked",
     {N("p", "", 1).pause(), N("q")},
     {G("P", "p", Claim), G("Q", "q")},
     "Q", ""},
    {"a node under a paused ancestor is not asked",
     {N("p", "", 1).pause(), N("child", "p"), N("q")},
     {G("C", "child", Claim), G("Q", "q")},
     "Q", ""},
    {"a node outside the running scene is not asked",
     {N("off").detach(), N("offchild", "off"), N("on")},
     {G("Off", "off", Claim), G("OffChild", "offchild", Claim), G("On", "on")},
     "On", ""},
    {"nobody claims: the touch goes nowhere",
     {N("v")},
     {F("F", -1), G("V", "v")},
     "F V", ""},
};

// RunningSceneTest already brings the GoogleTest base class, so only WithParamInterface is added;
// TestWithParam would bring in a second one.
class TouchOrder : public eventtest::RunningSceneTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TouchOrder, OfferAndOwnership) {
    const OrderCase& c = GetParam();
    std::map<std::string, Node*> nodes;
    std::vector<RefPtr<Node>> keep;
    for (const auto& setup : c.nodes) {
        // at() throws for a name that has not been built yet, so a misspelt or late parent fails
        // the case instead of quietly attaching the node to the scene.
        Node* parent = setup.parent.empty() ? static_cast<Node*>(scene) : nodes.at(setup.parent);
        Node* n = Node::create();
        // Holds a reference until the test ends. A detached node has no parent to keep it alive,
        // yet a listener is attached to it below.
        keep.emplace_back(n);
        n->setName(setup.name);
        n->setVisible(!setup.hidden);
        // A child of a detached node is still added to its parent, so "offchild" has a parent but
        // no path up to the scene.
        if (!setup.detached) parent->addChild(n, setup.z);
        if (setup.paused) n->pause();
        // Must follow addChild to test reordering: "b" joins after "a" with equal z and would be
        // in front, then drops to -5, which gives "A B".
        if (setup.zAfterAdding != INT_MIN) n->setLocalZOrder(setup.zAfterAdding);
        nodes[setup.name] = n;
    }
    for (const auto& setup : c.listeners) {
        auto* l = logger(setup.name, setup.claims, setup.swallow);
        l->setEnabled(setup.enabled);
        // Registration follows the row's order, which the rows about equal priorities and about
        // several listeners on one node depend on.
        if (setup.fixed == kSceneGraph) dispatcher->addEventListenerWithSceneGraphPriority(l, nodes.at(setup.node));
        else dispatcher->addEventListenerWithFixedPriority(l, setup.fixed);
    }

    fctest::TouchInjector touch;
    int id = touch.down({10, 10});
    // Picks the log entries of one event kind and joins their listener names in log order. Entries
    // read "name:event" and are split at the first colon, so a listener's name must not contain
    // one. "m4:began", "m3:began", "m1:began" give "m4 m3 m1".
    auto names = [&](const std::string& suffix) {
        std::string out;
        for (const auto& s : log) {
            auto colon = s.find(':');
            if (s.substr(colon + 1) != suffix) continue;
            if (!out.empty()) out += ' ';
            out += s.substr(0, colon);
        }
        return out;
    };
    EXPECT_EQ(names("began"), c.asked);
    touch.move(id, {20, 20});
    // One move and one lift follow the press, so an owner appears exactly once under "moved" and
    // once under "ended", and the same expected string serves both.
    touch.up(id);
    EXPECT_EQ(names("moved"), c.owners);
    EXPECT_EQ(names("ended"), c.owners);
    EXPECT_EQ(names("cancelled"), "");
}

// Turns the rows into separate tests numbered by their index, so inserting a row shifts the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Rules, TouchOrder, ::testing::ValuesIn(kCases));

} // namespace
