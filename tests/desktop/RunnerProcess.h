#pragma once
// The built runner run as a program, the way a user or CI runs it, or inside the test on the real
// game, and what it wrote.
#include "app/AppDelegate.h"
#include "app/MoxiGame.h"
#include "desktop/Runner.h"
#include "support/TempDir.h"

#include "engine/app/ApplicationDriver.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fctest {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// `s` quoted for the shell.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    q += '\'';
    return q;
}

/// Runs `prefix runner args` with stdout and stderr captured into files of `dir`.
inline RunResult runRunner(const TempDir& dir, const std::vector<std::string>& args, const std::string& prefix = "") {
    std::string cmd = prefix + FC_PROGRAM_PREFIX + shellQuote(FC_RUNNER_EXE);
    for (const auto& a : args) {
        cmd += ' ';
        cmd += shellQuote(a);
    }
    const std::filesystem::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    cmd += " >";
    cmd += shellQuote(out.string());
    cmd += " 2>";
    cmd += shellQuote(err.string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

/// Runs the runner with `dir` as its working folder.
inline RunResult runRunnerIn(const TempDir& dir, const std::vector<std::string>& args) {
    return runRunner(dir, args, "cd " + shellQuote(dir.str()) + " && ");
}

/// A JSON file the runner wrote; a parse error fails the test.
inline rapidjson::Document parseJsonFile(const std::filesystem::path& p) {
    rapidjson::Document doc;
    const std::string text = readFile(p);
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << p << ": " << text;
    return doc;
}

/// Plays `script` on the real game, started fresh as the host starts it, with the runner in this
/// process: headless, consent given, no promotion server, `seed`; `dir` is where it runs (the
/// script's shots are relative to it) and gets the state dump "state.json". `beforePlay` runs once
/// the game is reset, to register stand-ins. The shots are also kept under the build folder in
/// "test-shots/<shots>", to be looked at. The game is reset again afterwards. The runner's status.
inline int playTheGame(const TempDir& dir, const std::string& script, uint32_t seed, const std::string& shots,
                       const std::function<void()>& beforePlay = {}) {
    namespace fs = std::filesystem;
    engine::Director::getInstance().reset();
    engine::KeyValueStore::resetInstance();
    engine::HostDriver* before = engine::HostBridge::getInstance().driver();
    engine::ApplicationDriver game([]() -> engine::Application* { return AppDelegate::onStartHook(); });
    engine::HostBridge::getInstance().setDriver(&game);
    MoxiGame::resetForTesting();
    if (beforePlay) beforePlay();

    dir.write("play.txt", script);
    desktop::RunnerOptions options;
    options.headless = true;
    options.dataDir = (dir.path() / "data").string();
    options.scriptFile = (dir.path() / "play.txt").string();
    options.stateOut = (dir.path() / "state.json").string();
    options.consent = true;
    options.seed = seed;
    options.promo = desktop::PromoMode::Off;
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    int status = 0;
    {
        desktop::Runner runner(options, FC_ASSET_PACK_DIR);
        status = runner.run();
    }
    fs::current_path(cwd);
    const fs::path kept = fs::path(FC_BINARY_DIR) / "test-shots" / shots;
    fs::create_directories(kept);
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().extension() == ".png")
            fs::copy_file(e.path(), kept / e.path().filename(), fs::copy_options::overwrite_existing);
    engine::HostBridge::getInstance().setDriver(before);
    MoxiGame::resetForTesting();
    engine::Director::getInstance().reset();
    return status;
}

/// The files of the sounds a state dump lists as played effects.
inline std::set<std::string> playedEffects(const rapidjson::Document& doc) {
    std::set<std::string> played;
    for (const auto& s : doc["sounds"].GetArray())
        if (std::string(s["op"].GetString()) == "playEffect") played.insert(s["file"].GetString());
    return played;
}

/// Whether `dir` holds a file whose name starts with `prefix`.
inline bool hasFileStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        found |= e.path().filename().string().rfind(prefix, 0) == 0;
    return found;
}

} // namespace fctest
