#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

namespace uitest {

/// A running scene on a 1080 x 1920 window, a touch injector and a frame step.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        scene_ = engine::Scene::create();
        d.runWithScene(scene_.get());
    }
    void TearDown() override {
        scene_.reset();
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::current().drain();
    }

    engine::Scene* scene() const { return scene_.get(); }
    engine::EventDispatcher& dispatcher() const { return *engine::Director::getInstance().getEventDispatcher(); }
    /// Steps the director `frames` frames of 1/60 s.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance().step(1.f / 60.f);
    }
    static engine::Texture2D* solid(int w, int h, uint32_t rgba = 0xFFFFFFFFu) { return solidTexture(w, h, rgba); }

public:
    /// An opaque picture of one colour (red by default).
    static engine::Texture2D* solidTexture(int w, int h, uint32_t rgba = 0xFF0000FFu) {
        return engine::Texture2D::create(engine::Image(static_cast<uint32_t>(w), static_cast<uint32_t>(h), rgba));
    }

protected:
    fctest::TouchInjector touches;

private:
    engine::RefPtr<engine::Scene> scene_;
};

/// A node behind everything else in `scene` that claims every touch offered to it, counting them.
class CatchAll {
public:
    explicit CatchAll(engine::Node* scene) {
        node_ = engine::Node::create();
        scene->addChild(node_.get(), -1000);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++began;
            return true;
        };
        engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node_.get());
    }
    ~CatchAll() { node_->removeFromParent(); } // takes its listener with it
    CatchAll(const CatchAll&) = delete;
    CatchAll& operator=(const CatchAll&) = delete;
    int began = 0;

private:
    engine::RefPtr<engine::Node> node_;
};

} // namespace uitest
