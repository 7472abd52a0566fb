#pragma once

#include "app/MoxiGame.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "platform/MoxiSDKManager.h"
#include "scenes/trophy/TrophyManager.h"
#include "support/EngineFixture.h"
#include "support/TouchInjector.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace fctest {

/// The game's frame on the engine: the sample asset pack, the in-process host (its clock is the
/// engine's simulated time, banner height "50"), a recording audio backend, fresh game state, and
/// the layer stack of the one scene (main, button bar, dialogs, effects) with the two hidden
/// banner nodes above it.
class FrameFixture : public EngineFixture {
protected:
    explicit FrameFixture(engine::Size window = {1080.f, 1920.f}) : EngineFixture(window) {}

    /// Runs after the fresh state is made and before the layer stack is built (the bar is built
    /// with it): register views, set the safe area.
    virtual void beforeStack() {}

    void SetUp() override {
        EngineFixture::SetUp();
        auto& files = engine::FileUtils::getInstance();
        files.setSearchRoot(std::string(FC_BINARY_DIR) + "/assets");
        files.setSearchPaths({"common", "sound", "particle"});
        auto backend = std::make_unique<engine::RecordingAudioBackend>(
            [] { return engine::Director::getInstance().getTotalTime(); });
        audio_ = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        engine::AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/snd/" + name; });
        resetGame();
        std::srand(7);

        host_ = std::make_shared<engine::StandInHostBackend>(
            [] { return engine::Director::getInstance().getTotalTime(); });
        host_->setAnswer("getBannerHeight", std::string("50"));
        engine::HostBridge::getInstance().setBackend(host_);

        beforeStack();
        engine::Scene* s = scene();
        s->addChild(MoxiMainLayer::getInstance());
        s->addChild(MoxiButtonLayer::getInstance());
        s->addChild(MoxiUiLayer::getInstance());
        s->addChild(MoxiEffectLayer::getInstance());
        for (const char* name : {MoxiSDKManager::kBannerBgName, MoxiSDKManager::kBannerAdsName}) {
            engine::Node* n = engine::Node::create();
            n->setName(name);
            n->setVisible(false);
            s->addChild(n);
        }
        host_->clearCalls();
    }

    void TearDown() override {
        engine::HostBridge::getInstance().setBackend(nullptr);
        resetGame();
        engine::AudioEngine::getInstance().setPathResolver(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        EngineFixture::TearDown();
    }

    // A fresh game whose registry is empty: these tests fill the entries they need.
    static void resetGame() {
        MoxiGame::resetForTesting();
        MoxiViewRegistry::getInstance().clear();
    }

    engine::StandInHostBackend& host() { return *host_; }
    MoxiButtonLayer* bar() { return MoxiButtonLayer::getInstance(); }

    /// The names of the host methods called so far, then forgotten.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> names;
        for (const auto& call : host_->calls()) names.push_back(call.method);
        host_->clearCalls();
        return names;
    }

    /// The sound effects started so far, by file name, then forgotten.
    std::vector<std::string> takeEffects() {
        std::vector<std::string> names;
        for (const auto& call : audio_->callsOf(engine::AudioOp::PlayEffect)) names.push_back(call.file.name);
        audio_->clearCalls();
        return names;
    }

    /// Both banner nodes visible (false when they disagree too).
    bool bannerAreaShown() const {
        return node(MoxiSDKManager::kBannerBgName)->isVisible() && node(MoxiSDKManager::kBannerAdsName)->isVisible();
    }
    bool bannerAreaHidden() const {
        return !node(MoxiSDKManager::kBannerBgName)->isVisible() && !node(MoxiSDKManager::kBannerAdsName)->isVisible();
    }
    static float mainLayerY() { return MoxiMainLayer::getInstance()->getPositionY(); }

    /// The window point at the centre of a node's box.
    static engine::Vec2 centreOf(const engine::Node* n) {
        const engine::Size size = n->getContentSize();
        return n->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    }
    void tap(const engine::Node* n) { touches_.tap(centreOf(n)); }
    void tapAt(const engine::Vec2& p) { touches_.tap(p); }

    std::shared_ptr<engine::StandInHostBackend> host_;
    engine::RecordingAudioBackend* audio_ = nullptr;
    TouchInjector touches_;
};

} // namespace fctest
