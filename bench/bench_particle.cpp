// A layer holding 200 particle systems that have finished (bursts that played out and stayed in
// the tree) and 10 live ones, stepped and drawn as one frame. Reference in the same run: the
// same layer with only the 10 live systems, so the difference is what the finished ones cost.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr int kWidth = 680;
constexpr int kHeight = 1024;
constexpr int kFinished = 200;
constexpr int kLive = 10;

/// 32 x 32 soft white dot.
Image dotImage() {
    const uint32_t n = 32;
    Image image(n, n);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) / (n / 2.f);
            uint32_t a = d >= 1.f ? 0u : static_cast<uint32_t>(255.f * (1.f - d));
            image.setPixel(x, y, 0xffffff00u | a);
        }
    return image;
}

/// A sparkle design: `total` particles alive at once, each living 1 s, emitting for `duration`.
ParticleConfig design(int total, float duration) {
    ParticleConfig c;
    c.maxParticles = total;
    c.duration = duration;
    c.lifespan = 1.f;
    c.lifespanVariance = 0.2f;
    c.angle = 90.f;
    c.angleVariance = 60.f;
    c.speed = 120.f;
    c.speedVariance = 30.f;
    c.gravity = {0.f, -100.f};
    c.startSize = 24.f;
    c.startSizeVariance = 8.f;
    c.finishSize = 4.f;
    c.startColor = {1.f, 0.8f, 0.3f, 1.f};
    c.finishColor = {1.f, 0.2f, 0.1f, 0.f};
    c.blendDestination = ParticleConfig::kBlendOne;
    static const auto dot = std::make_shared<const Image>(dotImage());
    c.embeddedImage = dot; // one picture shared by every system
    return c;
}

struct ParticleFrame {
    RefPtr<Scene> scene;

    explicit ParticleFrame(bool withFinished) {
        Director& director = Director::getInstance();
        director.reset();
        director.setWinSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        ParticleSystem::setDefaultSeed(7);
        scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        director.runWithScene(scene.get());
        if (withFinished) {
            for (int i = 0; i < kFinished; ++i) {
                ParticleSystem* burst = ParticleSystem::createWithConfig(design(20, 0.1f));
                burst->setPosition({static_cast<float>(i % 20) * 34.f, static_cast<float>(i / 20) * 100.f});
                layer->addChild(burst);
            }
        }
        // Bursts play out in under 2 s; the live ones reach their steady count meanwhile.
        for (int i = 0; i < kLive; ++i) {
            ParticleSystem* live = ParticleSystem::createWithConfig(design(50, ParticleSystem::DURATION_INFINITY));
            live->setPosition({60.f + static_cast<float>(i) * 60.f, 200.f + static_cast<float>(i % 3) * 250.f});
            layer->addChild(live);
        }
        for (int i = 0; i < 150; ++i) director.step(FRAME);
    }
    ~ParticleFrame() {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
    }
};

void run(benchmark::State& state, bool withFinished, bool draw = true) {
    ParticleFrame frame(withFinished);
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        Director::getInstance().step(FRAME);
        if (draw) renderer.renderScene(frame.scene.get());
        benchmark::DoNotOptimize(renderer.picture().data());
    }
    int alive = 0, finished = 0;
    for (Node* child : frame.scene->getChildren().front()->getChildren()) {
        auto* system = static_cast<ParticleSystem*>(child);
        alive += system->getParticleCount();
        finished += system->isFinished() ? 1 : 0;
    }
    state.counters["particles"] = alive;
    state.counters["finished"] = finished;
}

void BM_LayerFinishedAndLive(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_LayerFinishedAndLive)->Unit(benchmark::kMicrosecond);

void BM_ReferenceLiveOnly(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ReferenceLiveOnly)->Unit(benchmark::kMicrosecond);

// The frame step alone (particle updates and the rest of the loop), without drawing.
void BM_StepFinishedAndLive(benchmark::State& state) { run(state, true, false); }
BENCHMARK(BM_StepFinishedAndLive)->Unit(benchmark::kMicrosecond);

void BM_ReferenceStepLiveOnly(benchmark::State& state) { run(state, false, false); }
BENCHMARK(BM_ReferenceStepLiveOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
