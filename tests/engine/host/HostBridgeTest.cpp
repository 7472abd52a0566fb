#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class HostBridgeTest : public ::testing::Test {
protected:
    HostBridgeTest() {
        // The clock lambda captures this and reads now at each call, so a test moves the host's
        // time just by assigning the field.
        host = std::make_shared<StandInHostBackend>([this] { return now; });
        bridge.setBackend(host);
    }

    double now = 0.0;
    HostBridge bridge;
    std::shared_ptr<StandInHostBackend> host;
};

TEST_F(HostBridgeTest, RecordsEachCallWithTimeArgumentsAndAnswer) {
    host->setAnswer("getBannerHeight", std::string("50"));
    // A handler works out its answer from the arguments, unlike the fixed one above: "abc" gives
    // 3.
    host->setHandler("lengthOf", [](const std::vector<HostValue>& args) -> HostValue {
        return std::int32_t(std::get<std::string>(args.at(0)).size());
    });

    now = 1.5;
    EXPECT_TRUE(bridge.callVoid("showBanner"));
    now = 2.0;
    EXPECT_EQ(bridge.callString("getBannerHeight"), "50");
    EXPECT_TRUE(bridge.callVoid("onApp", "(Ljava/lang/String;)V", {std::string("market://x")}));
    EXPECT_EQ(bridge.callInt("lengthOf", "(Ljava/lang/String;)I", {std::string("abc")}), 3);

    auto calls = host->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].time, 1.5);
    EXPECT_EQ(calls[0].method, "showBanner");
    EXPECT_EQ(calls[0].descriptor, "()V");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].time, 2.0);
    EXPECT_EQ(calls[1].answer, HostValue(std::string("50")));
    EXPECT_EQ(calls[2].args, std::vector<HostValue>{std::string("market://x")});
    EXPECT_EQ(calls[2].answer, HostValue());
    EXPECT_EQ(calls[3].answer, HostValue(std::int32_t(3)));
    EXPECT_EQ(host->callsTo("onApp").size(), 1u);
}

TEST_F(HostBridgeTest, UnknownMethodsAnswerDefaultsUnlessTheHostLacksThem) {
    // A method with nothing set up still counts as found and gives the default of the requested
    // type; nullopt is kept for a missing method.
    EXPECT_EQ(bridge.callString("getSDPictures"), "");
    EXPECT_EQ(bridge.callInt("count"), 0);
    EXPECT_EQ(bridge.callBool("ready"), false);

    host->setMissing("getSDPictures");
    EXPECT_EQ(bridge.callString("getSDPictures"), std::nullopt);
    // Setting an answer overrides the earlier missing mark.
    host->setAnswer("getSDPictures", std::string("/pics"));
    EXPECT_EQ(bridge.callString("getSDPictures"), "/pics");

    host->setAnswersUnknownMethods(false);
    EXPECT_FALSE(bridge.callVoid("onMore"));
    EXPECT_EQ(bridge.callString("getSDPictures"), "/pics");

    auto calls = host->calls();
    // Missing calls are recorded too: three defaults at 0 to 2, the missing one at 3, an answer at
    // 4, onMore at 5 and the last answer at 6.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[3].status, HostCallStatus::Missing);
    EXPECT_EQ(calls[5].status, HostCallStatus::Missing);
    EXPECT_EQ(calls[5].method, "onMore");
}

