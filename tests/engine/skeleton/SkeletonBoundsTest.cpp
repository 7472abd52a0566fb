// Files of a few hundred kilobytes (past libFuzzer's 64 KB inputs) whose vertex-deform and z-order
// frames would stand for gigabytes: the reader counts every frame against one bound before it
// keeps anything, so what it allocates stays within tens of megabytes. Every allocation through
// new in this test program is counted (the JSON tree itself, about 16 bytes per value of the
// file, is allocated apart and not counted), and one that would pass a budget fails instead of
// taking the machine's memory.
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_budget{std::numeric_limits<long long>::max()};

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const long long bytes = static_cast<long long>(malloc_usable_size(p));
    const long long now = g_live.fetch_add(bytes) + bytes;
    if (now > g_budget.load()) {
        g_live.fetch_sub(bytes);
        std::free(p);
        throw std::bad_alloc();
    }
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
// Every other plain form goes through the two above, so that each pair matches (a sanitizer's
// own forms would not).
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;

constexpr long long kMiB = 1024 * 1024;

/// What parsing `json` allocated at its peak, in bytes above what was live before; empty when an
/// allocation would have passed 256 MiB (the reader was about to take far more).
std::optional<long long> peakWhileParsing(const std::string& json, std::optional<SkeletonData>& out) {
    const long long before = g_live.load();
    g_peak.store(before);
    g_budget.store(before + 256 * kMiB);
    std::optional<long long> peak;
    try {
        out = SkeletonData::parse(json, "hostile_ske.json");
        peak = g_peak.load() - before;
    } catch (const std::bad_alloc&) {
        out.reset();
    }
    g_budget.store(std::numeric_limits<long long>::max());
    return peak;
}

std::string repeated(const std::string& piece, size_t times, const char* separator = ", ") {
    std::string s;
    s.reserve((piece.size() + 2) * times);
    for (size_t i = 0; i < times; ++i) s += (i ? separator : "") + piece;
    return s;
}

/// One armature with `slots` slots on one bone; the first shows a mesh of `vertices` vertices
/// (all at 0, one triangle). `animation` is the rest of one animation object.
std::string armature(size_t slots, size_t vertices, const std::string& animation) {
    std::string slotList = R"({"name": "s0", "parent": "root"})";
    for (size_t i = 1; i < slots; ++i) slotList += R"(, {"name": "s)" + std::to_string(i) + R"(", "parent": "root"})";
    const std::string zeros = repeated("0", 2 * vertices, ",");
    return R"({"armature": [{"name": "a", "bone": [{"name": "root"}], "slot": [)" + slotList +
           R"(], "skin": [{"slot": [{"name": "s0", "display": [{"name": "m", "type": "mesh", "vertices": [)" + zeros +
           "], \"uvs\": [" + zeros + R"(], "triangles": [0, 1, 2]}]}]}], "animation": [{"name": "go", "duration": 1, )" +
           animation + "}]}]}";
}

/// Vertex-deform frames for the mesh of `armature`.
std::string deform(const std::string& frames) { return R"("ffd": [{"slot": "s0", "name": "m", "frame": [)" + frames + "]}]"; }

