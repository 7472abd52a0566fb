// One frame of the girl's dress-up room with every slot dressed (a skeletal dress and hair style
// playing) and of the final show with four babies in their wandering nests, at 1080 x 1920.
#include "GameBench.h"

#include "framework/MoxiData.h"
#include "framework/MoxiMainLayer.h"

#include <functional>

namespace {

void dressEverySlot() {
    MoxiData& d = MoxiData::getInstance();
    d.setTouFa(4);
    d.setLianYiQun(10);
    d.setErHuan(5);
    d.setXiangLian(6);
    d.setShoe(7);
    d.setWaZi(8);
    d.setShouChi(9);
    d.setPetXie(3);
    d.setPetJingQuan(4);
    d.setPetYiFu(5);
    d.setPetTouShi(6);
    d.setPetWeiBa(7);
}

/// What one step works through: the scene shown and its nodes.
void count(benchmark::State& state) {
    size_t nodes = 0;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        ++nodes;
        for (engine::Node* c : n->getChildren()) walk(c);
    };
    walk(MoxiMainLayer::getInstance());
    state.counters["scene"] = MoxiScreenManager::getInstance().currentScene;
    state.counters["nodes"] = double(nodes);
}

void bootGirlsRoom(fcbench::GameBench& game) {
    game.startAt(SCENE_MAP, 0.5);
    dressEverySlot();
    MoxiScreenManager::getInstance().changeScene(SCENE_DRESS, false);
    game.advance(3.0);
}

void bootShow(fcbench::GameBench& game) {
    game.startAt(SCENE_MAP, 0.5);
    dressEverySlot();
    MoxiData& d = MoxiData::getInstance();
    d.setPetBingQing(1);
    d.setPetWo1(1);
    d.setPetWo2(3);
    d.setPetWo3(5);
    d.setPetWo4(6);
    MoxiScreenManager::getInstance().changeScene(SCENE_SHOW, false);
    game.advance(3.0);
}

void girlsRoomStep(benchmark::State& state) {
    fcbench::GameBench game;
    bootGirlsRoom(game);
    for (auto _ : state) game.step();
    count(state);
}

void girlsRoomStepAndRender(benchmark::State& state) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    bootGirlsRoom(game);
    for (auto _ : state) game.stepAndRender();
}

void showStep(benchmark::State& state) {
    fcbench::GameBench game;
    bootShow(game);
    for (auto _ : state) game.step();
    count(state);
}

void showStepAndRender(benchmark::State& state) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    bootShow(game);
    for (auto _ : state) game.stepAndRender();
}

} // namespace

// Threads that composite: 1, and the default of a machine with 8 or more processors.
BENCHMARK(fcbench::plainFullWindowPictureOnThreads)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(girlsRoomStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(girlsRoomStepAndRender)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(showStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(showStepAndRender)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
