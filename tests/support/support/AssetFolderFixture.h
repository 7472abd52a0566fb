#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fctest {

/// Base fixture for tests that load pictures and other files by name without a running game.
///
/// Around each test: a freshly reset director and an empty texture cache (so no picture of an
/// earlier test's folder is served from it), and FileUtils searching the temporary folder `dir_`
/// with the given search paths below it; the previous search root and paths come back afterwards.
class AssetFolderFixture : public ::testing::Test {
protected:
    explicit AssetFolderFixture(std::vector<std::string> searchPaths = {}) : searchPaths_(std::move(searchPaths)) {}

    void SetUp() override;
    void TearDown() override;

    TempDir dir_;

private:
    std::vector<std::string> searchPaths_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

} // namespace fctest
