/*
 * Drives the director's frame loop by hand, one step at a time, and checks what each step runs,
 * counts and releases. The director is a singleton, so the fixture resets it before and after each
 * test and takes out the services and hooks the test registered. Several tests have timers,
 * actions and services append to a shared log and compare its order, which pins down the phases of
 * a frame: input services, then actions and timers, then ordinary services, then the scene switch.
 * Others feed the loop stops, restarts and bad values and read back its clock and settings.
 */
#include "engine/action/CallFunc.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FRAME = 1.f / 60.f;

// Adds one to an outside counter on destruction, so a test can tell when the pool has let go of
// it. The counter is borrowed and must outlive the object.
class Dying : public Ref {
public:
    explicit Dying(int* deaths) : deaths_(deaths) {}
    ~Dying() override { ++*deaths_; }

private:
    int* deaths_;
};

class DirectorLoop : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    // Services and hooks survive reset(), so they are removed by id here. Their lambdas refer to
    // locals of a finished test body, and one left behind would write to dead variables in the
    // next test's step. The drain comes last so that autoreleased leftovers do not reach the next
    // test either.
    void TearDown() override {
        Director& d = Director::getInstance();
        for (int id : services) d.removeFrameService(id);
        for (int id : hooks) d.removePurgeHook(id);
        d.reset();
        AutoreleasePool::current().drain();
    }
    Director& d = Director::getInstance();
    // Ids the test body registered. One that a test has already removed is taken out or never
    // added here.
    std::vector<int> services, hooks;
};

} // namespace

// Until a safe area is set, it follows the window: after the change to 1920x1080 it is the full
// new window.
TEST_F(DirectorLoop, WindowAndSafeArea) {
    EXPECT_EQ(d.getWinSize(), Size(1080.f, 1920.f));
    EXPECT_EQ(d.getSafeAreaRect(), Rect(0.f, 0.f, 1080.f, 1920.f));
    d.setWinSize({1920.f, 1080.f});
    EXPECT_EQ(d.getWinSize(), Size(1920.f, 1080.f));
    EXPECT_EQ(d.getVisibleSize(), Size(1920.f, 1080.f));
    EXPECT_EQ(d.getSafeAreaRect(), Rect(0.f, 0.f, 1920.f, 1080.f));
    d.setSafeAreaRect({0.f, 80.f, 1920.f, 900.f});
    EXPECT_EQ(d.getSafeAreaRect(), Rect(0.f, 80.f, 1920.f, 900.f));

    LogCapture log;
    // One bad side refuses the whole value: zero width here, NaN next, then a negative width for
    // the safe area. Both earlier settings stay as they were.
    d.setWinSize({0.f, 100.f});
    d.setWinSize({NAN, 100.f});
    d.setSafeAreaRect({0.f, 0.f, -5.f, 10.f});
    EXPECT_EQ(d.getWinSize(), Size(1920.f, 1080.f));
    EXPECT_EQ(d.getSafeAreaRect(), Rect(0.f, 80.f, 1920.f, 900.f));
    EXPECT_TRUE(log.contains("window size", LogLevel::Error));
}

TEST_F(DirectorLoop, ViewByName) {
    EXPECT_EQ(d.getOpenGLView(), nullptr);
    GLView* view = GLView::createWithName("Fluffy");
    d.setOpenGLView(view);
    ASSERT_EQ(d.getOpenGLView(), view);
    EXPECT_EQ(view->getName(), "Fluffy");
    EXPECT_EQ(view->getFrameSize(), d.getWinSize());
    d.step(FRAME); // the director keeps it past the pool drain
    EXPECT_EQ(d.getOpenGLView()->getName(), "Fluffy");
    d.reset();
    EXPECT_EQ(d.getOpenGLView(), nullptr);
}

