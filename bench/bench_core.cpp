// Scene-graph core costs: stepping many running actions, and a scene switch that tears down
// a large tree. Each figure sits next to a reference measured in the same run.
#include "engine/action/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr float FRAME = 1.f / 60.f;

// Bench-only action: moves its node a little every frame, never finishes within the run.
class Drift : public ActionInterval {
public:
    static Drift* create() {
        auto* d = new Drift();
        d->autorelease();
        return d;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        startX_ = target->getPositionX();
    }
    void update(float t) override { getTarget()->setPositionX(startX_ + 100.f * t); }
    Drift* clone() const override { return create(); }

private:
    Drift() : ActionInterval(1.0e6f) {}
    float startX_ = 0.f;
};

Scene* sceneWithNodes(int count, bool withActions) {
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        scene->addChild(n, i % 7);
        if (withActions) n->runAction(Drift::create());
    }
    return scene;
}

// One frame with 2,000 running actions on 2,000 nodes.
void BM_Step2000Actions(benchmark::State& state) {
    Director& d = Director::getInstance();
    d.reset();
    d.runWithScene(sceneWithNodes(2000, true));
    d.step(FRAME); // starts them
    for (auto _ : state) d.step(FRAME);
    state.SetItemsProcessed(state.iterations() * 2000);
    d.reset();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_Step2000Actions);

// Reference: the same per-node work done directly in a plain loop.
void BM_Reference2000DirectUpdates(benchmark::State& state) {
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 2000; ++i) nodes.emplace_back(Node::create());
    AutoreleasePool::current().drain();
    float t = 0.f;
    for (auto _ : state) {
        t += 1e-6f;
        for (auto& n : nodes) n->setPositionX(100.f * t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Reference2000DirectUpdates);

// A replaceScene whose old scene holds 2,000 nodes, each with an action and a timer; the step
// that switches exits, cleans up and destroys them all.
void BM_SceneSwitchRemoving2000Nodes(benchmark::State& state) {
    Director& d = Director::getInstance();
    d.reset();
    d.runWithScene(Scene::create());
    d.step(FRAME);
    for (auto _ : state) {
        state.PauseTiming();
        Scene* big = sceneWithNodes(2000, true);
        for (Node* n : big->getChildren()) n->schedule([](float) {}, 1.f, "t");
        d.replaceScene(big);
        d.step(FRAME); // big enters
        d.replaceScene(Scene::create());
        state.ResumeTiming();
        d.step(FRAME); // big exits and is destroyed
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    d.reset();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_SceneSwitchRemoving2000Nodes);

// Reference: creating and freeing the same 2,000 bare nodes without a scene.
void BM_ReferenceFree2000Nodes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Node> root = Node::create();
        for (int i = 0; i < 2000; ++i) root->addChild(Node::create());
        AutoreleasePool::current().drain();
        state.ResumeTiming();
        root = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ReferenceFree2000Nodes);

} // namespace

BENCHMARK_MAIN();
