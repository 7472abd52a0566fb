// Our renderer against SDL2's software renderer drawing the same frame: a full-window opaque
// background and 100 rotated, scaled, half-transparent sprites on a 1080 x 1920 target. Beside
// it, a layer scaled over the window at the opacities the game draws layers at, against the same
// layer drawn opaque.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <benchmark/benchmark.h>

#ifdef FC_HAVE_SDL2
#include <SDL.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kSprites = 100;
constexpr uint8_t kOpacity = 128;

Image backgroundImage() {
    Image image(kWidth, kHeight);
    // The channels wrap at 256 and alpha is 255 throughout, so this picture hides whatever lies
    // beneath it.
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            image.setPixel(x, y, ((x * 7) & 0xff) << 24 | ((y * 3) & 0xff) << 16 | ((x ^ y) & 0xff) << 8 | 0xffu);
    return image;
}

/// 128 x 128, a soft-edged disc on a transparent ground.
Image spriteImage() {
    const uint32_t n = 128;
    Image image(n, n);
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            // Distance of the pixel's centre from the picture's centre, in radii: 0 in the middle,
            // 1 on the rim.
            float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) / (n / 2.f);
            // Solid up to d = 0.75, then a linear fall to 0 at the rim: d = 0.875 gives 4 * 0.125
            // = 0.5, an alpha of 127.
            uint32_t a = d >= 1.f ? 0u : static_cast<uint32_t>(255.f * std::fmin(1.f, 4.f * (1.f - d)));
            // The sums peak at 231 for red and 167 for green, so no channel carries into its
            // neighbour.
            image.setPixel(x, y, (200u + x / 4) << 24 | (40u + y) << 16 | 120u << 8 | a);
        }
    }
    return image;
}

/// The frame as a node tree, plus every quad's corners in target pixels for SDL.
struct Frame {
    RefPtr<Node> root;
    RefPtr<Texture2D> background;
    RefPtr<Texture2D> sprite;
    // The pixels stay here after the upload because SdlFrame makes its own textures from them.
    Image backgroundPixels = backgroundImage();
    Image spritePixels = spriteImage();
    // Per quad: target corners top-left, top-right, bottom-right, bottom-left.
    std::vector<std::array<Vec2, 4>> quads;

    Frame() {
        background = Texture2D::create(backgroundPixels);
        sprite = Texture2D::create(spritePixels);
        root = Node::create();
        Sprite* bg = Sprite::createWithTexture(background.get());
        bg->setAnchorPoint({0, 0});
        root->addChild(bg);
        // The background's quad has to be the first: SdlFrame::draw takes index 0 for the opaque
        // background and the rest for sprites.
        addQuad(bg);
        uint32_t seed = 12345;
        auto next = [&seed](float lo, float hi) {
            // A congruential generator that relies on unsigned wrap-around. Dropping the low 8
            // bits leaves 24, which a float holds exactly, and dividing by 2^24 gives a fraction
            // from 0 to just under 1. The fixed seed repeats the layout on every run of a build.
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.f;
        };
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::createWithTexture(sprite.get());
            s->setPosition(next(0.f, kWidth), next(0.f, kHeight));
            s->setRotation(next(0.f, 360.f));
            s->setScale(next(0.5f, 2.5f));
            s->setOpacity(kOpacity);
            root->addChild(s);
            // Called once position, rotation and scale are set and the parent is known, since the
            // corners are computed here and do not follow later changes.
            addQuad(s);
        }
        AutoreleasePool::current().drain();
    }

    void addQuad(Node* n) {
        Size cs = n->getContentSize();
        AffineTransform m = n->getNodeToWorldTransform();
        auto target = [&](float x, float y) {
            Vec2 w = m.apply(Vec2{x, y});
            // Node space has y upwards from the bottom, the target has y downwards from the top:
            // the background's corner (0, 1920) becomes (0, 0).
            return Vec2{w.x, kHeight - w.y};
        };
        quads.push_back({target(0, cs.height), target(cs.width, cs.height), target(cs.width, 0), target(0, 0)});
    }

    // All the sprites share one texture, so two calls switch the whole frame. The setting stays in
    // the shared frame, so each run has to choose its filter again.
    void setFilter(Filter f) {
        background->setFilter(f);
        sprite->setFilter(f);
    }
};

