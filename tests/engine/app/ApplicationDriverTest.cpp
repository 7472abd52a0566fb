/*
 * Checks how ApplicationDriver turns host input (start data, lifecycle changes, touches and keys)
 * into engine state and application callbacks. The driver gets its application from a hook that
 * start calls; the application writes its callbacks to a log shared with the fixture, so a test
 * can compare their order. Calls go to the driver directly or are posted to HostBridge, in which
 * case they take effect in the next step. Director, FileUtils and KeyValueStore are singletons, so
 * the tests read results from them.
 */
#include "engine/app/ApplicationDriver.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class RecordingApp : public Application {
public:
    explicit RecordingApp(std::vector<std::string>& log) : log_(log) {}
    GLContextAttrs glContextAttrs() const override {
        log_.push_back("attrs");
        GLContextAttrs a;
        a.stencilBits = 4;
        return a;
    }
    bool applicationDidFinishLaunching() override {
        // Reads the window size at the moment of launch, so the log entry shows that the size was
        // set before this callback and not after it.
        log_.push_back("launch " + std::to_string(int(Director::getInstance().getWinSize().width)));
        return true;
    }
    void applicationDidEnterBackground() override {
        // The application stops and restarts the Director loop itself, which is why the driver
        // without an application further down leaves the loop running in the background.
        log_.push_back("background");
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log_.push_back("foreground");
        Director::getInstance().startAnimation();
    }

private:
    std::vector<std::string>& log_;
};

class ApplicationDriverTest : public fctest::EngineFixture {
protected:
    // The hook uses log and app, which are declared after driver and so are constructed later. It
    // may therefore run only once the fixture is complete, as it does from start. A further call
    // replaces app, which destroys the previous application.
    ApplicationDriver driver{[this]() -> Application* {
        log.push_back("hook");
        app = std::make_unique<RecordingApp>(log);
        return app.get();
    }};
    std::vector<std::string> log;
    std::unique_ptr<RecordingApp> app;
    fctest::TempDir data;
    fctest::TempDir assets;

    HostStartInfo info(int w, int h) const { return {w, h, data.str(), assets.str()}; }
};

TEST_F(ApplicationDriverTest, StartSetsTheEngineUpBeforeTheHookAndLaunch) {
    driver.start(info(720, 1280));
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "attrs", "launch 720"}));
    EXPECT_EQ(Director::getInstance().getWinSize().height, 1280.f);
    EXPECT_EQ(FileUtils::getInstance().getSearchRoot(), assets.str());
    // rfind with position 0 is a prefix test: the path may go on after the data folder, for
    // instance with a slash.
    EXPECT_EQ(FileUtils::getInstance().getWritablePath().rfind(data.str(), 0), 0u);
    EXPECT_EQ(driver.contextAttrs().stencilBits, 4);
    EXPECT_EQ(driver.application(), app.get());
}

TEST_F(ApplicationDriverTest, ASecondStartMakesANewApplication) {
    driver.start(info(720, 1280));
    log.clear();
    driver.start(info(0, 0)); // a size that is not positive keeps the window
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "attrs", "launch 720"}));
    EXPECT_EQ(driver.application(), app.get());
}

TEST_F(ApplicationDriverTest, AHookWithoutApplicationStartsNothing) {
    ApplicationDriver empty([]() -> Application* { return nullptr; });
    empty.start(info(720, 1280));
    EXPECT_EQ(empty.application(), nullptr);
    empty.enterBackground(); // nothing to tell; no crash
    EXPECT_TRUE(Director::getInstance().isAnimating());
}

TEST_F(ApplicationDriverTest, QueuedLifecycleArrivesEvenWhileTheLoopIsStopped) {
    driver.start(info(720, 1280));
    HostBridge::getInstance().post([this] { driver.enterBackground(); });
    driver.step(1.f / 60);
    EXPECT_FALSE(Director::getInstance().isAnimating());
    // Taken after the step that delivered the background call, so the next step can show that no
    // frame is counted while the loop is stopped.
    const uint64_t frozen = Director::getInstance().getTotalFrames();
    driver.step(1.f / 60);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), frozen);
    HostBridge::getInstance().post([this] { driver.enterForeground(); });
    // The posted call is handled before the loop advances, so this same step already counts a
    // frame. If posted calls ran inside the loop, a stopped loop could not be started again.
    driver.step(1.f / 60);
    EXPECT_TRUE(Director::getInstance().isAnimating());
    EXPECT_EQ(Director::getInstance().getTotalFrames(), frozen + 1);
}

TEST_F(ApplicationDriverTest, TouchesAreFlippedToTheBottomLeftAndTheBackKeyIsMapped) {
    driver.start(info(720, 1280));
    std::vector<Vec2> began;
    std::vector<std::string> keys;
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch* t, Event*) {
        began.push_back(t->getLocation());
        return true;
    };
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back("down " + std::to_string(int(k))); };
    keyboard->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back("up " + std::to_string(int(k))); };
    EventDispatcher* d = Director::getInstance().getEventDispatcher();
    d->addEventListenerWithFixedPriority(touches, -1);
    d->addEventListenerWithFixedPriority(keyboard, -1);

    driver.touch(HostTouchPhase::Began, 0, 100.f, 200.f);
    driver.touch(HostTouchPhase::Ended, 0, 100.f, 200.f);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].x, 100.f);
    // The host measures y from the top and the engine from the bottom: 1280 - 200 = 1080.
    EXPECT_EQ(began[0].y, 1080.f);

    driver.key(kHostKeyBack, true);
    driver.key(kHostKeyBack, false);
    driver.key(66, false); // enter: not the game's
    EXPECT_EQ(keys, (std::vector<std::string>{"down 6", "up 6"}));
}

} // namespace

namespace {

TEST_F(ApplicationDriverTest, TheStoreIsReopenedOnlyWhenTheDataFolderMoves) {
    FileUtils::getInstance().setWritablePath(data.str() + "/");
    KeyValueStore::resetInstance();
    // The value exists just in the open store. Reading it back after start shows that the store
    // was kept, which requires the path with a slash and the one without to count as the same
    // folder.
    KeyValueStore::getInstance().setBoolForKey("kept", true); // not flushed
    driver.start(info(720, 1280)); // the same folder, written without the slash
    EXPECT_TRUE(KeyValueStore::getInstance().getBoolForKey("kept", false));

    fctest::TempDir other;
    driver.start({720, 1280, other.str(), assets.str()});
    EXPECT_FALSE(KeyValueStore::getInstance().getBoolForKey("kept", false));
}

TEST_F(ApplicationDriverTest, AGivenDataFolderLeavesTheDefaultOneUntouched) {
    fctest::TempDir home;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The pointer is afterwards used
    // just to tell an unset variable, which must be unset again, from one that had a value.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", home.str().c_str(), 1);
    FileUtils::getInstance().setWritablePath("");
    driver.start(info(720, 1280));
    const std::string used = FileUtils::getInstance().getWritablePath();
    if (saved) {
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(used, data.str() + "/");
    // The default location would lie under this folder, so even creating a directory there in
    // passing would fail the test.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

} // namespace
