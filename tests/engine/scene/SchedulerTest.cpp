/*
 * Checks on which exact frame timers fire, what their callbacks receive, and what happens when
 * timers are replaced, removed, paused or given bad lengths. The fixture puts one node in a
 * running scene and steps the director by hand, raising a frame counter that callbacks record.
 * Most expectations follow from converting seconds to frames at 60 per second. The long runs show
 * that rounding in the summed frame times does not shift a firing to a neighbouring frame.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FRAME = 1.f / 60.f;
// Measured in frames: 10 minutes x 60 seconds x 60 frames = 36000.
constexpr int TEN_MINUTES = 10 * 60 * 60;

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
    }
    // Steps `n` frames; `frame` counts from 1 for the first frame ever stepped.
    void frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i) {
            // Raised before the step, so a callback run inside it reads the number of the current
            // frame.
            ++frame;
            Director::getInstance().step(dt);
        }
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
    int frame = 0;
};

} // namespace

TEST_F(Timers, TwentyPerSecondFiresEveryThirdFrameForTenMinutes) {
    std::vector<int> fired;
    // 0.05 s is three frames, so firings belong on frames 3, 6, 9 and so on.
    node->schedule([&](float) { fired.push_back(frame); }, 0.05f, "tick");
    frames(TEN_MINUTES);
    ASSERT_EQ(fired.size(), static_cast<size_t>(TEN_MINUTES / 3));
    for (size_t i = 0; i < fired.size(); ++i) {
        if (fired[i] != static_cast<int>(3 * (i + 1))) {
            // FAIL leaves the test at once, so a drift is reported once and not for thousands of
            // later firings.
            FAIL() << "firing " << i << " came on frame " << fired[i];
        }
    }
}

TEST_F(Timers, FiringFramesFollowIntervalDelayAndRepeat) {
    struct Case {
        const char* what;
        float interval;
        // Firings after the first: 2 gives three in all, 0 gives one.
        unsigned int repeat;
        // When above zero, it takes the place of the interval before the first firing: delay 1 s
        // and interval 0.5 s fire on frames 60, 90 and 120.
        float delay;
        std::vector<int> firstFrames; // the first firings
        size_t totalInTenMinutes;
    };
    const unsigned int forever = Scheduler::REPEAT_FOREVER;
    // A firing comes on the first frame that reaches its due time, and the remainder carries over.
    // 0.025 s is 1.5 frames: due at 1.5, 3, 4.5 and 6, it fires on 2, 3, 5 and 6. 0.01 s is 0.6
    // frames: 1.2 and 1.8 both fall in frame 2, which fires twice. 0.7 s is 42 frames, and 36000 /
    // 42 gives 857 whole waits.
    const Case cases[] = {
        {"every frame", 0.f, forever, 0.f, {1, 2, 3, 4}, TEN_MINUTES},
        {"every second", 1.f, forever, 0.f, {60, 120, 180}, 600},
        {"once after 5.1 s", 0.f, 0, 5.1f, {306}, 1},
        {"delay then three more", 0.5f, 2, 1.f, {60, 90, 120}, 3},
        {"delay then every frame", 0.f, forever, 0.1f, {6, 7, 8}, TEN_MINUTES - 5},
        {"one and a half frames", 0.025f, forever, 0.f, {2, 3, 5, 6, 8, 9}, 24000},
        {"shorter than a frame", 0.01f, forever, 0.f, {1, 2, 2, 3, 3, 4}, 60000},
        {"0.7 s", 0.7f, forever, 0.f, {42, 84, 126}, 857},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must precede the next stepping of frames: the previous case's timer refers to a vector
        // that ended with its loop pass.
        Director::getInstance().reset();
        frame = 0;
        RefPtr<Scene> s = Scene::create();
        Director::getInstance().runWithScene(s.get());
        Node* n = Node::create();
        s->addChild(n);
        std::vector<int> fired;
        n->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "t");
        frames(TEN_MINUTES);
        // Fatal, because the range built next would run past the end of a shorter vector.
        ASSERT_GE(fired.size(), c.firstFrames.size());
        EXPECT_EQ(std::vector<int>(fired.begin(), fired.begin() + static_cast<long>(c.firstFrames.size())),
                  c.firstFrames);
        EXPECT_EQ(fired.size(), c.totalInTenMinutes);
    }
}

TEST_F(Timers, ChainOfOnceTimersFiresOnExactFrames) {
    // Each timer is scheduled from the previous one's callback and starts counting next frame.
    std::vector<int> fired;
    // A named std::function held by reference lets the callback schedule itself again; it must
    // live as long as the timer.
    std::function<void(float)> next = [&](float) {
        fired.push_back(frame);
        if (fired.size() < 3) node->scheduleOnce(next, 1.7f, "chain");
    };
    node->scheduleOnce(next, 1.7f, "chain");
    frames(400);
    // 1.7 s is 102 frames, and each link adds exactly that many.
    EXPECT_EQ(fired, (std::vector<int>{102, 204, 306}));
}

TEST_F(Timers, CallbackReceivesTheWaitItCompletes) {
    std::vector<float> seen;
    // Fires twice, on frames 120 and 150; the 151 frames stepped below leave one to spare.
    node->schedule([&](float dt) { seen.push_back(dt); }, 0.5f, 1, 2.f, "t");
    node->schedule([&](float dt) { seen.push_back(dt); }, "frame");
    frames(1);
    frames(150);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], FRAME);
    std::vector<float> waits;
    for (float v : seen) {
        // Both timers write to one list, so the per-frame values are filtered out to leave the two
        // waits.
        if (std::fabs(v - FRAME) > 1e-6f) waits.push_back(v);
    }
    EXPECT_EQ(waits, (std::vector<float>{2.f, 0.5f}));
}

TEST_F(Timers, LongFrameFiresSeveralTimes) {
    int count = 0;
    node->schedule([&](float) { ++count; }, 0.05f, "t");
    frames(1, 0.2f);
    // One step of 0.2 s holds four waits of 0.05 s, each with its own call; the three normal
    // frames after it complete a fifth.
    EXPECT_EQ(count, 4);
    frames(3);
    EXPECT_EQ(count, 5);
}

TEST_F(Timers, UpdatesRunBeforeTimersByPriorityThenOrder) {
    std::vector<std::string> log;
    Scheduler* s = Director::getInstance().getScheduler();
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    // Registered first yet expected last, since updates go ahead of timers whatever the order of
    // registration.
    s->schedule([&](float) { log.push_back("timer"); }, a.get(), 0.f, false, "t");
    s->scheduleUpdate([&](float) { log.push_back("b5"); }, b.get(), 5, false);
    s->scheduleUpdate([&](float) { log.push_back("c-1"); }, c.get(), -1, false);
    s->scheduleUpdate([&](float) { log.push_back("d5"); }, d.get(), 5, false);
    s->scheduleUpdate([&](float) { log.push_back("a0"); }, a.get(), 0, false);
    s->update(FRAME);
    // Lower priorities run first; b and d tie at 5 and keep their order of registration.
    EXPECT_EQ(log, (std::vector<std::string>{"c-1", "a0", "b5", "d5", "timer"}));
}

TEST_F(Timers, ChangesDuringAnUpdateTakeEffectSafely) {
    std::vector<std::string> log;
    Node* other = Node::create();
    scene->addChild(other);
    // "first" unschedules "second" (due in the same frame) and adds "third".
    node->schedule(
        [&](float) {
            log.push_back("first");
            other->unschedule("second");
            // Added in the middle of an update, so it first fires on the next frame.
            node->schedule([&](float) { log.push_back("third"); }, "third");
        },
        0.f, 0, 0.f, "first");
    other->schedule([&](float) { log.push_back("second"); }, "second");
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(node->isScheduled("first"));
    EXPECT_TRUE(node->isScheduled("third"));
}

TEST_F(Timers, OneShotMayRescheduleItsOwnKey) {
    int count = 0;
    std::function<void(float)> again = [&](float) {
        ++count;
        // The old timer's removal after its last firing must not take this new one with it,
        // although both use the same key.
        node->scheduleOnce(again, 0.f, "again");
    };
    node->scheduleOnce(again, 0.f, "again");
    frames(5);
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(node->isScheduled("again"));
}

TEST_F(Timers, SchedulingTheSameKeyReplacesTheTimer) {
    int oldCount = 0, newCount = 0;
    node->schedule([&](float) { ++oldCount; }, "k");
    node->schedule([&](float) { ++newCount; }, 0.05f, "k");
    frames(6);
    EXPECT_EQ(oldCount, 0);
    // Six frames hold two waits of three frames.
    EXPECT_EQ(newCount, 2);
    EXPECT_EQ(Director::getInstance().getScheduler()->timerCount(), 1u);
}

TEST_F(Timers, BadLengthsAreLoggedAndCountAsZero) {
    LogCapture log;
    int count = 0;
    node->schedule([&](float) { ++count; }, -1.f, "neg");
    node->schedule([&](float) { ++count; }, std::nanf(""), "nan");
    node->schedule(Node::TimerCallback{}, 1.f, "empty");
    frames(2);
    // Two timers with a length taken as zero fire on each of two frames; the one with the empty
    // callback is not scheduled at all.
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(node->isScheduled("empty"));
    EXPECT_TRUE(log.contains("bad interval", LogLevel::Error));
    EXPECT_TRUE(log.contains("empty callback", LogLevel::Error));
}

TEST_F(Timers, PausedTimersStopCountingAndResumeWhereTheyWere) {
    std::vector<int> fired;
    node->schedule([&](float) { fired.push_back(frame); }, 0.05f, "t");
    frames(2);
    node->pause();
    frames(10);
    EXPECT_TRUE(fired.empty());
    node->resume();
    frames(4);
    // Two of the three frames were counted before the pause, which covers frames 3 to 12, so frame
    // 13 completes the wait and 16 the next.
    EXPECT_EQ(fired, (std::vector<int>{13, 16}));
}
