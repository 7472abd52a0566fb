// PNG decode and encode of a 1024 x 1024 RGBA picture with smooth areas and noise, roughly the
// mix of a painted game background.

#include "engine/base/Log.h"
#include "engine/image/Image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The generator starts from a fixed seed, so equal sizes give equal pixels and the encode and
// decode runs work on the same picture. Noise is 0 to 15 and touches the low four bits only: at x
// = 512 of 1024 red is 127 before it and 112 to 127 after.
engine::Image makePicture(uint32_t size) {
    engine::Image image(size, size);
    std::mt19937 rng(1234);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t noise = rng() & 0x0f;
            const uint32_t r = (x * 255 / size) ^ noise;
            const uint32_t g = (y * 255 / size) ^ noise;
            const uint32_t b = ((x + y) / 8) & 0xff;
            const uint32_t a = (x / 64 + y / 64) % 2 ? 255 : 160;
            image.setPixel(x, y, (r << 24) | (g << 16) | (b << 8) | a);
        }
    }
    return image;
}

// Encoded on the first call, outside the timed loop, and reused when the library enters the
// benchmark again. A failed encoding stays as an empty vector, which the caller has to check.
const std::vector<uint8_t>& encodedPicture() {
    static const std::vector<uint8_t> png = makePicture(1024).encodePng();
    return png;
}

void BM_DecodePng1024(benchmark::State& state) {
    const std::vector<uint8_t>& png = encodedPicture();
    if (png.empty()) {
        state.SkipWithError("encoding the test picture failed");
        return;
    }
    for (auto _ : state) {
        auto image = engine::Image::decodePng(png);
        if (!image) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image->data());
    }
    // Counts decoded pixels, 4 MiB an iteration, not the PNG's bytes, so the rate compares with
    // the encoder's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

void BM_EncodePng1024(benchmark::State& state) {
    const engine::Image image = makePicture(1024);
    for (auto _ : state) {
        auto png = image.encodePng();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_EncodePng1024)->Unit(benchmark::kMillisecond);

// Rejecting a header that claims a huge size must cost no more than reading the header.
void BM_RejectOversizedHeader(benchmark::State& state) {
    std::vector<uint8_t> png = engine::Image(4, 4).encodePng();
    // The signature (8 bytes), chunk length (4) and chunk type (4) come before the big-endian
    // width, so this is its highest byte.
    png[16] = 0x7f; // width 0x7f000004: far over the limits
    // Keeps the cost of writing log messages out of the timed loop.
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    engine::Log::setStderrEnabled(false);
    for (auto _ : state) {
        auto image = engine::Image::decodePng(png);
        benchmark::DoNotOptimize(image.get());
    }
    engine::Log::setStderrEnabled(true);
    engine::Log::setMinimumLevel(engine::LogLevel::Debug);
}
BENCHMARK(BM_RejectOversizedHeader)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
