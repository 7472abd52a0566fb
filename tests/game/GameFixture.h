#pragma once

#include "app/MoxiGame.h"
#include "framework/MoxiScreenManager.h"
#include "services/PromoSettings.h"
#include "support/EngineFixture.h"
#include "support/RenderCapture.h"
#include "support/TouchInjector.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodePath.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fctest {

/// Whether the store says the player agreed to the privacy terms at an earlier start.
inline void setStoredConsent(bool consent) {
    auto& store = engine::KeyValueStore::getInstance();
    if (consent) {
        store.setBoolForKey("yinsi_agree", true);
    } else {
        store.deleteValueForKey("yinsi_agree");
    }
}

/// Starts the game through the driver the library registered, as the host does: the window size,
/// the data folder and the build's sample asset pack.
inline void startLikeTheHost(engine::Size window, const std::string& writableDir) {
    engine::HostDriver* driver = engine::HostBridge::getInstance().driver();
    ASSERT_NE(driver, nullptr) << "the library registered no host driver";
    engine::HostStartInfo info;
    info.width = int(window.width);
    info.height = int(window.height);
    info.writableDir = writableDir;
    info.assetRoot = std::string(FC_BINARY_DIR) + "/assets";
    driver->start(info);
}

/// The real game, started as the host starts it: the library's own driver, every scene, room,
/// dialog and service of the game in the registry, the sample asset pack, a temporary data
/// folder, the in-process host stand-in (its clock the fixture's frames; banner height "100",
/// pictures under the data folder), a recording sound backend and the fixed 1/60 s clock.
///
/// Points are window pixels with the origin at the bottom left (the engine's world space). Node
/// paths are found as the desktop runner finds them: names separated by '/', each optionally
/// with `#TAG`; the first step matches any visible node of the running scene, front-most first,
/// each further step a visible child (see engine::findVisibleNode).
class GameFixture : public EngineFixture {
public:
    static constexpr const char* kNoPromotionServer = "http://127.0.0.1:1";

protected:
    explicit GameFixture(engine::Size window = {1080.f, 1920.f}) : EngineFixture(window) {}

    void SetUp() override {
        EngineFixture::SetUp();
        host_ = std::make_shared<engine::StandInHostBackend>([this] { return elapsed(); });
        host_->setAnswer("getBannerHeight", std::string("100"));
        host_->setHandler("getSDPictures", [this](const std::vector<engine::HostValue>&) {
            const auto folder = std::filesystem::path(writableDir().str()) / "pictures";
            std::filesystem::create_directories(folder);
            return engine::HostValue((folder / ("picture-" + std::to_string(++pictures_) + ".png")).string());
        });
        engine::HostBridge::getInstance().setBackend(host_);
        auto audio = std::make_unique<engine::RecordingAudioBackend>([this] { return elapsed(); });
        sound_ = audio.get();
        engine::AudioEngine::getInstance().setBackend(std::move(audio));
        // The pack's sound manifest makes every sound the game names.
        engine::AudioEngine::getInstance().setPathResolver([](const std::string& name) { return "/snd/" + name; });
        MoxiGame::resetForTesting();
        // No promotion server: a refused connection on loopback, so no test looks up a name or
        // waits on the network. Tests of the services start their own server.
        PromoSettings::getInstance().setBaseUrl(kNoPromotionServer);
        std::srand(1);
    }

    void TearDown() override {
        MoxiGame::resetForTesting();
        engine::HostBridge::getInstance().setBackend(nullptr);
        engine::AudioEngine::getInstance().setPathResolver(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::FileUtils::getInstance().setSearchPaths({});
        EngineFixture::TearDown();
    }

    /// Starts the game like the host; with `consent` the player agreed at an earlier start (so
    /// the logo and then the title follow). One frame follows.
    void start(bool consent = true) {
        setStoredConsent(consent);
        startLikeTheHost(window(), writableDir().str());
        frames(1);
    }

    /// Starts the game and goes straight to `scene` (no curtain), as the scene switch does; one
    /// frame follows.
    void startAt(int scene) {
        start(true);
        MoxiScreenManager::getInstance().changeScene(scene, false);
        frames(1);
    }

    int currentScene() const { return MoxiScreenManager::getInstance().currentScene; }

    /// The visible node a path names in the running scene; null (no failure) when none.
    engine::Node* find(const std::string& path) const {
        std::string error;
        auto steps = engine::parseNodePath(path, error);
        if (!steps) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return engine::findVisibleNode(scene(), *steps);
    }
    /// Like find, but a path that names nothing fails the test.
    engine::Node* visible(const std::string& path) const {
        engine::Node* n = find(path);
        if (!n) ADD_FAILURE() << "no visible node matches \"" << path << "\" in the running scene";
        return n;
    }

    /// The centre of a node's bounding box in window pixels.
    static engine::Vec2 centreOf(const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        const engine::Rect box = n->getNodeToWorldTransform().apply(engine::Rect(0.f, 0.f, s.width, s.height));
        return {box.getMidX(), box.getMidY()};
    }

    /// A finger down and up on the centre of the node a path names (a missing one fails).
    void tap(const std::string& path) {
        if (engine::Node* n = visible(path)) touches_.tap(centreOf(n));
    }
    void tapAt(const engine::Vec2& p) { touches_.tap(p); }
    /// Down at `from`, moved evenly over `seconds` (one move a frame), up at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, double seconds = 0.25) {
        const int steps = std::max(1, int(seconds * 60.0 + 0.5));
        const int id = touches_.down(from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touches_.move(id, from + (to - from) * (float(i) / float(steps)));
        }
        touches_.up(id, to);
    }
    void drag(const std::string& fromPath, const engine::Vec2& to, double seconds = 0.25) {
        if (engine::Node* n = visible(fromPath)) drag(centreOf(n), to, seconds);
    }
    TouchInjector& touches() { return touches_; }

    /// Every host call so far, in order.
    std::vector<engine::HostCallRecord> hostCalls() const { return host_->calls(); }
    /// The names of the host methods called so far.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> names;
        for (const auto& c : host_->calls()) names.push_back(c.method);
        return names;
    }
    engine::StandInHostBackend& host() { return *host_; }
    /// The sound effects started so far, by file name.
    std::vector<std::string> effects() const {
        std::vector<std::string> names;
        for (const auto& call : sound_->callsOf(engine::AudioOp::PlayEffect)) names.push_back(call.file.name);
        return names;
    }
    engine::RecordingAudioBackend& sound() { return *sound_; }

    /// The running scene as drawn now; written as a PNG file too when `file` is given (kept
    /// under the build folder so a failing case can be looked at).
    engine::Image screenshot(const std::string& file = {}) const {
        engine::Image picture = renderRunningScene();
        if (!file.empty()) {
            const auto folder = std::filesystem::path(FC_BINARY_DIR) / "test-shots";
            std::filesystem::create_directories(folder);
            picture.savePng((folder / file).string());
        }
        return picture;
    }

private:
    std::shared_ptr<engine::StandInHostBackend> host_;
    engine::RecordingAudioBackend* sound_ = nullptr;
    TouchInjector touches_;
    int pictures_ = 0;
};

} // namespace fctest
