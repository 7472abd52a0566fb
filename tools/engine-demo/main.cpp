// Boots the engine without a window, builds a scene of generated pictures, steps a few frames
// and writes what the renderer drew as a PNG file.
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

/// A soft round spot: opaque in the middle, fading to transparent at the rim.
Image spot(uint32_t size, uint32_t rgb) {
    Image image(size, size);
    float r = size / 2.f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            // Adding 0.5 measures from pixel centres, so the spot is symmetrical: with size 96 the
            // radius is 48, and columns 47 and 48 both lie half a pixel from the middle. The
            // result is in radii, so 1 is the rim.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // Corner pixels reach about 1.4 radii, where 1 - d * d would be negative and could not
            // be cast to an unsigned alpha. Halfway out, d = 0.5 gives 0.75, which is stored as
            // 191.
            float a = d >= 1.f ? 0.f : 1.f - d * d;
            image.setPixel(x, y, rgb << 8 | static_cast<uint32_t>(a * 255.f + 0.5f));
        }
    }
    return image;
}

/// A vertical gradient with a checker pattern, fully opaque.
Image background(uint32_t w, uint32_t h) {
    Image image(w, h);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Multiplying before the integer division keeps the gradient: shade runs from 40 in
            // the top row to 159 in the last. Even with 16 added for a check, red peaks at 175 and
            // green at 95, so no channel spills into its neighbour.
            uint32_t shade = 40 + 120 * y / h;
            uint32_t check = ((x / 32 + y / 32) % 2) ? 16 : 0;
            image.setPixel(x, y, (shade + check) << 24 | (shade / 2 + check) << 16 | (200 - shade / 2) << 8 | 0xffu);
        }
    }
    return image;
}

/// A square with a dark frame and a bright arrow so rotation and flips are visible.
Image tile(uint32_t size) {
    Image image(size, size, 0xf6b26bffu);
    for (uint32_t i = 0; i < size; ++i) {
        // The frame is three pixels wide. The size must be at least 3, because size - 1 - b is
        // unsigned and would wrap round.
        for (uint32_t b = 0; b < 3; ++b) {
            image.setPixel(i, b, 0x202020ffu);
            image.setPixel(i, size - 1 - b, 0x202020ffu);
            image.setPixel(b, i, 0x202020ffu);
            image.setPixel(size - 1 - b, i, 0x202020ffu);
        }
    }
    for (uint32_t y = size / 4; y < size * 3 / 4; ++y) {
        for (uint32_t x = size / 2 - 2; x < size / 2 + 2; ++x) image.setPixel(x, y, 0xffffffffu);
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "engine-demo.png";
    const int width = 540, height = 960;

    Director& director = Director::getInstance();
    director.setWinSize(Size{float(width), float(height)});
    TextureCache& cache = TextureCache::getInstance();

    Scene* scene = Scene::create();
    Sprite* bg = Sprite::createWithTexture(cache.addImage(background(width, height), "demo/background"));
    bg->setAnchorPoint({0.f, 0.f});
    scene->addChild(bg, -1);

    Texture2D* tileTexture = cache.addImage(tile(64), "demo/tile");
    Texture2D* spotTexture = cache.addImage(spot(96, 0x66ccff), "demo/spot");
    Node* group = Node::create();
    group->setPosition(width / 2.f, height / 2.f);
    group->setOpacity(220);
    scene->addChild(group);
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::createWithTexture(tileTexture);
        // Twelve steps of 30 degrees close the circle around the group's position. Tile 3, at 90
        // degrees, sits at about (0, 180).
        float angle = i * 30.f * 3.14159265f / 180.f;
        s->setPosition(std::cos(angle) * 180.f, std::sin(angle) * 180.f);
        s->setRotation(i * 30.f);
        s->setScale(0.6f + 0.08f * i);
        s->setFlippedY(i % 2 == 1);
        // At i = 11 green is 90 and blue is 230, so both stay within a byte.
        s->setColor(Color3B{255, uint8_t(255 - i * 15), uint8_t(120 + i * 10)});
        group->addChild(s, i);
    }
    for (int i = 0; i < 5; ++i) {
        Sprite* glow = Sprite::createWithTexture(spotTexture);
        glow->setBlendFunc(BlendFunc::additive());
        // The centres run from 80 to 460, which leaves 80 pixels to either side of the 540 wide
        // window.
        glow->setPosition(80.f + i * 95.f, 160.f);
        glow->setOpacity(uint8_t(120 + i * 30));
        scene->addChild(glow, 1);
    }
    Sprite* missing = Sprite::create("no/such/picture.png"); // logged; draws nothing
    scene->addChild(missing);

    director.runWithScene(scene);
    // The turn is scaled by dt, so it follows simulated time: the 30 steps below add up to half a
    // second, or 22.5 degrees.
    group->schedule([group](float dt) { group->setRotation(group->getRotation() + 45.f * dt); }, "spin");
    // A fixed step, not the clock, makes the final pose independent of the machine's speed.
    for (int frame = 0; frame < 30; ++frame) director.step(1.f / 60.f);

    Renderer renderer(width, height);
    renderer.renderScene(director.getRunningScene());
    if (!renderer.picture().toImage().savePng(out)) {
        std::fprintf(stderr, "engine-demo: could not write %s\n", out.c_str());
        return 1;
    }
    std::error_code ec;
    // With an error code this call reports failure without throwing, and the message then falls
    // back to the path as given.
    auto full = std::filesystem::absolute(out, ec);
    std::printf("engine-demo: wrote %s\n", (ec ? out : full.string()).c_str());
    return 0;
}
