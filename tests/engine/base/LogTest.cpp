#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace engine;

// Worker threads (HTTP replies, audio) log while tests make and drop captures; a capture that is
// gone must never be called. Under AddressSanitizer a late call shows as a use after free.
TEST(Log, CaptureDroppedWhileAnotherThreadLogsIsNeverCalledAfterwards) {
    Log::setStderrEnabled(false);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread worker([&] {
        while (!stop.load()) {
            FC_LOGI("worker", "line %d", written.load());
            ++written;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto capture = std::make_unique<LogCapture>();
        FC_LOGI("main", "round %d", i);
        EXPECT_TRUE(capture->contains("round", LogLevel::Info));
        capture.reset();
    }
    // Make sure the worker logged while captures came and went.
    while (written.load() < 100) std::this_thread::yield();
    stop = true;
    worker.join();
    Log::setStderrEnabled(true);
}

TEST(Log, MinimumLevelDropsLowerLines) {
    LogCapture capture;
    Log::setMinimumLevel(LogLevel::Warning);
    FC_LOGI("t", "quiet");
    FC_LOGW("t", "loud");
    Log::setMinimumLevel(LogLevel::Debug);
    EXPECT_FALSE(capture.contains("quiet"));
    EXPECT_TRUE(capture.contains("loud", LogLevel::Warning));
}