// Built on first use and shared by both renderers' benchmarks, so they draw the same layout from
// the same pixels.
Frame& frame() {
    static Frame f;
    return f;
}

/// While it lives every canvas composites with this many threads and, when `general` is set,
/// with pixman's general path alone (the renderer before its own loops, for comparison).
class Compositing {
public:
    // The old settings are read in the initialisers, before the body overwrites them.
    Compositing(int threads, bool general) : threads_(Canvas::threadCount()), loops_(Canvas::loops()) {
        Canvas::setThreadCount(threads);
        Canvas::setLoops(general ? CanvasLoops::General : CanvasLoops::Fastest);
    }
    // The settings belong to Canvas as a whole, so without this they would carry over into later
    // benchmarks such as spriteScaled, which sets none.
    ~Compositing() {
        Canvas::setThreadCount(threads_);
        Canvas::setLoops(loops_);
    }
    // A copy would put the old settings back a second time, possibly while another object's are in
    // force.
    Compositing(const Compositing&) = delete;
    Compositing& operator=(const Compositing&) = delete;

private:
    int threads_;
    CanvasLoops loops_;
};

/// Arguments: compositing threads (the caller's included), and 1 for pixman's general path alone.
void oursFrame(benchmark::State& state, Filter filter) {
    Frame& f = frame();
    f.setFilter(filter);
    // Declared before the renderer, so the settings hold from its construction until after its
    // destruction.
    Compositing compositing(static_cast<int>(state.range(0)), state.range(1) != 0);
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        renderer.renderScene(f.root.get());
        benchmark::DoNotOptimize(renderer.picture().data());
        benchmark::ClobberMemory();
    }
}

void BM_Ours_Nearest(benchmark::State& state) { oursFrame(state, Filter::Nearest); }
void BM_Ours_Bilinear(benchmark::State& state) { oursFrame(state, Filter::Bilinear); }
// The pairs are threads and general: the fastest loops on 1 and 4 threads, the general path on 1
// only.
BENCHMARK(BM_Ours_Nearest)->ArgNames({"threads", "general"})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Bilinear)->ArgNames({"threads", "general"})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

/// A layer as the game draws one: a 680 x 1024 picture (the design size) scaled by 1080 / 680
/// over the window, bilinear, at one opacity. Arguments: the opacity, whether the picture is
/// opaque (else its alpha runs from 80 to 255), threads, and 1 for pixman's general path alone.
void scaledPicture(benchmark::State& state) {
    const auto opacity = static_cast<uint8_t>(state.range(0));
    const bool opaque = state.range(1) != 0;
    Image image(680, 1024);
    for (uint32_t y = 0; y < image.height(); ++y)
        for (uint32_t x = 0; x < image.width(); ++x) {
            // Runs from 80 to 80 + 175 = 255: x = 100, y = 50 gives 80 + 200 % 176 = 104.
            const uint32_t a = opaque ? 255u : 80u + (x + 2 * y) % 176u;
            image.setPixel(x, y, ((x * 5) & 0xff) << 24 | ((y * 3) & 0xff) << 16 | ((x ^ y) & 0xff) << 8 | a);
        }
    RefPtr<Texture2D> texture = Texture2D::create(image);
    texture->setFilter(Filter::Bilinear);
    RefPtr<Sprite> layer = Sprite::createWithTexture(texture.get());
    layer->setAnchorPoint({0, 0});
    // The scale is about 1.588, which fills the width and about 1626 of the 1920 rows.
    layer->setScale(float(kWidth) / 680.f);
    layer->setOpacity(opacity);
    Compositing compositing(static_cast<int>(state.range(2)), state.range(3) != 0);
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        // The sprite has no parent or scene; the identity stands in for the parent's transform.
        renderer.visit(layer.get(), AffineTransform::identity());
        benchmark::DoNotOptimize(renderer.picture().data());
        benchmark::ClobberMemory();
    }
}
void BM_Ours_ScaledPicture(benchmark::State& state) { scaledPicture(state); }
// The first product gives 12 runs on one thread, with both paths; the second adds 6 on four
// threads, with the fastest loops only.
BENCHMARK(BM_Ours_ScaledPicture)
    ->ArgNames({"opacity", "opaque", "threads", "general"})
    ->ArgsProduct({{255, 128, 1}, {1, 0}, {1}, {0, 1}})
    ->ArgsProduct({{255, 128, 1}, {1, 0}, {4}, {0}})
    ->Unit(benchmark::kMillisecond);

