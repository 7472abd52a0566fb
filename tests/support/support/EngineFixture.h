#pragma once

#include "engine/math/Size.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace fctest {

/// Finds a node by a path of child names below `root`.
///
/// Segments are separated by '/'. A segment `name` is the first direct child with that name in
/// drawing order; `name#k` is the k-th such child, counting from 0. Returns null when any segment
/// is missing; an empty path gives `root`.
engine::Node* findNodeByPath(engine::Node* root, const std::string& path);

/// Base fixture for tests that need the engine running.
///
/// Before each test: a fresh director with the chosen window size and a running empty scene, a
/// temporary writable folder and a temporary search root (both removed afterwards), and the
/// key-value store reopened in that folder. Time only moves through `advance`/`frames`, in fixed
/// steps of 1/60 s.
class EngineFixture : public ::testing::Test {
public:
    static constexpr float FRAME = 1.f / 60.f;

protected:
    explicit EngineFixture(engine::Size window = {1080.f, 1920.f}) : window_(window) {}

    void SetUp() override;
    void TearDown() override;

    /// Steps whole frames until `seconds` have passed (any positive time is at least one frame).
    void advance(double seconds);
    void frames(int count);
    /// Frames stepped since SetUp.
    uint64_t frameCount() const { return frames_; }
    double elapsed() const { return frames_ / 60.0; }

    /// The running scene.
    engine::Scene* scene() const;
    /// Node by path below the running scene (see findNodeByPath); a missing one fails the test
    /// with the names that were there and gives null.
    engine::Node* node(const std::string& path) const;

    const TempDir& writableDir() const { return writable_; }
    const TempDir& searchRoot() const { return assets_; }
    const engine::Size& window() const { return window_; }

private:
    engine::Size window_;
    TempDir writable_;
    TempDir assets_;
    uint64_t frames_ = 0;
};

} // namespace fctest
