// Cost of one frame of the sample skeleton (19 bones, 18 parts): moving the animation on, and
// drawing it into a 1080 x 1920 target. The reference draws the same 18 atlas pictures as plain
// sprites placed where the setup pose puts them, so the difference is what the skeletal
// runtime adds on top of the quads themselves.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/skeletal/ArmatureDisplay.h"
#include "engine/skeletal/SkeletalFactory.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "engine/sprite/Sprite.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr float kStep = 1.f / 60.f;
const char* const kSkeleton = "dragonbones/DragonBoy/DragonBoy_ske.json";
const char* const kAtlas = "dragonbones/DragonBoy/DragonBoy_tex.json";

struct Scene {
    SkeletalFactory factory;
    RefPtr<Node> root;
    std::vector<ArmatureDisplay*> dragons;

    /// `count` dragons side by side, each playing `animation` for ever.
    Scene(int count, const char* animation) {
        FileUtils::getInstance().addSearchPath(FC_SHARED_DIR "/formats");
        if (!factory.loadSkeletonData(kSkeleton) || !factory.loadTextureAtlas(kAtlas)) {
            std::fprintf(stderr, "sample skeleton not found under %s\n", FC_SHARED_DIR);
            std::abort();
        }
        root = Node::create();
        for (int i = 0; i < count; ++i) {
            ArmatureDisplay* d = factory.buildArmatureDisplay("Dragon");
            d->setPosition({240.f + 600.f * static_cast<float>(i % 2), 500.f + 180.f * static_cast<float>(i / 2)});
            d->play(animation, -1);
            root->addChild(d);
            dragons.push_back(d);
        }
        AutoreleasePool::current().drain();
    }
};

void BM_Skeletal_Update(benchmark::State& state) {
    Scene scene(1, "walk");
    for (auto _ : state) {
        scene.dragons[0]->advanceTime(kStep);
        benchmark::DoNotOptimize(scene.dragons[0]->getPose().worldTransforms().data());
    }
}
BENCHMARK(BM_Skeletal_Update);

/// A whole frame: every dragon moves on, then the target is cleared and the tree drawn.
void BM_Skeletal_Frame(benchmark::State& state) {
    Canvas::setThreadCount(static_cast<int>(state.range(1)));
    Scene scene(static_cast<int>(state.range(0)), "walk");
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        for (ArmatureDisplay* d : scene.dragons) d->advanceTime(kStep);
        renderer.renderScene(scene.root.get());
        benchmark::DoNotOptimize(renderer.picture());
    }
}
BENCHMARK(BM_Skeletal_Frame)->Args({1, 1})->Args({1, 4})->Args({6, 4})->Unit(benchmark::kMillisecond);

/// The reference: the setup pose's pictures as sprites, nothing moving.
void BM_Reference_SpritesOfTheSetupPose(benchmark::State& state) {
    Canvas::setThreadCount(static_cast<int>(state.range(1)));
    Scene skeleton(static_cast<int>(state.range(0)), "walk");
    auto atlas = TextureAtlasData::loadFile(kAtlas);
    Texture2D* texture = TextureCache::getInstance().addImage("dragonbones/DragonBoy/DragonBoy_tex.png");
    RefPtr<Node> root = Node::create();
    for (ArmatureDisplay* dragon : skeleton.dragons) {
        const ArmatureData& armature = dragon->getArmatureData();
        const SkinData& skin = *armature.defaultSkin();
        SkeletonPose pose(armature);
        for (size_t s = 0; s < armature.slots.size(); ++s) {
            const AtlasRegion* r = atlas->region(skin.slotDisplays[s][0].path);
            Sprite* sprite = Sprite::createWithTexture(
                texture, Rect{static_cast<float>(r->x), static_cast<float>(r->y), static_cast<float>(r->width),
                              static_cast<float>(r->height)});
            const AffineTransform t = pose.slotDisplayWorld(static_cast<int>(s), skin);
            sprite->setPosition({dragon->getPosition().x + t.tx, dragon->getPosition().y - t.ty});
            sprite->setRotation(std::atan2(t.b, t.a) * 180.f / 3.14159265f);
            root->addChild(sprite);
        }
    }
    AutoreleasePool::current().drain();
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        renderer.renderScene(root.get());
        benchmark::DoNotOptimize(renderer.picture());
    }
}
BENCHMARK(BM_Reference_SpritesOfTheSetupPose)->Args({1, 1})->Args({1, 4})->Args({6, 4})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
