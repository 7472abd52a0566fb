#pragma once

#include "app/MoxiGame.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiBgLayer.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiUIView.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "framework/SUIView.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fctest {

/// Sizes of the pictures the fixture writes; each distinct so geometry can be checked.
struct PictureSize {
    const char* file;
    uint32_t w, h;
};
inline constexpr PictureSize kViewPictures[] = {
    {"common/hui.png", 10, 16},          {"common/tishi1_gongju.png", 30, 40},
    {"common/tishi2_gongju.png", 34, 44}, {"common/jiantou.png", 20, 50},
    {"common/head.png", 24, 36},         {"common/xingxing.png", 8, 12},
};

/// A window of 1020 x 2048 (small scale 1.5, big scale 2 against the 680 x 1024 design), the
/// frame's pictures in the search root, a recording sound backend, an empty registry and fresh
/// layers. The layers are added to the running scene in their drawing order when a test asks.
class ViewFixture : public EngineFixture {
protected:
    ViewFixture() : EngineFixture({1020.f, 2048.f}) {}

    void SetUp() override {
        EngineFixture::SetUp();
        engine::TextureCache::getInstance().removeAllTextures();
        for (const PictureSize& p : kViewPictures) writePicture(p.file, p.w, p.h);
        engine::FileUtils::getInstance().setSearchPaths({"common", "sound", "particle"});
        auto backend = std::make_unique<engine::RecordingAudioBackend>([] { return 0.0; });
        recorder = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        engine::AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/snd/" + name; });
        resetGame();
    }

    void TearDown() override {
        resetGame();
        engine::AudioEngine::getInstance().setPathResolver(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        EngineFixture::TearDown();
        engine::TextureCache::getInstance().removeAllTextures();
    }

    // A fresh game whose registry is empty: these tests fill the entries they need.
    static void resetGame() {
        MoxiGame::resetForTesting();
        MoxiViewRegistry::getInstance().clear();
    }

    /// The layers this part of the frame owns, on the scene in drawing order, with `between`
    /// (standing in for the button bar) after the main layer when given.
    void addLayers(engine::Node* between = nullptr) {
        scene()->addChild(MoxiBgLayer::getInstance());
        scene()->addChild(MoxiMainLayer::getInstance());
        if (between) scene()->addChild(between);
        scene()->addChild(MoxiUiLayer::getInstance());
        scene()->addChild(MoxiEffectLayer::getInstance());
    }

    void writePicture(const std::string& relative, uint32_t w, uint32_t h) const {
        const std::string path = searchRoot().str() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        engine::Image image(w, h, 0x808080ffu);
        ASSERT_TRUE(image.savePng(path)) << path;
    }

    /// A particle list whose systems hold `maxParticles` particles, so tests can tell lists apart.
    void writeParticle(const std::string& relative, int maxParticles) const {
        searchRoot().write(relative, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                                     "<key>maxParticles</key><real>" + std::to_string(maxParticles) +
                                     "</real>\n<key>duration</key><real>0.5</real>\n"
                                     "<key>particleLifespan</key><real>0.2</real>\n</dict></plist>\n");
    }

    /// Names of the sound effects started so far, in order.
    std::vector<std::string> playedEffects() const {
        std::vector<std::string> names;
        for (const engine::AudioCall& c : recorder->callsOf(engine::AudioOp::PlayEffect)) names.push_back(c.file.name);
        return names;
    }

    engine::RecordingAudioBackend* recorder = nullptr;
};

/// A view of any of the three bases that writes "<name>:began" (and moved, ended) to a shared
/// log and answers `claims` to began.
template <class Base>
class LoggingView : public Base {
public:
    static LoggingView* create(std::vector<std::string>* log, std::string name, bool claims) {
        auto* v = new (std::nothrow) LoggingView();
        if (v) {
            v->log_ = log;
            v->name_ = std::move(name);
            v->claims_ = claims;
        }
        return MoxiBaseView::finishCreate(v);
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        log_->push_back(name_ + ":began");
        return claims_;
    }
    void onTouchMoved(engine::Touch*, engine::Event*) override { log_->push_back(name_ + ":moved"); }
    void onTouchEnded(engine::Touch*, engine::Event*) override { log_->push_back(name_ + ":ended"); }
    void onRun() override { ++runs; }

    int runs = 0;

private:
    LoggingView() = default;
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool claims_ = false;
};

inline std::string joined(const std::vector<std::string>& log) {
    std::string out;
    for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
    return out;
}

} // namespace fctest
