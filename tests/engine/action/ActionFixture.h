#pragma once

#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fctest {

/// A running scene with one node in it and a 60 fps clock.
class ActionFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        engine::Director::getInstance().reset();
        frame_ = 0;
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_.get());
        node_ = engine::Node::create();
        scene_->addChild(node_.get());
    }
    void TearDown() override {
        node_ = nullptr;
        scene_ = nullptr;
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::current().drain(); // what the test made outside any frame
    }

    /// Steps `count` frames; frame_ counts them from 1 and is current while a frame runs.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            engine::Director::getInstance().step(dt);
        }
    }
    /// A call that records the number of the frame it ran in.
    engine::CallFunc* recordFrame(std::vector<uint64_t>& into) {
        return engine::CallFunc::create([this, &into] { into.push_back(frame_); });
    }

    uint64_t frame_ = 0;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Node> node_;
};

} // namespace fctest
