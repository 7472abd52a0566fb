#pragma once

#include "app/MoxiGame.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiBgLayer.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "scenes/collection/CollectionManager.h"
#include "scenes/map/MapManager.h"
#include "scenes/trophy/TrophyManager.h"
#include "game/GameFixture.h"
#include "support/EngineFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fctest {

/// A scene or dialog view of the tests, named by the caller so it can be found.
class TestView : public MoxiBaseView {
public:
    static TestView* create(const std::string& name) {
        TestView* view = finishCreate(new (std::nothrow) TestView());
        if (view) view->setName(name);
        return view;
    }

protected:
    TestView() = default;
};

/// The game started as a host starts it: through the driver the library registers, on the
/// sample asset pack, with the in-process host stand-in (its clock the fixture's frames) and a
/// recording sound backend. Scene views 2 to 9 are test views named "scene<n>"; the app-list
/// hooks, the privacy-text and rating hooks log themselves. `log` holds, in order, "host
/// <method>" for every host call, "hook <name>" for the hooks and "build <n>" for the views.
class StartUpFixture : public EngineFixture {
protected:
    explicit StartUpFixture(engine::Size window = {1080.f, 1920.f}) : EngineFixture(window) {}

    void SetUp() override {
        EngineFixture::SetUp();
        log.clear();
        host = std::make_shared<engine::StandInHostBackend>([this] { return elapsed(); });
        host->setObserver([this](const engine::HostCallRecord& r) { log.push_back("host " + r.method); });
        engine::HostBridge::getInstance().setBackend(host);
        auto audio = std::make_unique<engine::RecordingAudioBackend>([this] { return elapsed(); });
        sound = audio.get();
        engine::AudioEngine::getInstance().setBackend(std::move(audio));
        // Every sound exists: the pack holds no sound files.
        engine::AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/snd/" + name; });
        resetGame();

        MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
        for (int n = 2; n <= 9; ++n) {
            registry.setSceneView(n, [this, n]() -> engine::Node* {
                log.push_back("build " + std::to_string(n));
                return TestView::create("scene" + std::to_string(n));
            });
        }
        for (MoxiHook hook : {MoxiHook::RequestNewApps, MoxiHook::RequestHotApps, MoxiHook::RequestExitApps,
                              MoxiHook::RequestPrivacyText, MoxiHook::RatingCheck}) {
            registry.setHook(hook, [this, hook] { log.push_back(std::string("hook ") + moxiHookName(hook)); });
        }
    }

    void TearDown() override {
        resetGame();
        engine::HostBridge::getInstance().setBackend(nullptr);
        engine::AudioEngine::getInstance().setPathResolver(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::FileUtils::getInstance().setSearchPaths({});
        EngineFixture::TearDown();
    }

    // A fresh game whose registry holds only the fixture's stand-ins.
    static void resetGame() {
        MoxiGame::resetForTesting();
        MoxiViewRegistry::getInstance().clear();
    }

    /// Starts the game like the host; with `consent` the player agreed at an earlier start.
    /// One frame follows, so the new scene is the running one.
    void start(bool consent) {
        setStoredConsent(consent);
        startAgain();
    }
    void startAgain() {
        startLikeTheHost(window(), writableDir().str());
        frames(1);
    }

    /// The entries of `log` that start with one of the prefixes, in order.
    std::vector<std::string> logOf(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            for (const char* p : prefixes)
                if (entry.rfind(p, 0) == 0) {
                    out.push_back(entry);
                    break;
                }
        return out;
    }
    int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

    static MoxiScreenManager& screens() { return MoxiScreenManager::getInstance(); }
    static engine::Node* mainView() { return MoxiMainLayer::getInstance()->getUINode(); }

    std::shared_ptr<engine::StandInHostBackend> host;
    engine::RecordingAudioBackend* sound = nullptr;
    std::vector<std::string> log;
};

} // namespace fctest