// The hostile files: a mesh of 65 536 vertices (131 072 values a frame) with thousands of frames
// that give no vertices, and 4096 slots with thousands of z-order frames. Read as before, the
// first took 2.06 GB, the second aborted with std::bad_alloc, the third took 327 MB.
TEST(SkeletonBounds, HostileFramesStayWithinTensOfMegabytes) {
    struct Case {
        const char* name;
        std::string json;
        size_t minimumBytes;
        const char* warning;
    };
    const Case cases[] = {
        {"deform frames without vertices", armature(1, 65536, deform(repeated("{}", 4000))), 530000,
         "vertex-deform timeline for \"m\" would pass"},
        {"more deform frames without vertices", armature(1, 65536, deform(repeated("{}", 20000))), 580000,
         "vertex-deform timeline for \"m\" would pass"},
        {"z-order frames", armature(4096, 3, R"("zOrder": {"frame": [)" + repeated(R"({"zOrder": [0, 0]})", 20000) + "]}"),
         470000, "z-order frames would pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.json.size(), c.minimumBytes);
        LogCapture log;
        std::optional<SkeletonData> data;
        const std::optional<long long> peak = peakWhileParsing(c.json, data);
        if (!peak) {
            ADD_FAILURE() << "an allocation passed 256 MiB";
            continue;
        }
        EXPECT_LT(*peak, 32 * kMiB);
        std::printf("[ %s: %zu bytes, peak %.1f MiB ]\n", c.name, c.json.size(), static_cast<double>(*peak) / kMiB);
        ASSERT_TRUE(data);
        EXPECT_TRUE(log.contains(c.warning, LogLevel::Warning));
        // The rest of the file is kept: the armature poses in its animation.
        const ArmatureData& arm = data->armatures.at(0);
        ASSERT_EQ(arm.animations.size(), 1u);
        EXPECT_TRUE(arm.animations[0].deforms.empty());
        EXPECT_TRUE(arm.animations[0].zOrder.empty());
        SkeletonPose pose(arm);
        pose.apply(arm.animations[0], 0.f);
        EXPECT_EQ(pose.slotDeform(0), nullptr);
    }
}

// The bound: the frames of one file stand for at most 4 194 304 values, each deform frame two per
// vertex of its mesh (vertices given or not), each z-order frame one per slot. 32 frames of the
// 65 536-vertex mesh are exactly that many and are kept, offsets and all (16 MiB); one z-order
// frame more on the armature's one slot is one value past it and is left out, and so is a 33rd
// deform frame (the whole timeline).
TEST(SkeletonBounds, FrameValuesAtTheBoundAndOnePast) {
    const std::string full = repeated(R"({"vertices": [1]})", 32);
    struct Case {
        const char* name;
        std::string animation;
        size_t deformFrames;
        size_t zOrderFrames;
        const char* warning; ///< null: none
    };
    const Case cases[] = {
        {"at the bound", deform(full), 32, 0, nullptr},
        {"at the bound, with frames that give no vertices", deform(repeated("{}", 31) + R"(, {"vertices": [1]})"), 32, 0,
         nullptr},
        {"one z-order value past", deform(full) + R"(, "zOrder": {"frame": [{}]})", 32, 0, "z-order frames would pass"},
        {"one deform frame past", deform(full + R"(, {})"), 0, 0, "vertex-deform timeline for \"m\" would pass"},
        {"below the bound, with z-order", deform(repeated("{}", 31)) + R"(, "zOrder": {"frame": [{}]})", 31, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::optional<SkeletonData> data;
        const std::optional<long long> peak = peakWhileParsing(armature(1, 65536, c.animation), data);
        ASSERT_TRUE(peak) << "an allocation passed 256 MiB";
        EXPECT_LT(*peak, 48 * kMiB);
        ASSERT_TRUE(data);
        const AnimationData& go = data->armatures.at(0).animations.at(0);
        EXPECT_EQ(go.deforms.empty() ? 0u : go.deforms[0].frames.size(), c.deformFrames);
        EXPECT_EQ(go.zOrder.size(), c.zOrderFrames);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning, LogLevel::Warning));
        } else {
            EXPECT_FALSE(log.contains("", LogLevel::Warning));
        }
    }
}

// Frames that give no vertices share the zeros: they keep no offsets, and pose as zero offsets
// both held and tweened towards.
TEST(SkeletonBounds, FramesWithoutVerticesKeepNoOffsets) {
    const std::string json = R"({"armature": [{"name": "a", "bone": [{"name": "root"}], "slot": [{"name": "s0", "parent": "root"}],
        "skin": [{"slot": [{"name": "s0", "display": [{"name": "m", "type": "mesh",
            "vertices": [0, 0, 10, 0, 0, 10], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}]}]}],
        "animation": [{"name": "go", "duration": 6, "ffd": [{"slot": "s0", "name": "m", "frame": [
            {"duration": 2, "tweenEasing": 0}, {"duration": 2, "tweenEasing": 0, "vertices": [4, 8]}, {"duration": 2}]}]}]}]})";
    const auto data = SkeletonData::parse(json, "zeros_ske.json");
    ASSERT_TRUE(data);
    const ArmatureData& arm = data->armatures.at(0);
    const DeformTimeline& tl = arm.animations.at(0).deforms.at(0);
    ASSERT_EQ(tl.frames.size(), 3u);
    EXPECT_TRUE(tl.frames[0].offsets.empty());
    EXPECT_EQ(tl.frames[1].offsets, (std::vector<float>{4, 8, 0, 0, 0, 0}));
    EXPECT_TRUE(tl.frames[2].offsets.empty());
    SkeletonPose pose(arm);
    std::vector<Vec2> vertices;
    struct At {
        float frame;
        Vec2 first; ///< vertex 0, at (0, 0) in the setup pose
    };
    for (const At& at : {At{0.f, {0.f, 0.f}}, At{1.f, {2.f, 4.f}}, At{2.f, {4.f, 8.f}}, At{3.f, {2.f, 4.f}}, At{5.f, {0.f, 0.f}}}) {
        pose.apply(arm.animations[0], at.frame);
        ASSERT_TRUE(pose.meshVertices(0, arm.skins[0], vertices));
        EXPECT_NEAR(vertices[0].x, at.first.x, 1e-4f) << "frame " << at.frame;
        EXPECT_NEAR(vertices[0].y, at.first.y, 1e-4f) << "frame " << at.frame;
        EXPECT_NEAR(vertices[1].x, 10.f, 1e-4f) << "frame " << at.frame;
        ASSERT_NE(pose.slotDeform(0), nullptr);
        EXPECT_EQ(pose.slotDeform(0)->size(), 6u);
    }
}

} // namespace