// With nothing running, runWithScene() starts a scene at once. replaceScene() only queues the new
// one, and the switch waits until the step has run its timers.
TEST_F(DirectorLoop, RunningSceneMayBeNoneAndSwitchesAtTheEndOfAStep) {
    EXPECT_EQ(d.getRunningScene(), nullptr);
    d.step(FRAME); // nothing to run is fine
    LogCapture log;
    d.runWithScene(nullptr);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_TRUE(log.contains("null scene", LogLevel::Error));

    Scene* first = Scene::create();
    d.runWithScene(first);
    EXPECT_EQ(d.getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    int oldTimer = 0;
    first->schedule([&](float) { ++oldTimer; }, "t");
    // Held by a reference of its own because the test still reads it after steps that drain the
    // pool.
    RefPtr<Scene> second = Scene::create();
    bool secondRunningDuringStep = true;
    // Records whether the scene is running at the moment its timer fires. A timer fired before the
    // scene had been entered would turn the flag false.
    second->schedule([&](float) { secondRunningDuringStep = second->isRunning(); }, "probe");
    d.replaceScene(second.get());
    EXPECT_EQ(d.getRunningScene(), first); // not yet
    d.step(FRAME);
    EXPECT_EQ(oldTimer, 1); // the old scene still ran its last frame
    EXPECT_EQ(d.getRunningScene(), second.get());
    EXPECT_TRUE(second->isRunning());
    d.step(FRAME);
    EXPECT_EQ(oldTimer, 1);
    EXPECT_TRUE(secondRunningDuringStep);
}

TEST_F(DirectorLoop, StoppedLoopDoesNothingAtAll) {
    // Nothing but the pool holds the object created below, so this counter shows whether a step
    // drained the pool.
    int deaths = 0;
    int serviceRuns = 0;
    services.push_back(d.addFrameService([&] { ++serviceRuns; }));
    (new Dying(&deaths))->autorelease();
    d.stopAnimation();
    EXPECT_FALSE(d.isAnimating());
    d.step(FRAME);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(serviceRuns, 0);
    EXPECT_EQ(d.getTotalFrames(), 0u);
    d.startAnimation();
    d.step(FRAME);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(serviceRuns, 1);
    EXPECT_EQ(d.getTotalFrames(), 1u);
}

// A host back from the background may step once with the whole time it was away: that first
// step counts one interval, and the loop goes on with the steps as given.
TEST_F(DirectorLoop, TheFirstStepAfterARestartCountsAtMostOneInterval) {
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    int fired = 0;
    // Two counted frames make about 0.033 s, still short of the 0.05 s interval. The later 0.05 s
    // step brings the sum to about 0.083 s, past one interval but not two, so one tick is due.
    d.getScheduler()->schedule([&fired](float) { ++fired; }, scene, 0.05f, false, "tick");
    d.step(FRAME);
    d.stopAnimation();
    // Steps taken while stopped add no time, so the total stays at one frame. It is compared with
    // the widened float because 1/60 as a float differs slightly from 1.0 / 60.0.
    d.step(30.f);
    EXPECT_DOUBLE_EQ(d.getTotalTime(), double(FRAME));
    d.startAnimation();
    d.step(30.f);
    EXPECT_NEAR(d.getTotalTime(), 2.0 / 60.0, 1e-9);
    EXPECT_EQ(fired, 0) << "no 0.05 s tick has come yet, let alone 600";
    d.step(0.05f);
    EXPECT_EQ(fired, 1) << "later steps count in full";
    EXPECT_NEAR(d.getTotalTime(), 2.0 / 60.0 + 0.05, 1e-6);

    // Starting a loop that runs changes nothing; a short first step back counts as it is.
    d.startAnimation();
    // Had the second start set the limit again, this step would have counted as 1/60 s. It counts
    // as a full second instead.
    d.step(1.f);
    EXPECT_NEAR(d.getTotalTime(), 2.0 / 60.0 + 1.05, 1e-6);
    d.stopAnimation();
    d.startAnimation();
    // The limit is an upper bound, not a fixed first step: 0.01 s is below 1/60 s and is taken
    // unchanged.
    d.step(0.01f);
    EXPECT_NEAR(d.getTotalTime(), 2.0 / 60.0 + 1.06, 1e-6);
}

TEST_F(DirectorLoop, FrameServicesRunInOrderAndMayRemoveThemselves) {
    std::vector<std::string> log;
    int second = 0;
    services.push_back(d.addFrameService([&] { log.push_back("a"); }));
    // The lambda captures the id by reference because the id is known only after addFrameService()
    // has returned. By the first step it is set, and the service takes itself out while the list
    // is being run.
    second = d.addFrameService([&] {
        log.push_back("b");
        d.removeFrameService(second);
    });
    services.push_back(d.addFrameService([&] { log.push_back("c"); }));
    d.step(FRAME);
    d.step(FRAME);
    // "c" still runs in the frame in which "b" drops out, so the removal skips no neighbour. The
    // second frame has no "b".
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "c"}));
}

