// A FIFO where the runner expects a script or the store: the run never waits on it (a FIFO's
// open waits for a writer). Each run is bounded by `timeout`, so a hang fails as status 124.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The path exists, so the refusal must come from the kind of file, and the output must give both
// that reason and the script error. Status 2 tells it from the timeout's 124.
TEST(NonRegularFiles, AFifoAsTheScriptIsRefusedAtOnce) {
    fctest::TempDir dir;
    const fs::path fifo = dir.path() / "play.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fctest::RunResult r = fctest::runRunner(
        dir, {"--headless", "--data", (dir.path() / "data").string(), "--script", fifo.string(), "--promo", "off"},
        "timeout 30 ");
    EXPECT_NE(r.status, 124) << "the run hung on the FIFO";
    EXPECT_EQ(r.status, 2) << "an unreadable script: " << r.err;
    EXPECT_NE(r.err.find("it is a FIFO, not a regular file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;
}

TEST(NonRegularFiles, AFifoAsTheStoreIsMovedAsideAndTheGameStarts) {
    fctest::TempDir dir;
    // mkfifo does not create parent folders, so the data folder has to be there first.
    fs::create_directories(dir.path() / "data");
    const fs::path fifo = dir.path() / "data" / "UserDefault.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Tapping agree makes the game save the consent, which is what puts a new store file at the
    // old path.
    dir.write("play.txt", "wait 0.8\nexpect-scene 0\ntap di/agree\nwait 0.5\n");
    const fctest::RunResult r = fctest::runRunner(dir, {"--headless", "--data", (dir.path() / "data").string(), "--script",
                                                        (dir.path() / "play.txt").string(), "--promo", "off"},
                                                  "timeout 30 ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("it is a FIFO, not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(fifo)) << "the consent was saved in a new file";
    EXPECT_NE(fctest::readFile(fifo).find(R"("yinsi_agree":{"type":"bool","value":true})"), std::string::npos);
    bool asideFifo = false;
    // rfind with position 0 is a starts-with test, and |= keeps a hit while the other entries are
    // visited. is_fifo shows that the original itself was renamed, not replaced by a copy.
    for (const auto& e : fs::directory_iterator(dir.path() / "data"))
        asideFifo |= e.path().filename().string().rfind("UserDefault.json.corrupt-", 0) == 0 && fs::is_fifo(e.path());
    EXPECT_TRUE(asideFifo);
}

} // namespace
