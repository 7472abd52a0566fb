#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The folders a JVM test hands the engine's start call: a fresh data folder, the built sample
// pack, and a stand-in for the player's own data folder (XDG_DATA_HOME points into the
// temporary folder while this object lives), so a test never reads or writes the real one.
// Everything is removed at the end.
class HostFolders {
public:
    HostFolders() {
        static std::atomic<int> counter{0};
        base_ = std::filesystem::temp_directory_path() /
                ("fc-java-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(base_ / "home");
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            hadHome_ = true;
            oldHome_ = old;
        }
        setenv("XDG_DATA_HOME", (base_ / "home").c_str(), 1);
    }
    ~HostFolders() {
        if (hadHome_) {
            setenv("XDG_DATA_HOME", oldHome_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    HostFolders(const HostFolders&) = delete;
    HostFolders& operator=(const HostFolders&) = delete;

    std::filesystem::path data() const { return base_ / "data"; }
    std::filesystem::path folder(const std::string& name) const { return base_ / name; }
    static const char* assets() { return FC_ASSET_PACK; }
    // Whether anything made the default data folder instead of using the one it was given.
    bool defaultFolderMade() const { return std::filesystem::exists(base_ / "home" / "FluffyClinic"); }

private:
    std::filesystem::path base_;
    bool hadHome_ = false;
    std::string oldHome_;
};
