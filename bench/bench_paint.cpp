// One painting move (the skin room's brush: clear pass, radius 50, stroke filled) on 512 x 512 and
// 1024 x 1024 pictures, including the new texture the sprite gets, against a plain memcpy of the
// same picture. The counters report heap allocations per move, which must not grow with the
// stroke's length (no allocation per stamp).
#include "framework/MoxiDrawManager.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {
std::atomic<long long> g_allocations{0};
} // namespace

// Every allocation through new is counted; the compiler cannot see that these two pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

engine::Image noisyPicture(uint32_t size, uint32_t seed) {
    engine::Image image(size, size);
    std::mt19937 rng(seed);
    uint8_t* p = image.data();
    for (size_t i = 0; i < image.byteSize(); ++i) p[i] = static_cast<uint8_t>(rng());
    return image;
}

/// The working and the source picture of one size on disk, found through the search root.
const std::string& pictureFolder(uint32_t size) {
    static std::string folders[2];
    std::string& folder = folders[size == 512 ? 0 : 1];
    if (folder.empty()) {
        fs::path dir = fs::temp_directory_path() / ("fc_bench_paint_" + std::to_string(size));
        fs::create_directories(dir);
        noisyPicture(size, 1).savePng((dir / "work.png").string());
        noisyPicture(size, 2).savePng((dir / "src.png").string());
        folder = dir.string();
    }
    return folder;
}

void BM_PaintMove(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const auto length = static_cast<float>(state.range(1));
    engine::FileUtils::getInstance().setSearchRoot(pictureFolder(size));
    MoxiInstance<MoxiDrawManager>::resetForTesting();
    MoxiDrawManager& draw = MoxiDrawManager::getInstance();
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(nullptr);
    sprite->setAnchorPoint({0.f, 0.f});
    const std::string work = "work.png";
    const std::string source = "src.png";
    const float y = size / 2.f;
    const float x0 = size / 2.f - length / 2.f;

    // The first move decodes both pictures; it is not measured.
    draw.onDrawBegan({x0, y});
    draw.onDrawImage(sprite.get(), {x0 + length, y}, work, source, DRAWTYPE_CLEAR, 50, true);
    engine::AutoreleasePool::current().drain();
    if (!draw.hasChanged()) {
        state.SkipWithError("the pictures did not load");
        return;
    }

    const long long before = g_allocations.load();
    for (auto _ : state) {
        draw.onDrawBegan({x0, y});
        draw.onDrawImage(sprite.get(), {x0 + length, y}, work, source, DRAWTYPE_CLEAR, 50, true);
        engine::AutoreleasePool::current().drain();
        benchmark::DoNotOptimize(sprite->getTexture());
    }
    state.counters["allocs_per_move"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * size * 4);
    MoxiInstance<MoxiDrawManager>::resetForTesting();
}
BENCHMARK(BM_PaintMove)
    ->ArgNames({"size", "stroke"})
    ->ArgsProduct({{512, 1024}, {0, 50, 200}})
    ->Unit(benchmark::kMicrosecond);

// The texture part of a move alone: a new texture from the whole working picture.
void BM_TextureFromPicture(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const engine::Image picture = noisyPicture(size, 1);
    for (auto _ : state) {
        engine::Texture2D* texture = engine::Texture2D::create(picture);
        benchmark::DoNotOptimize(texture);
        engine::AutoreleasePool::current().drain();
    }
}
BENCHMARK(BM_TextureFromPicture)->ArgName("size")->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(size * size * 4, 7);
    std::vector<uint8_t> to(size * size * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_Memcpy)->ArgName("size")->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
