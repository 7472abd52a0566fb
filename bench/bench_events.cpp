// Touch dispatch over many scene-graph listeners: the ordering walk plus one began per listener.

#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

/// A running scene with `count` listener nodes (registered with `dispatcher`) spread over ten
/// layers with mixed z.
/// Only the node at `claimer` (in creation order; -1 for none) claims.
void buildScene(EventDispatcher* dispatcher, int count, int claimer, int* asked) {
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    std::vector<Node*> layers;
    for (int i = 0; i < 10; ++i) {
        Node* layer = Node::create();
        scene->addChild(layer, i);
        layers.push_back(layer);
    }
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        layers[static_cast<size_t>(i % 10)]->addChild(n, (i * 7) % 5 - 2);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        const bool claims = i == claimer;
        l->onTouchBegan = [asked, claims](Touch*, Event*) {
            ++*asked;
            return claims;
        };
        l->onTouchEnded = [](Touch*, Event*) {};
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    }
    AutoreleasePool::current().drain();
}

void BM_TouchNobodyClaims(benchmark::State& state) {
    int asked = 0;
    EventDispatcher dispatcher;
    buildScene(&dispatcher, static_cast<int>(state.range(0)), -1, &asked);
    for (auto _ : state) {
        dispatcher.dispatchTouchBegan(0, {540, 960});
        dispatcher.dispatchTouchEnded(0, {540, 960});
    }
    state.counters["asked_per_touch"] = static_cast<double>(asked) / static_cast<double>(state.iterations());
    Director::getInstance().reset();
    dispatcher.removeAllEventListeners();
}
BENCHMARK(BM_TouchNobodyClaims)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_TouchClaimedAtTheBack(benchmark::State& state) {
    int asked = 0;
    // Node 0 sits in the bottom layer, so nearly every other listener is asked first.
    EventDispatcher dispatcher;
    buildScene(&dispatcher, static_cast<int>(state.range(0)), 0, &asked);
    for (auto _ : state) {
        dispatcher.dispatchTouchBegan(0, {540, 960});
        dispatcher.dispatchTouchMoved(0, {541, 961});
        dispatcher.dispatchTouchEnded(0, {541, 961});
    }
    state.counters["asked_per_touch"] = static_cast<double>(asked) / static_cast<double>(state.iterations());
    Director::getInstance().reset();
    dispatcher.removeAllEventListeners();
}
BENCHMARK(BM_TouchClaimedAtTheBack)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
