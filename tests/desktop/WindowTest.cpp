// The desktop window on a virtual X display, with real mouse and key events sent through the X
// server: the mouse is one finger in game pixels (the window is scaled down to fit the screen)
// and Escape is the back key.
#include "desktop/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

constexpr const char* kInnerRun = "FC_WINDOW_TEST_UNDER_XVFB";

struct Seen {
    std::vector<std::pair<desktop::FingerPhase, desktop::WindowPoint>> fingers;
    int backs = 0;
};

bool has(const char* command) {
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// Runs only inside the X display the next test starts for it.
TEST(WindowUnderXvfb, MouseIsOneFingerInGamePixelsAndEscapeIsBack) {
    if (!std::getenv(kInnerRun)) GTEST_SKIP() << "runs under Xvfb, started by RunnerWindow.ClicksAndKeysUnderXvfb";
    ASSERT_TRUE(desktop::Window::displayAvailable());
    std::string error;
    // On the 800x600 screen a 400x1000 game is shown at 0.57 (95% of the screen's height).
    auto window = desktop::Window::open(400, 1000, error);
    ASSERT_TRUE(window) << error;

    Seen seen;
    desktop::Window::Input input;
    input.finger = [&](desktop::FingerPhase phase, desktop::WindowPoint at) { seen.fingers.emplace_back(phase, at); };
    input.back = [&] { ++seen.backs; };
    ASSERT_TRUE(window->pump(input));

    // Synchronous: xdotool returns once the events are with the X server.
    int status = std::system("xdotool search --sync --onlyvisible --name 'Fluffy Clinic' "
                             "mousemove --window %1 114 285 mousedown 1 "
                             "mousemove --window %1 171 342 mouseup 1 key Escape");
    ASSERT_EQ(status, 0);
    for (int i = 0; i < 500 && (seen.fingers.size() < 3 || seen.backs < 1); ++i) {
        ASSERT_TRUE(window->pump(input));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ASSERT_GE(seen.fingers.size(), 3u);
    EXPECT_EQ(seen.fingers.front().first, desktop::FingerPhase::Down);
    EXPECT_NEAR(seen.fingers.front().second.x, 200.f, 1.f);
    EXPECT_NEAR(seen.fingers.front().second.y, 500.f, 1.f);
    for (size_t i = 1; i + 1 < seen.fingers.size(); ++i) EXPECT_EQ(seen.fingers[i].first, desktop::FingerPhase::Move);
    EXPECT_EQ(seen.fingers.back().first, desktop::FingerPhase::Up);
    EXPECT_NEAR(seen.fingers.back().second.x, 300.f, 1.f);
    EXPECT_NEAR(seen.fingers.back().second.y, 600.f, 1.f);
    EXPECT_EQ(seen.backs, 1);
}

TEST(RunnerWindow, ClicksAndKeysUnderXvfb) {
    if (std::getenv(kInnerRun)) GTEST_SKIP() << "already under Xvfb";
    if (!has("xvfb-run") || !has("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // SDL's display libraries keep buffers for the life of the process; leaks are checked elsewhere.
    std::string cmd = std::string(kInnerRun) +
                      "=1 ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 "
                      "xvfb-run -a -s '-screen 0 800x600x24' " FC_PROGRAM_PREFIX "'" +
                      self + "' --gtest_filter=WindowUnderXvfb.* 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << "the run under Xvfb failed; its output is above";
}
