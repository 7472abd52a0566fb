// One frame of the title screen and of the map at 1080 x 1920, as the real game runs them: the
// director's step (actions, timers, the effect layer's stars) alone, and the step with the
// drawing of the whole scene, beside the renderer's plain full-window picture.
#include "GameBench.h"

namespace {

void stepOnly(benchmark::State& state, int scene) {
    fcbench::GameBench game;
    game.startAt(scene);
    for (auto _ : state) game.step();
}

void stepAndRender(benchmark::State& state, int scene) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    game.startAt(scene);
    for (auto _ : state) game.stepAndRender();
}

void BM_TitleStep(benchmark::State& state) { stepOnly(state, SCENE_HOME); }
void BM_MapStep(benchmark::State& state) { stepOnly(state, SCENE_MAP); }
void BM_TitleFrame(benchmark::State& state) { stepAndRender(state, SCENE_HOME); }
void BM_MapFrame(benchmark::State& state) { stepAndRender(state, SCENE_MAP); }

void BM_PlainFullWindowPicture(benchmark::State& state) { fcbench::plainFullWindowPictureOnThreads(state); }

} // namespace

BENCHMARK(BM_TitleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapStep)->Unit(benchmark::kMicrosecond);
// Threads that composite: 1, and the default of a machine with 8 or more processors.
BENCHMARK(BM_TitleFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFullWindowPicture)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
