#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/studio/LayoutLoader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace studiotest {

constexpr float FRAME = 1.f / 60.f;

/// A running scene, a temporary asset folder as the only search root, and log capture.
class StudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = files().getSearchRoot();
        savedPaths_ = files().getSearchPaths();
        files().setSearchRoot(assets.str());
        files().setSearchPaths({});
        engine::Director::getInstance().reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::current().drain();
        files().setSearchRoot(savedRoot_);
        files().setSearchPaths(savedPaths_);
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().step(FRAME);
    }
    /// Writes a layout file whose root holds the given children (a JSON array's inside).
    void writeLayout(const std::string& file, const std::string& json) { assets.write(file, json); }
    /// Writes a one-colour PNG of the given size below the asset folder; returns its full path.
    std::string writePicture(const std::string& file, uint32_t w, uint32_t h) {
        auto path = assets.write(file, "");
        EXPECT_TRUE(engine::Image(w, h, 0xff0000ffu).savePng(path.string()));
        return path.string();
    }
    static std::string withChildren(const std::string& children) {
        return R"({"version": 1, "root": {"name": "root", "size": [680, 1024], "children": [)" + children + "]}}";
    }
    static engine::Node* parse(const std::string& json) {
        return engine::LayoutLoader::nodeFromString(json, "test.layout.json");
    }

    fctest::TempDir assets;
    engine::Scene* scene = nullptr;
    engine::LogCapture log;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

} // namespace studiotest