TEST_F(HostBridgeTest, MalformedCallsAreLoggedAndNeverReachTheHost) {
    struct Case {
        const char* name;
        const char* method;
        const char* descriptor;
        std::vector<HostValue> args;
    };
    const Case cases[] = {
        {"unsupported descriptor", "f", "(J)V", {}},
        {"no method name", "", "()V", {}},
        {"argument missing", "onApp", "(Ljava/lang/String;)V", {}},
        {"argument too many", "showBanner", "()V", {std::int32_t(1)}},
        {"argument of another type", "onApp", "(Ljava/lang/String;)V", {std::int32_t(7)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto result = bridge.call(c.method, c.descriptor, c.args);
        EXPECT_EQ(result.status, HostCallStatus::Invalid);
        EXPECT_FALSE(result.found());
        EXPECT_FALSE(log.records().empty());
        EXPECT_EQ(log.records().front().level, LogLevel::Error);
    }
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(HostBridgeTest, AnswersOfTheWrongTypeGiveTheDefault) {
    host->setAnswer("getBannerHeight", std::int32_t(50));
    LogCapture log;
    // The method exists but answered with an int, so the result is the string default rather than
    // nullopt, and the error names the method.
    EXPECT_EQ(bridge.callString("getBannerHeight"), "");
    EXPECT_TRUE(log.contains("getBannerHeight", LogLevel::Error));

    // Asking for an int from a method declared to return a string is the caller's mistake.
    host->setAnswer("getBannerHeight", std::string("50"));
    EXPECT_EQ(bridge.callInt("getBannerHeight", "()Ljava/lang/String;"), std::nullopt);
}

TEST(HostBridgeWithoutHost, EveryMethodIsMissing) {
    HostBridge bridge;
    EXPECT_FALSE(bridge.callVoid("showBanner"));
    EXPECT_EQ(bridge.callString("getBannerHeight"), std::nullopt);
    EXPECT_EQ(bridge.call("getBannerHeight", "()Ljava/lang/String;").value,
              HostValue(std::string()));
}

TEST(HostBridgeQueue, RunsPostedWorkInOrderAndDefersWorkPostedMeanwhile) {
    HostBridge bridge;
    std::vector<int> seen;
    bridge.post([&] { seen.push_back(1); });
    bridge.post([&] {
        seen.push_back(2);
        bridge.post([&] { seen.push_back(3); });
    });
    // A null callback is dropped on posting, which leaves the count at 2.
    bridge.post(nullptr);
    EXPECT_EQ(bridge.pendingCount(), 2u);
    // Only work queued before the dispatch began runs in it, so 3 waits for the next call; a
    // callback that keeps reposting itself cannot hold one dispatch forever.
    EXPECT_EQ(bridge.dispatchPending(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(bridge.dispatchPending(), 1u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bridge.dispatchPending(), 0u);
}

TEST(HostBridgeQueue, AFailingCallbackIsLoggedAndTheRestStillRun) {
    HostBridge bridge;
    LogCapture log;
    int ran = 0;
    bridge.post([&] { ++ran; });
    bridge.post([] { throw std::runtime_error("bad reply"); });
    bridge.post([&] { ++ran; });
    // The count includes the callback that threw: three taken from the queue, two increments.
    EXPECT_EQ(bridge.dispatchPending(), 3u);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(log.contains("bad reply", LogLevel::Error));
}

TEST(HostBridgeQueue, WorkFromOtherThreadsRunsOnTheDispatchingThread) {
    HostBridge bridge;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::atomic<int> offThread{0};
    // A plain int is enough because callbacks run on the dispatching thread, which is also the one
    // reading it; offThread is atomic since a wrong thread would be the one to write it.
    int ran = 0;
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                bridge.post([&] {
                    ++ran;
                    if (std::this_thread::get_id() != mainId) {
                        ++offThread;
                    }
                });
            }
        });
    }
    // Dispatch while the producers run; the queue must neither lose nor duplicate work.
    while (ran < kThreads * kEach) {
        bridge.dispatchPending();
        std::this_thread::yield();
    }
    for (auto& t : threads) {
        t.join();
    }
    // With the producers joined, one more dispatch runs anything left over, so duplicated work
    // would push the count past 800.
    bridge.dispatchPending();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(offThread.load(), 0);
}

TEST_F(HostBridgeTest, HandlersMayPostCallbacksAndObserversSeeEveryCall) {
    // The desktop host answers a show request with a loaded-banner report a moment later.
    bool loaded = false;
    host->setHandler("showBanner", [&](const std::vector<HostValue>&) -> HostValue {
        // Posting instead of setting loaded directly keeps the report out of the showBanner call,
        // so it arrives only at the next dispatch.
        bridge.post([&] { loaded = true; });
        return {};
    });
    std::vector<std::string> observed;
    host->setObserver([&](const HostCallRecord& r) { observed.push_back(r.method); });

    bridge.callVoid("showBanner");
    bridge.callVoid("hideBanner");
    EXPECT_FALSE(loaded);
    bridge.dispatchPending();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(observed, (std::vector<std::string>{"showBanner", "hideBanner"}));
}

TEST(HostBridgeFrame, InputFromAnotherThreadArrivesInTheNextStepBeforeTheUpdates) {
    Director& director = Director::getInstance();
    director.reset();
    HostBridge& bridge = HostBridge::getInstance();
    // The instance is shared, so work left by an earlier test is run off before log starts.
    bridge.dispatchPending();
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->schedule([&](float) { log.push_back("timer"); }, "t");

    const auto mainId = std::this_thread::get_id();
    bool onMain = false;
    std::thread host([&] {
        bridge.post([&] {
            log.push_back("touch");
            onMain = std::this_thread::get_id() == mainId;
        });
    });
    // Joining first guarantees the work is queued, so the empty log shows that posting alone runs
    // nothing.
    host.join();
    EXPECT_TRUE(log.empty());
    director.step(1.f / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"touch", "timer"}));
    EXPECT_TRUE(onMain);

    // A runner that dispatches before stepping gets each piece of work run once.
    log.clear();
    bridge.post([&] { log.push_back("touch"); });
    // This dispatch empties the queue, so the step below finds no touch to repeat and adds only
    // the timer.
    EXPECT_EQ(bridge.dispatchPending(), 1u);
    director.step(1.f / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"touch", "timer"}));

    // The scheduled timer holds log by reference, so the director is reset while log still exists.
    director.reset();
    AutoreleasePool::current().drain();
}

} // namespace
