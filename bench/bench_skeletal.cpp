// Cost of one frame of the sample skeletons: moving the animations on, and drawing them into a
// 1080 x 1920 target. For DragonBoy (19 bones, 18 parts) the reference draws the same 18 atlas
// pictures as plain sprites placed where the setup pose puts them, so the difference is what
// the skeletal runtime adds on top of the quads themselves; ten instances of each real export
// are set against ten DragonBoys.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletalFactory.h"
#include "engine/skeleton/TextureAtlasData.h"
#include "engine/sprite/Sprite.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Ten instances of one real export playing at once, at half size in a grid of 2 x 5 over a
// 1080 x 1920 target: each frame moves every instance on by 1/60 s and draws the tree. The
// bear is the heaviest (eight meshes of 50 to 264 triangles with vertex-deform timelines);
// the others bring IK (robot), nested armatures with additive light (floor board, progress
// bar) and a skinned mesh (shoe). DragonBoy (pictures only) is the reference in the same run.
struct Export {
    const char* folder;
    const char* skeleton;
    const char* atlas;
    const char* armature;
    const char* animation; // played for ever; the robot's and the shoe's have no frames, but
                           // playing them poses (and solves the IK) every frame
};
const Export kExports[] = {
    {"DragonBoy", "DragonBoy_ske.json", "DragonBoy_tex.json", "Dragon", "walk"},
    {"bear", "bear_ske.json", "bear_tex.json", "ubbie", "walk"},
    {"skin_1502b", "skin_1502b_ske.json", "skin_1502b_tex.json", "skin_a", "empty"},
    {"floor_board", "floor_board_ske.json", "floor_board_tex.json", "floor_board", "idle"},
    {"progress_bar", "progress_bar_ske.json", "progress_bar_tex.json", "progress_bar", "idle"},
    {"suit_20703016", "20703016_ske.json", "20703016_tex.json", "20703016", "newAnimation"},
};

struct TenOf {
    SkeletalFactory factory;
    RefPtr<Node> root;
    std::vector<ArmatureDisplay*> shown;

    explicit TenOf(const Export& e) {
        FileUtils::getInstance().addSearchPath(FC_SHARED_DIR "/formats");
        const std::string base = std::string("dragonbones/") + e.folder + "/";
        if (!factory.loadSkeletonData(base + e.skeleton) || !factory.loadTextureAtlas(base + e.atlas)) {
            std::fprintf(stderr, "sample %s not found under %s\n", e.folder, FC_SHARED_DIR);
            std::abort();
        }
        root = Node::create();
        for (int i = 0; i < 10; ++i) {
            ArmatureDisplay* d = factory.buildArmatureDisplay(e.armature);
            d->setScale(0.5f);
            d->setPosition({270.f + 540.f * static_cast<float>(i % 2), 250.f + 384.f * static_cast<float>(i / 2)});
            d->play(e.animation, 0);
            // Spread them over the animation, as instances started at different times are.
            for (int k = 0; k < 7 * i; ++k) d->advanceTime(kStep);
            root->addChild(d);
            shown.push_back(d);
        }
        AutoreleasePool::current().drain();
    }
};

void BM_TenInstances_Frame(benchmark::State& state) {
    const Export& e = kExports[state.range(0)];
    state.SetLabel(e.folder);
    Canvas::setThreadCount(static_cast<int>(state.range(1)));
    TenOf scene(e);
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        for (ArmatureDisplay* d : scene.shown) d->advanceTime(kStep);
        renderer.renderScene(scene.root.get());
        benchmark::DoNotOptimize(renderer.picture());
    }
}
BENCHMARK(BM_TenInstances_Frame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

/// Moving the ten instances on alone, without drawing (posing, IK, deforms, nested armatures).
void BM_TenInstances_Update(benchmark::State& state) {
    const Export& e = kExports[state.range(0)];
    state.SetLabel(e.folder);
    TenOf scene(e);
    for (auto _ : state) {
        for (ArmatureDisplay* d : scene.shown) d->advanceTime(kStep);
        benchmark::DoNotOptimize(scene.shown.front()->getPose().worldTransforms().data());
    }
}
BENCHMARK(BM_TenInstances_Update)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