TEST_F(DirectorLoop, FrameServicesRunAfterTimers) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    // Registered before the timer, so the expected order can only come from the phase, not from
    // who came first.
    services.push_back(d.addFrameService([&] { log.push_back("service"); }));
    scene->schedule([&](float) { log.push_back("timer"); }, "t");
    d.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "service"}));
}

TEST_F(DirectorLoop, InputServicesRunFirstAndWhatTheyStartCountsThisFrame) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    bool started = false;
    // Added ahead of the input service on purpose: the log must still begin with "input".
    services.push_back(d.addFrameService([&] { log.push_back("after"); }));
    services.push_back(d.addFrameService(
        [&] {
            log.push_back("input");
            if (started) return;
            started = true;
            // As a touch handler would: work started here belongs to the frame that follows.
            scene->runAction(CallFunc::create([&] { log.push_back("action"); }));
            // The different text for a zero dt shows that a timer started by input gets the time
            // of this frame and not an empty first call.
            scene->schedule([&](float dt) { log.push_back(dt > 0.f ? "timer" : "timer 0"); }, "t");
        },
        FramePhase::Input));
    d.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "action", "timer", "after"}));
    log.clear();
    // The input service was pushed last, so back() is its id. It is popped as well, or TearDown
    // would remove the same id twice.
    d.removeFrameService(services.back());
    services.pop_back();
    d.step(FRAME);
    // The instant action ended in its first frame, while the timer goes on repeating.
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "after"}));
}

TEST_F(DirectorLoop, ResetKeepsServicesAndHooksButRestoresTheRest) {
    int runs = 0, purges = 0;
    services.push_back(d.addFrameService([&] { ++runs; }));
    hooks.push_back(d.addPurgeHook([&] { ++purges; }));
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    d.setWinSize({100.f, 200.f});
    // Stopped first, so that isAnimating() after the reset shows that reset() starts the loop
    // again.
    d.stopAnimation();
    d.reset();
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.getWinSize(), Size(1080.f, 1920.f));
    EXPECT_TRUE(d.isAnimating());
    d.step(FRAME);
    d.purgeCachedData();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(purges, 1);
}

TEST_F(DirectorLoop, PurgeHooksAndFlags) {
    int purged = 0;
    hooks.push_back(d.addPurgeHook([&] { ++purged; }));
    // Adds 100 where the kept hook adds 1, so a removed hook that still ran would show as 101.
    int removed = d.addPurgeHook([&] { purged += 100; });
    d.removePurgeHook(removed);
    d.purgeCachedData();
    EXPECT_EQ(purged, 1);

    d.setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 30.0);
    d.setDisplayStats(true);
    EXPECT_TRUE(d.isDisplayStats());
}

TEST_F(DirectorLoop, ClockCountsFramesAndIgnoresBadSteps) {
    LogCapture log;
    for (int i = 0; i < 600; ++i) d.step(FRAME);
    d.step(-1.f);
    d.step(NAN);
    // The negative and NaN steps count as frames but add no time: 600 + 2 frames, and 600 / 60 =
    // 10 seconds.
    EXPECT_EQ(d.getTotalFrames(), 602u);
    EXPECT_NEAR(d.getTotalTime(), 10.0, 1e-4);
    EXPECT_TRUE(log.contains("bad frame time", LogLevel::Warning));
}
