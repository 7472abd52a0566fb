#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eventtest {

/// A running scene on a freshly reset director, and a log the listeners write to.
class RunningSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        ASSERT_TRUE(scene->isRunning());
        dispatcher = engine::Director::getInstance().getEventDispatcher();
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::current().drain();
    }

    /// A node added to `parent` (the scene by default) at local z `z`.
    engine::Node* addNode(const std::string& name, int z = 0, engine::Node* parent = nullptr) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        (parent ? parent : scene)->addChild(n, z);
        return n;
    }

    /// A touch listener that logs "<name>:began" etc. and answers `claims` to began.
    engine::EventListenerTouchOneByOne* logger(const std::string& name, bool claims, bool swallow = true) {
        auto* l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claims](engine::Touch*, engine::Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }

    std::string joined() const {
        std::string out;
        for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
        return out;
    }

    engine::Scene* scene = nullptr;
    engine::EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

} // namespace eventtest
