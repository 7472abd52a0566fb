// The key-value store: reading and writing a store of the game's size (36 entries) and one at
// the 1 MiB limit, and a whole flush (check of the file in place, write, sync, kept copy,
// rename) against a plain atomic write of the same bytes.
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

std::map<std::string, KeyValueStore::Value> gameSized() {
    std::map<std::string, KeyValueStore::Value> v;
    v["coin"] = int32_t{120};
    for (int id = 1; id <= 6; ++id) v["map" + std::to_string(id) + "_open"] = id < 4;
    for (int id = 1; id <= 12; ++id) v["collection" + std::to_string(id) + "_open"] = id % 2 == 0;
    for (int id = 1; id <= 5; ++id) {
        v["trophy" + std::to_string(id) + "_x"] = int32_t{100 + id * 37};
        v["trophy" + std::to_string(id) + "_y"] = int32_t{900 - id * 41};
        v["trophy" + std::to_string(id) + "_open"] = id < 5;
    }
    v["yinsi_agree"] = true;
    v["has_pingfen"] = true;
    return v;
}

std::map<std::string, KeyValueStore::Value> atTheLimit() {
    std::map<std::string, KeyValueStore::Value> v;
    for (int i = 0; KeyValueStore::serialize(v).size() < 1000000; i += 1000)
        for (int j = i; j < i + 1000; ++j) v["entry" + std::to_string(j)] = j % 3 == 0 ? KeyValueStore::Value(0.1f * j) : KeyValueStore::Value(int32_t(j));
    return v;
}

void BM_ParseGameStore(benchmark::State& state) {
    const auto bytes = KeyValueStore::serialize(gameSized());
    const std::string text(bytes.begin(), bytes.end());
    for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseGameStore);

void BM_ParseStoreAtTheLimit(benchmark::State& state) {
    const auto bytes = KeyValueStore::serialize(atTheLimit());
    const std::string text(bytes.begin(), bytes.end());
    for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseStoreAtTheLimit)->Unit(benchmark::kMillisecond);

void BM_SerializeStoreAtTheLimit(benchmark::State& state) {
    const auto values = atTheLimit();
    for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::serialize(values));
}
BENCHMARK(BM_SerializeStoreAtTheLimit)->Unit(benchmark::kMillisecond);

std::string benchFolder() {
    const auto folder = std::filesystem::temp_directory_path() / ("fc-bench-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// A flush of the game's store, with the check and the kept copy.
void BM_FlushGameStore(benchmark::State& state) {
    const std::string folder = benchFolder();
    KeyValueStore store(folder + "/UserDefault.json");
    for (const auto& [k, v] : gameSized()) {
        if (const bool* b = std::get_if<bool>(&v)) store.setBoolForKey(k, *b);
        else store.setIntegerForKey(k, std::get<int32_t>(v));
    }
    store.flush();
    int32_t n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("trophy1_x", ++n);
        benchmark::DoNotOptimize(store.flush());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlushGameStore)->Unit(benchmark::kMicrosecond);

// The same bytes through a bare atomic write (no check, no copy): the reference.
void BM_AtomicWriteOfTheSameBytes(benchmark::State& state) {
    const std::string folder = benchFolder();
    const auto bytes = KeyValueStore::serialize(gameSized());
    for (auto _ : state) benchmark::DoNotOptimize(FileUtils::writeFileAtomically(folder + "/plain.json", bytes));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AtomicWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
