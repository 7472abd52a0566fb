/*
 * Builds small node trees and checks child order, lookup, refused additions, the enter and exit
 * cascade, window-sized nodes and root search. Results are read through getters, through child
 * names joined into one string, or through a log that tracing nodes share. The director and the
 * autorelease pool outlive a single test, so the fixture resets the one around each test and
 * drains the other at the end.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class NodeTree : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override {
        Director::getInstance().reset();
        // Drained after the reset, so whatever was autoreleased before or during it is released
        // here and not in a later test.
        AutoreleasePool::current().drain();
    }
};

std::string childNames(const Node* parent) {
    std::string out;
    for (const Node* c : parent->getChildren()) out += c->getName();
    return out;
}

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// Records its enter and exit calls into a shared log.
class Tracer : public Node {
public:
    static Tracer* create(std::string name, std::vector<std::string>* log) {
        auto* t = new Tracer(std::move(name), log);
        t->autorelease();
        return t;
    }
    void onEnter() override {
        // Logged before the base call, which passes the event on to the children, so a parent's
        // entry comes ahead of its children's.
        log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
    }

private:
    Tracer(std::string name, std::vector<std::string>* log) : log_(log) { setName(std::move(name)); }
    // Borrowed: a tracer must leave the running scene before this vector goes out of scope, since
    // leaving writes to it.
    std::vector<std::string>* log_;
};

} // namespace

TEST_F(NodeTree, ChildrenOrderedByZThenInsertion) {
    Node* root = Node::create();
    root->addChild(named("a"), 1);
    root->addChild(named("b"), -1);
    root->addChild(named("c"), 1);
    root->addChild(named("d"), 0);
    root->addChild(named("e"), -1);
    // b and e share z -1, d has 0, a and c share 1.
    EXPECT_EQ(childNames(root), "bedac");

    // A new z re-sorts; among equal z the order of addition still decides.
    root->getChildByName("a")->setLocalZOrder(-1);
    // a was added before b and e, so it goes ahead of them at z -1; appending it to its new group
    // would give "beadc".
    EXPECT_EQ(childNames(root), "abedc");
    root->getChildByName("b")->setLocalZOrder(2);
    EXPECT_EQ(childNames(root), "aedcb");
}

TEST_F(NodeTree, FirstChildByNameAndTag) {
    Node* root = Node::create();
    Node* first = named("x");
    Node* second = named("x");
    // Added first but drawn last, so a lookup by insertion order would return the wrong node.
    root->addChild(second, 5, 7);
    root->addChild(first, 0, 7);
    // Drawing order puts `first` (z 0) before `second` (z 5).
    EXPECT_EQ(root->getChildByName("x"), first);
    EXPECT_EQ(root->getChildByTag(7), first);
    EXPECT_EQ(root->getChildByName("missing"), nullptr);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
}

TEST_F(NodeTree, BadAdditionsAreLoggedAndIgnored) {
    LogCapture log;
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->addChild(nullptr);
    root->addChild(child); // already has a parent
    child->addChild(root); // would make a cycle
    root->addChild(root);
    // Only the first addition took effect.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(log.contains("addChild", LogLevel::Error));
}

TEST_F(NodeTree, EnterAndExitCascadeAlsoWhenAddedToRunningParent) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Tracer* a = Tracer::create("a", &log);
    Tracer* b = Tracer::create("b", &log);
    a->addChild(b);
    scene->addChild(a);
    EXPECT_FALSE(a->isRunning());
    Director::getInstance().runWithScene(scene);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());

    Tracer* c = Tracer::create("c", &log);
    b->addChild(c); // parent already running
    EXPECT_TRUE(c->isRunning());

    a->removeFromParent();
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(c->isRunning());
    // c enters at the moment it is added, and exits also run from parent to child.
    std::vector<std::string> expected{"enter a", "enter b", "enter c", "exit a", "exit b", "exit c"};
    EXPECT_EQ(log, expected);
}

TEST_F(NodeTree, ScenesAndLayersFillTheWindowAndIgnoreAnchor) {
    Director::getInstance().setWinSize({720.f, 1280.f});
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    EXPECT_EQ(scene->getContentSize(), Size(720.f, 1280.f));
    EXPECT_EQ(layer->getContentSize(), Size(720.f, 1280.f));
    // If the anchor counted, the box would start at (-360, -640).
    layer->setAnchorPoint({0.5f, 0.5f});
    Rect box = layer->getBoundingBox();
    EXPECT_EQ(box, Rect(0.f, 0.f, 720.f, 1280.f));
    EXPECT_EQ(scene->getBoundingBox(), Rect(0.f, 0.f, 720.f, 1280.f));
}

TEST_F(NodeTree, RootOfTree) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    EXPECT_EQ(c->getRoot(), a);
    // A node without a parent is its own root.
    EXPECT_EQ(a->getRoot(), a);
}
