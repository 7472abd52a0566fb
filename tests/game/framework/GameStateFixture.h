#pragma once

#include "app/MoxiGame.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/MoxiData.h"
#include "framework/MoxiLocalManager.h"
#include "scenes/collection/CollectionManager.h"
#include "scenes/map/MapManager.h"
#include "scenes/trophy/TrophyManager.h"
#include "support/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fctest {

/// Fresh game state over a key-value store kept in a temporary writable folder.
class GameStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(dir_.str() + "/");
        engine::KeyValueStore::resetInstance();
        resetGameState();
    }

    void TearDown() override {
        engine::KeyValueStore::resetInstance();
        resetGameState();
    }

    static void resetGameState() { MoxiGame::resetForTesting(); }

    /// What a new process would find: the store reopened from its file, fresh singletons, the
    /// saved state read as at launch.
    void relaunch() {
        engine::KeyValueStore::resetInstance();
        resetGameState();
        MoxiLocalManager::getInstance().onReadLocal();
    }

    std::filesystem::path storeFile() const { return dir_.path() / "UserDefault.json"; }

    /// The store's file as a separate reader sees it, so only values that were flushed count.
    engine::KeyValueStore onDisk() const { return engine::KeyValueStore(storeFile().string()); }

    TempDir dir_;
};

} // namespace fctest
