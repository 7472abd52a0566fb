#pragma once
// The real game booted for a benchmark, as the host starts it: the library's driver, the sample
// asset pack of the build, a temporary data folder, the in-process host stand-in and the silent
// recording sound backend. Benchmarks of scenes step and draw its frames at 1080 x 1920 and
// measure the renderer's plain full-window picture beside them in the same run.
#include "app/MoxiGame.h"
#include "framework/MoxiScreenManager.h"
#include "services/PromoSettings.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace fcbench {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr float kFrame = 1.f / 60.f;

class GameBench {
public:
    GameBench() : renderer_(kWidth, kHeight) {
        dataDir_ = std::filesystem::temp_directory_path() / ("fc-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        host_ = std::make_shared<engine::StandInHostBackend>([this] { return time_; });
        host_->setAnswer("getBannerHeight", std::string("100"));
        engine::HostBridge::getInstance().setBackend(host_);
        engine::AudioEngine::getInstance().setBackend(
            std::make_unique<engine::RecordingAudioBackend>([this] { return time_; }));
        engine::AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/snd/" + name; });
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setWinSize({float(kWidth), float(kHeight)});
        MoxiGame::resetForTesting();
        // No promotion server: a refused connection on loopback, so a benchmark never looks up
        // a name or sends anything out.
        PromoSettings::getInstance().setBaseUrl("http://127.0.0.1:1");
        std::srand(1);
    }
    ~GameBench() {
        MoxiGame::resetForTesting();
        engine::Director::getInstance().reset();
        engine::HostBridge::getInstance().setBackend(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    /// Starts the game with consent given and goes to `scene` without the curtain, then lets
    /// `settle` seconds pass so its opening animations are done.
    void startAt(int scene, double settle = 3.0) {
        engine::KeyValueStore::getInstance().setBoolForKey("yinsi_agree", true);
        engine::HostStartInfo info;
        info.width = kWidth;
        info.height = kHeight;
        info.writableDir = dataDir_.string();
        info.assetRoot = FC_BINARY_DIR "/assets";
        engine::HostBridge::getInstance().driver()->start(info);
        step();
        MoxiScreenManager::getInstance().changeScene(scene, false);
        advance(settle);
    }
    void step() {
        engine::Director::getInstance().step(kFrame);
        time_ += kFrame;
    }
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) step();
    }
    void render() { renderer_.renderScene(engine::Director::getInstance().getRunningScene()); }
    /// One whole frame: the step, then the drawing of the scene.
    void stepAndRender() {
        step();
        render();
        benchmark::DoNotOptimize(renderer_.picture());
    }
    engine::Renderer& renderer() { return renderer_; }

private:
    engine::Renderer renderer_;
    std::shared_ptr<engine::StandInHostBackend> host_;
    std::filesystem::path dataDir_;
    double time_ = 0.0;
};

/// While it lives the renderer composites with as many threads as the benchmark's argument; then
/// the count is put back.
class CanvasThreads {
public:
    explicit CanvasThreads(const benchmark::State& state) : before_(engine::Canvas::threadCount()) {
        engine::Canvas::setThreadCount(static_cast<int>(state.range(0)));
    }
    ~CanvasThreads() { engine::Canvas::setThreadCount(before_); }
    CanvasThreads(const CanvasThreads&) = delete;
    CanvasThreads& operator=(const CanvasThreads&) = delete;

private:
    int before_;
};

/// The dispatcher a benchmark's finger goes through, as the host's touches do.
inline engine::EventDispatcher& touches() { return *engine::Director::getInstance().getEventDispatcher(); }

/// The centre of a node's bounding box in window pixels.
inline engine::Vec2 centreOf(const engine::Node* n) {
    const engine::Size s = n->getContentSize();
    const engine::Rect box = n->getNodeToWorldTransform().apply(engine::Rect(0.f, 0.f, s.width, s.height));
    return {box.getMidX(), box.getMidY()};
}

/// The reference: one opaque picture covering the whole window, drawn by the same renderer.
inline void plainFullWindowPicture(benchmark::State& state) {
    engine::Image image(kWidth, kHeight, 0x336699ffu);
    engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::create(image));
    engine::RefPtr<engine::Node> root(engine::Node::create());
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint({0.f, 0.f});
    root->addChild(sprite);
    engine::Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        renderer.clear({0, 0, 0, 255});
        renderer.visit(root.get(), engine::AffineTransform::identity());
        benchmark::DoNotOptimize(renderer.picture());
    }
}

/// The reference drawn with as many threads as the benchmark's argument.
inline void plainFullWindowPictureOnThreads(benchmark::State& state) {
    CanvasThreads threads(state);
    plainFullWindowPicture(state);
}

} // namespace fcbench
