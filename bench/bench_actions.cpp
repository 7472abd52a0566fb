// Cost of stepping many running actions, as a busy room has them (moves, turns, fades, eases,
// sequences with calls, repeats).
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

FiniteTimeAction* busyLoop(int i, int* calls) {
    // Lengths run from 0.5 s (i = 0) to 0.99 s (i = 49), so the loops drift out of phase and
    // different kinds of action run in the same frame.
    const float d = 0.5f + 0.01f * static_cast<float>(i % 50);
    // The five timed steps make a loop of 5 * d, 2.5 s to 4.95 s. The jump by (-30, -10) undoes
    // the move by (30, 10), so nodes don't wander off however long the run.
    return Sequence::create({
        Spawn::create({EaseBackOut::create(MoveBy::create(d, {30, 10})), RotateBy::create(d, 45)}),
        FadeTo::create(d, static_cast<uint8_t>(i % 256)),
        EaseSineInOut::create(ScaleTo::create(d, 1.2f, 0.8f)),
        CallFunc::create([calls] { ++*calls; }),
        JumpBy::create(d, {-30, -10}, 20, 2),
        TintTo::create(d, 200, 100, 50),
    });
}

void BM_StepRunningActions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    // The running actions keep a pointer to this local, so they must be gone before the function
    // returns.
    int calls = 0;
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        node->runAction(RepeatForever::create(busyLoop(i, &calls)));
    }
    director.step(1.f / 60.f); // starts them all
    ActionManager* manager = director.getActionManager();
    for (auto _ : state) {
        // Updates the action manager alone, leaving the rest of a director step out of the timing.
        manager->update(1.f / 60.f);
    }
    // One item is one node's looping action advanced by one frame.
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(calls);
    director.reset();
    AutoreleasePool::current().drain();
}

} // namespace

BENCHMARK(BM_StepRunningActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