/// One sprite scaled by 10000 costs about what a full-window sprite costs.
void spriteScaled(benchmark::State& state, float scale) {
    RefPtr<Texture2D> texture = Texture2D::create(spriteImage());
    texture->setFilter(Filter::Nearest);
    RefPtr<Sprite> s = Sprite::createWithTexture(texture.get());
    s->setPosition(kWidth / 2.f, kHeight / 2.f);
    s->setScale(scale);
    s->setRotation(10.f);
    Renderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        renderer.visit(s.get(), AffineTransform::identity());
        benchmark::DoNotOptimize(renderer.picture().data());
    }
}
// At 25 the side is 128 * 25 = 3200 pixels, longer than the window's diagonal of about 2203. At
// 10000 it is 1280000, so nearly all of the sprite lies outside the target and has to be clipped
// cheaply.
void BM_Ours_SpriteCoveringWindow(benchmark::State& state) { spriteScaled(state, 25.f); }
void BM_Ours_SpriteScaled10000(benchmark::State& state) { spriteScaled(state, 10000.f); }
BENCHMARK(BM_Ours_SpriteCoveringWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_SpriteScaled10000)->Unit(benchmark::kMillisecond);

#ifdef FC_HAVE_SDL2
struct SdlFrame {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* background = nullptr;
    SDL_Texture* sprite = nullptr;

    SdlFrame() {
        // The masks put red in the lowest byte and alpha in the highest, the same layout as the
        // ABGR8888 that upload names.
        surface = SDL_CreateRGBSurface(0, kWidth, kHeight, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        // The textures stay null here; sdlFrame checks the pointers and skips the run, and the
        // destructor passes over null ones.
        if (!renderer) return;
        background = upload(frame().backgroundPixels);
        sprite = upload(frame().spritePixels);
        SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE); // opaque: a plain copy, its best case
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    }
    // Textures go before the renderer that owns them, and the renderer before the surface it draws
    // into.
    ~SdlFrame() {
        if (background) SDL_DestroyTexture(background);
        if (sprite) SDL_DestroyTexture(sprite);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Texture* upload(const Image& image) {
        // This surface borrows the image's pixels without copying, hence the cast; the image has
        // to live until the texture is made.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.data()), int(image.width()),
                                                            int(image.height()), 32, int(image.stride()),
                                                            SDL_PIXELFORMAT_ABGR8888);
        // The texture gets its own copy, so the surface can go at once. If either creation fails
        // the result is null, which sdlFrame tests.
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        return t;
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const auto& quads = frame().quads;
        for (size_t i = 0; i < quads.size(); ++i) {
            uint8_t alpha = i == 0 ? 255 : kOpacity;
            // Same corner order as Frame::quads, clockwise from the top left; another order would
            // turn or mirror the picture.
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // White leaves the texture's colours as they are, and the vertex alpha does the work
            // of setOpacity.
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = SDL_Vertex{{quads[i][k].x, quads[i][k].y}, {255, 255, 255, alpha}, uv[k]};
            // Two triangles that share the diagonal from top left to bottom right.
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer, i == 0 ? background : sprite, v, 4, indices, 6);
        }
        // SDL queues drawing commands; the flush makes it carry them out within the measured
        // iteration.
        SDL_RenderFlush(renderer);
    }
};

void sdlFrame(benchmark::State& state, SDL_ScaleMode mode) {
    SdlFrame sdl;
    if (!sdl.renderer || !sdl.background || !sdl.sprite) {
        state.SkipWithError("SDL2 software renderer unavailable");
        return;
    }
    // Set on this run's own textures, which go with the SdlFrame, so the mode does not reach the
    // next run.
    SDL_SetTextureScaleMode(sdl.background, mode);
    SDL_SetTextureScaleMode(sdl.sprite, mode);
    for (auto _ : state) {
        sdl.draw();
        benchmark::DoNotOptimize(sdl.surface->pixels);
        benchmark::ClobberMemory();
    }
}

void BM_SDL2_Nearest(benchmark::State& state) { sdlFrame(state, SDL_ScaleModeNearest); }
void BM_SDL2_Linear(benchmark::State& state) { sdlFrame(state, SDL_ScaleModeLinear); }
BENCHMARK(BM_SDL2_Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDL2_Linear)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
